/*
 * Picks the host the tools talk to: the one wired into the services registry, else a shared
 * default whose text settings and command map are built on first use.
 */
#include "PKToolAppHost.h"

#include "PKMapResource.h"
#include "PKServices.h"
#include "PKTextSettings.h"

namespace PKTOOL {

namespace {
PKToolAppHost g_defaultHost;
}  // namespace

PKToolAppHost::~PKToolAppHost() = default;

PKTextSettings& PKToolAppHost::GetTextSettings() {
  static PKTextSettings settings;
  return settings;
}

const PKMapResource& PKToolAppHost::GetCommandMap() const {
  static const PKMapResource map;
  return map;
}

PKToolAppHost* pkGetToolAppHost() { return pkServices().toolApp ? pkServices().toolApp : &g_defaultHost; }

}  // namespace PKTOOL
