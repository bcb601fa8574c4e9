#include "PKServicesWiring.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "PKAppColorHost.h"
#include "PKAppColorSetHost.h"
#include "PKAppColorSet.h"
#include "PKAppCommandDialogs.h"
#include "PKAppExportHost.h"
#include "PKAppPrintHost.h"
#include "PKAppToolHost.h"
#include "PKDoMng.h"
#include "PKPageBalloonHost.h"
#include "PKPageRenderHost.h"
#include "PKPageRulerManipulator.h"
#include "PKVector.h"
#include "PKViewHost.h"
#include "PKWApp.h"
#include "PKRasterDrawEntry.h"
#include "PKEffectFilters.h"
#include "PKFilterPaint.h"
#include "PKFilterStep.h"
#include "PKPixelFilterReducer.h"
#include "PKRulerLayerMaker.h"
#include "PKTextLayer.h"
#include "PKToneEngine.h"
#include "PKAppTonePreview.h"
#include "twain/PkTwainDriver.h"
#include "wintab/PkPenReplayChannel.h"
#include "wintab/PkWintabDriver.h"
#include "x11/PkX11Display.h"

namespace {
std::unique_ptr<PkX11Display>& Display() {
  static std::unique_ptr<PkX11Display> display;
  return display;
}
// Recorded pen strokes asked for by a test that drives the program (only when
// its variable names a pipe).
std::unique_ptr<PkPenReplayChannel>& PenReplay() {
  static std::unique_ptr<PkPenReplayChannel> channel;
  return channel;
}
}  // namespace

std::vector<PKServicesWiringFn>& ExtraWiring() {
  static std::vector<PKServicesWiringFn> wiring;
  return wiring;
}

void pkAddServicesWiring(PKServicesWiringFn wire) {
  if (wire) ExtraWiring().push_back(wire);
}

namespace {

// The application core's own entries: the compositing library's raster draw
// entry as the layer renderer, the undo managers' factory, the page render
// host; raster layers of the newer kind reduce their grey through the pixel
// filter engine when they become the older kinds, and tone layers take their
// areas over a reference layer through the area fill.
void pkWireCoreHosts(PKServices& services) {
  static PKTOOL::PKRasterDrawEntry rasterDrawEntry;
  static PKTOOL::PKDoMngFactory undoManagers;
  static PKTOOL::PKPageRenderHost renderHost;
  static PKTOOL::PKPixelFilterReducer greyReducer;
  services.layerRenderer = &rasterDrawEntry;
  services.undoManagers = &undoManagers;
  services.renderHost = &renderHost;
  services.greyReducer = &greyReducer;
  services.findFillArea = &PKTOOL::pkFindFillArea;
}

}  // namespace

PKServices pkDefaultServices() {
  PKServices services;
#define PK_WIRE_CORE(wire) wire(services);
#define PK_WIRE_PROGRAM(wire)
#include "PKWiringList.def"
#undef PK_WIRE_CORE
#undef PK_WIRE_PROGRAM
  for (PKServicesWiringFn wire : ExtraWiring()) wire(services);
  return services;
}

bool pkWireServices() {
  PKServices services = pkDefaultServices();
  PkTwainDriver::Install();  // the scanner source manager, over SANE
  bool ok = true;
  if (!Display()) {
    // The display's start registers the tablet driver, with or without a display.
    Display() = PkX11Display::StartIfPresent();
    const char* name = getenv("DISPLAY");
    ok = Display() || !name || !*name;
    if (Display()) PenReplay() = PkPenReplayChannel::OpenFromEnvironment(PkWintabDriver::Instance());
  }
  services.display = Display().get();
  pkInstallServices(services);
  return ok;
}

void pkWireApplication(PKTOOL::PKWApp* app) {
  // The command dialogs open over the main window, so they come with the application.
  static PKTOOL::PKAppCommandDialogs commandDialogs;
  // The colour controls read the application's colour set and open the
  // colour settings dialog through it.
  static PKTOOL::PKAppColorHost colorHost;
  colorHost.SetColorSet(&app->GetColorSet());
  colorHost.SetApp(app);
  // The application's colour set asks the page views and the colour palette.
  static PKTOOL::PKAppColorSetHost colorSetHost(colorHost);
  colorSetHost.SetApp(app);
  app->GetColorSet().SetHost(&colorSetHost);
  // The tools and the tool palettes reach the application through their host.
  static PKTOOL::PKAppToolHost toolHost;
  toolHost.SetApp(app);
  // Printing reads the print preferences and runs the application's print dialog.
  static PKTOOL::PKAppPrintHost printHost;
  printHost.SetApp(app);
  // Image export reads the plug-in list and runs the image save dialog through it.
  static PKTOOL::PKAppExportHost exportHost;
  exportHost.SetApp(app);
  pkInstallServices(pkServicesChanged([&](PKServices& s) {
    s.app = app;
    s.modelessHost = app;
    s.pageServices = &app->GetPageServices();
    s.pageWindow = &app->GetPageWindowHost();
    s.storyWindowHost = &app->GetStoryWindowHost();
    s.commandHost = &app->GetCommandHost();
    s.commandDialogs = &commandDialogs;
    s.viewPaletteHost = &app->GetViewPaletteHost();
    s.colorHost = &colorHost;
    s.toolApp = &toolHost;
    s.viewHost = &app->GetViewHost();
    s.pageTemplateRoots = &app->GetPageTemplateRoots();
    s.printHost = &printHost;
    s.exportHost = &exportHost;
    s.transformPalette = app->GetTransformPaletteHost();
    s.networkPreferences = app->GetNetworkPreferences();
    s.application = app;
  }));
}

void pkUnwireServices() {
  pkInstallServices(PKServices());
  PenReplay().reset();
  Display().reset();
}
