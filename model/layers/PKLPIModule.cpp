#include "PKLPIModule.h"

namespace PKTOOL {
PKLPIModule::~PKLPIModule() = default;
}  // namespace PKTOOL
