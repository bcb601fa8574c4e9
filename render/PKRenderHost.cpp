#include "PKRenderHost.h"

namespace PKTOOL {

namespace {
PKRenderHost* g_host = nullptr;
}

PKRenderHost::~PKRenderHost() = default;

PKRenderHost* PKRenderHost::Get() { return g_host; }

void PKRenderHost::Set(PKRenderHost* host) { g_host = host; }

}  // namespace PKTOOL
