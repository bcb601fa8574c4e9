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

PKServices pkDefaultServices() {
  static PKTOOL::PKRasterDrawEntry rasterDrawEntry;
  static PKTOOL::PKDoMngFactory undoManagers;
  static PKTOOL::PKPageRenderHost renderHost;
  PKServices services;
  // Vector layers keep their strokes in the vector engine.
  PKTOOL::pkWireVectorEngine(services);
  // The layer factory makes the ruler family through the rulers library.
  PKTOOL::pkWireRulerLayers(services);
  // and text layers through the text library.
  PKTOOL::pkWireTextLayers(services);
  // A balloon's edits are undo steps of its page.
  PKTOOL::pkWirePageBalloonHost(services);
  // Each page's ruler manipulator edits its rulers with undo.
  PKTOOL::pkWireRulerManipulator(services);
  // Filters below the commands record their undo steps through the commands,
  PKTOOL::pkWireFilterSteps(services);
  // The effect-line kinds are drawn by the filters library.
  PKTOOL::pkWireEffectFilters(services);
  // and raster layers of the newer kind reduce their grey through the pixel
  // filter engine when they become the older kinds.
  static PKTOOL::PKPixelFilterReducer greyReducer;
  services.greyReducer = &greyReducer;
  // Tone layers screen their tones through the screen-tone library
  PKTOOL::pkWireToneEngine(services);
  // and take their areas over a reference layer through the area fill; the
  // material palette shows tone files by the screen-tone library's previews.
  services.findFillArea = &PKTOOL::pkFindFillArea;
  PKTOOL::pkWireTonePreviews(services);
  services.layerRenderer = &rasterDrawEntry;
  services.undoManagers = &undoManagers;
  services.renderHost = &renderHost;
  for (PKServicesWiringFn wire : ExtraWiring()) wire(services);
  return services;
}

bool pkWireServices() {
  PKServices services = pkDefaultServices();
  PkTwainDriver::Install();  // the scanner source manager, over SANE
  bool ok = true;
  const char* name = getenv("DISPLAY");
  if (name && *name && !Display()) {
    PkWintabDriver::Install();
    Display() = PkX11Display::Open(nullptr);
    ok = Display() != nullptr;
    if (ok) PenReplay() = PkPenReplayChannel::OpenFromEnvironment(PkWintabDriver::Instance());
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
