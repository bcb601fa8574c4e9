// Start-up wiring: the one place where the program's services are chosen. The
// program entry calls pkWireServices once before it opens a window; a test that
// needs the real parts takes pkDefaultServices, replaces what it fakes and
// installs the result with a PKServicesScope.
#pragma once

#include "PKServices.h"

// The default services: the compositing library's raster draw entry as the layer
// renderer; every other entry null, so each reader takes its base behaviour until
// the subsystem that provides it (application, views, tools, text) is wired here.
PKServices pkDefaultServices();

// Installs pkDefaultServices as the process's registry.
void pkWireServices();
