#include "PKRenderHost.h"

namespace PKTOOL {

PKRenderHost::~PKRenderHost() = default;

}  // namespace PKTOOL
