// Start-up wiring: the one place where the program's services are chosen. The
// program entry calls pkWireServices once before it opens a window and
// pkWireApplication once its application object exists; a test that needs the
// real parts takes pkDefaultServices, replaces what it fakes and installs the
// result with a PKServicesScope.
#pragma once

#include "PKServices.h"

namespace PKTOOL {
class PKWApp;
}

// The default services: the compositing library's raster draw entry as the layer
// renderer and the undo managers' factory; every other entry null, so each reader takes its base behaviour until
// the subsystem that provides it (application, views, tools, text) is wired here.
// The vector engine stands behind the layer model's vector objects, the
// screen-tone library behind its tone layers' tones, the area fill behind
// their areas over a reference layer.
PKServices pkDefaultServices();

// A library above the application core (the tools) that fills its own
// entries: the program entry adds it before the wiring runs, and
// pkDefaultServices applies it last.
using PKServicesWiringFn = void (*)(PKServices& services);
void pkAddServicesWiring(PKServicesWiringFn wire);

// Installs pkDefaultServices as the process's registry; with $DISPLAY set it
// also opens the X11 display and installs the tablet driver whose pens the
// display feeds. Answers false when $DISPLAY is set but cannot be opened.
bool pkWireServices();

// Enters the application object as the registry's app, application and
// modeless-dialog host, with what the views, windows and commands ask of it:
// the page services, the page-window, story-window, command, command-dialog,
// view-palette, colour, view, print, export and transform palette hosts, the
// page-template folders and the network preferences.
void pkWireApplication(PKTOOL::PKWApp* app);

// Empties the registry and closes the display (the last step of the program).
void pkUnwireServices();
