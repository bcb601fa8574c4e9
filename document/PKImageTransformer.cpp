#include "PKImageTransformer.h"

namespace PKTOOL {

PKImageTransformer::PKImageTransformer() = default;

PKImageTransformer::~PKImageTransformer() = default;

void PKImageTransformer::End() {}

}  // namespace PKTOOL
