/*
 * Hands out the registry's palette host, or one static do-nothing object, chosen anew on each
 * call.
 */
#include "PKViewPaletteHost.h"

#include "PKServices.h"

namespace PKTOOL {

PKViewPaletteHost::~PKViewPaletteHost() = default;

namespace {
PKViewPaletteHost g_defaultHost;
}  // namespace

PKViewPaletteHost* pkGetViewPaletteHost() {
  return pkServices().viewPaletteHost ? pkServices().viewPaletteHost : &g_defaultHost;
}

}  // namespace PKTOOL
