#include "PKVectorData.h"

namespace PKTOOL {
PKVectorData::~PKVectorData() = default;
}  // namespace PKTOOL
