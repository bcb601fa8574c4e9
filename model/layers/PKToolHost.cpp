/*
 * Gives callers the registry's tool host, or one shared default object when none is set.
 */
#include "PKToolHost.h"

#include "PKServices.h"

namespace PKTOOL {

namespace {
PKToolHost g_defaultToolHost;
}  // namespace

PKToolHost::~PKToolHost() = default;

PKToolHost* pkGetToolHost() { return pkServices().toolHost ? pkServices().toolHost : &g_defaultToolHost; }

}  // namespace PKTOOL
