/*
 * Defines the virtual destructor outside the class; the base releases nothing.
 */
#include "PKKeyRoutingHost.h"

namespace PKTOOL {

PKKeyRoutingHost::~PKKeyRoutingHost() = default;

}  // namespace PKTOOL
