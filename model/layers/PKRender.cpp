/*
 * Keeps one shared renderer pointer, null until Set stores one, never deleted here.
 */
#include "PKRender.h"

namespace PKTOOL {

namespace {
PKRender* g_render = nullptr;
}

PKRender::~PKRender() = default;
PKRender* PKRender::Get() { return g_render; }
void PKRender::Set(PKRender* render) { g_render = render; }

}  // namespace PKTOOL
