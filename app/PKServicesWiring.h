// Start-up wiring: the one place where the program's services are chosen, the
// rows of the wiring list (PKWiringList.def) and the two stages below. The
// program's start calls pkWireServices once before it opens a window and
// pkWireApplication once its application object exists; a test that needs the
// real parts takes pkDefaultServices, replaces what it fakes and installs the
// result with a PKServicesScope.
#pragma once

#include "PKServices.h"

namespace PKTOOL {
class PKWApp;
}

// The default services: the core rows of the wiring list, then the wiring the
// program entry added; every other entry null, so each reader takes its base
// behaviour until the subsystem that provides it is wired.
PKServices pkDefaultServices();

// A program row of the wiring list (a library beside the application core,
// such as the tools): the program entry adds it before the wiring runs, and
// pkDefaultServices applies it last.
using PKServicesWiringFn = void (*)(PKServices& services);
void pkAddServicesWiring(PKServicesWiringFn wire);

// Installs pkDefaultServices as the process's registry, the scanner and tablet
// drivers' modules, and with $DISPLAY set the X11 display whose pens feed the
// tablet driver (PkX11Display::StartIfPresent). Answers false when $DISPLAY is
// set but cannot be opened.
bool pkWireServices();

// Enters the application object as the registry's app, application and
// modeless-dialog host, with what the views, windows and commands ask of it:
// the page services, the page-window, story-window, command, command-dialog,
// view-palette, colour, view, print, export and transform palette hosts, the
// page-template folders and the network preferences.
void pkWireApplication(PKTOOL::PKWApp* app);

// Empties the registry and closes the display (the last step of the program).
void pkUnwireServices();
