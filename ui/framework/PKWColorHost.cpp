/*
 * Asks the service registry for the colour host at each call.
 */
#include "PKWColorHost.h"

#include "PKServices.h"

PKWColorHost* pkGetColorHost() { return pkServices().colorHost; }
