// The program's services registry: the objects through which a library reaches
// the parts of the program above it (the application object, the layer renderer,
// the page and story hosts, the modeless-dialog host, the display, ...). It sits
// in the common library, below every library that reads it. There is one
// registry and one way to fill it: at start-up the wiring functions of the
// wiring list (app/PKWiringList.def, every one a row) fill it once, and a test
// installs its fakes for its own lifetime with a PKServicesScope. A null entry means "not wired":
// the reader falls back to the base behaviour its interface documents, except
// the layer renderer, whose absence is reported as an error.
// Not owned: every object outlives the registry entry that points at it.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxVOffscreen;
class KxWMessageLoop;
class PKWColorHost;
class PKWModelessHost;
class PkDisplay;

namespace PKTOOL {
class PKAppHost;
class PKBalloonHost;
class PKBrushRegistrationHost;
class PKCommandHost;
class PKFilter;
class PKFrameWindowOpener;
class PKGreyReducer;
class PKCommandDialogHost;
class PKExportHost;
class PKLayer;
class PKLayerPaletteProvider;
class PKLayerRenderer;
class PKPageDocument;
class PKLayerTone;
class PKPageFileServices;
class PKPageServices;
class PKPaletteWindow;
struct PKPageTemplateRoots;
class PKPageWindowHost;
class PKPrintHost;
class PKRasterEditRecorder;
class PKRelaydeskPreferences;
class PKRenderHost;
class PKRulerManipulator;
class PKSelectVectorEngine;
class PKStoryHost;
class PKStoryWindowHost;
class PKViewPaletteHost;
class PKTone;
struct PKTonePreviews;
class PKToolAppHost;
class PKToolHost;
class PKToolPaletteProvider;
class PKTransformPaletteHost;
class PKUndoManagerFactory;
class PKVectorData;
class PKVectorFileConv;
class PKViewHost;
class PKWApp;
}  // namespace PKTOOL

struct PKServices {
  PKTOOL::PKAppHost* app = nullptr;                  // the application object; base answers without
  PKTOOL::PKWApp* application = nullptr;             // the same object whole, for the application core (pkGetApp)
  PKTOOL::PKLayerRenderer* layerRenderer = nullptr;  // draws raster layers; required to draw them
  PKTOOL::PKRenderHost* renderHost = nullptr;        // transform preview and incremental drawing
  PKTOOL::PKPageServices* pageServices = nullptr;    // page windows, cursors, alerts of the page document
  PKTOOL::PKPageFileServices* pageFileServices = nullptr;  // new-page and save-as dialogs
  PKTOOL::PKStoryHost* storyHost = nullptr;          // story dialogs and open documents
  PKTOOL::PKFrameWindowOpener* frameWindowOpener = nullptr;  // opens a panel frame in a window
  PKWModelessHost* modelessHost = nullptr;           // the application's modeless-dialog list
  PkDisplay* display = nullptr;                      // the window system's display; null: headless
  PKWColorHost* colorHost = nullptr;                 // colour set, tool colour state, colour palette
  PKTOOL::PKUndoManagerFactory* undoManagers = nullptr;  // each page's undo manager; none: no history
  PKTOOL::PKPageWindowHost* pageWindow = nullptr;    // tools, palettes and commands of page windows
  PKTOOL::PKCommandHost* commandHost = nullptr;      // document windows, flags and waits of commands and actions
  PKTOOL::PKCommandDialogHost* commandDialogs = nullptr;  // dialogs the command objects open; none: they cancel
  PKTOOL::PKStoryWindowHost* storyWindowHost = nullptr;  // commands, menus and windows of story windows
  PKTOOL::PKViewPaletteHost* viewPaletteHost = nullptr;  // palettes the view-wide updates refresh
  PKTOOL::PKToolHost* toolHost = nullptr;            // the tool manager and what the tool base asks above the view
  PKTOOL::PKToolPaletteProvider* toolPalettes = nullptr;  // the tool palettes' windows; none: the program has none
  PKTOOL::PKLayerPaletteProvider* layerPalette = nullptr;  // the layer palette; none: the program has none
  PKTOOL::PKPaletteWindow* (*makeMaterialPalette)() = nullptr;  // the material palette's window; none: no palette
  PKTOOL::PKBrushRegistrationHost* brushRegistration = nullptr;  // brush patterns made from a page; none: nothing registers
  PKTOOL::PKToolAppHost* toolApp = nullptr;          // what tools and tool palettes ask of the application
  PKTOOL::PKViewHost* viewHost = nullptr;            // what the page views ask of the program; none: the base host
  PKTOOL::PKExportHost* exportHost = nullptr;        // plug-in list and save dialog of image export; none: the base
  PKTOOL::PKPrintHost* printHost = nullptr;          // print preferences and dialog; none: the base
  // What a balloon asks of its page (undo steps, view updates, the material
  // dialog); none: a balloon keeps no undo steps and opens no dialog.
  PKTOOL::PKBalloonHost* balloonHost = nullptr;
  // The transform palette a selection transform shows; none: no palette.
  PKTOOL::PKTransformPaletteHost* transformPalette = nullptr;
  // The screen-tone library's previews of tone files for the material palette;
  // none: a tone file shows its shell icon.
  const PKTOOL::PKTonePreviews* tonePreviews = nullptr;
  // The program's network preferences as the exchange service's pages read and
  // keep them; none: pages read nothing and fill nothing.
  PKTOOL::PKRelaydeskPreferences* networkPreferences = nullptr;
  // The host the service's web pages come from ("http://host:port"); none or
  // empty: the exchange's service address.
  const char* serviceWebHost = nullptr;
  // The vector engine behind the layer model: a vector layer's strokes (none: a
  // record with no strokes), the reader of older stored strokes (none: they
  // are not converted) and the vector layers' part of a selection transform
  // (none: they are left alone).
  PKTOOL::PKVectorData* (*makeVectorData)(PKTOOL::PKLayer* layer) = nullptr;
  PKTOOL::PKVectorFileConv* (*makeVectorFileConv)() = nullptr;
  PKTOOL::PKSelectVectorEngine* selectVectorEngine = nullptr;
  PKTOOL::PKFilter* (*makeFilter)(uint32_t kind) = nullptr;  // a layer's effect of a kind; none: no effects
  // One undo step of a page's layer changed by a filter, named after the
  // filter (wholeLayer 1: the layer kept whole before and after the change,
  // else its changed pixels); the caller owns it. None: not recorded.
  PKTOOL::PKRasterEditRecorder* (*makeFilterStep)(PKTOOL::PKPageDocument* page, const char* filterName,
                                                 int wholeLayer) = nullptr;
  // The pixel filter engine's reductions of 8-bit grey into 1 and 2 bits, as
  // raster layers of the newer kind become the older kinds; none: such
  // layers have no older counterpart.
  PKTOOL::PKGreyReducer* greyReducer = nullptr;
  // The layer factory's maker of the ruler family (ruler, frame-line, perspective
  // and 3D ruler layers, grid and guide layers) by type code; none: the factory
  // makes no layer of those kinds.
  PKTOOL::PKLayer* (*makeRulerLayer)(uint32_t typeCode) = nullptr;
  // The layer factory's maker of text layers and balloons, which live with the
  // text library; none: the factory makes no text layer.
  PKTOOL::PKLayer* (*makeTextLayer)(uint32_t typeCode) = nullptr;
  // Each page's ruler manipulator (the page owns it); none: one that acts on nothing.
  PKTOOL::PKRulerManipulator* (*makeRulerManipulator)(PKTOOL::PKPageDocument* owner) = nullptr;
  // The tone each new tone layer holds, made by the screen-tone library, which
  // screens it; none: the layer model's base tone, which keeps the tone's
  // values and draws the area as a raster layer.
  PKTOOL::PKLayerTone* (*makeLayerTone)() = nullptr;
  // The pixels an area fill of a mode would paint in a layer, as a new 1-bit
  // image of the layer image's size (the caller's; null when none): how a
  // tone layer takes its area over a reference layer. None: it takes none.
  KxVOffscreen* (*findFillArea)(PKTOOL::PKLayer* layer, int mode) = nullptr;
  // A tone list's selected tone (null: a new tone) handed to the property
  // palette's tone designer, read-only when readOnly is 1, with the list's
  // window as the owner of the result (1 when a palette took it); none: the
  // program has no designer.
  int (*showToneInDesigner)(PKTOOL::PKTone* tone, int readOnly, HWND list, int activate) = nullptr;
  const PKTOOL::PKPageTemplateRoots* pageTemplateRoots = nullptr;  // folders the template browser shows; none: no folders
  uint64_t (*redrawClock)() = nullptr;               // the page views' millisecond clock; none: the steady clock
  // Sets the drawing tools' undo delay timer id on window (elapseMs below 0
  // kills it); none: the page view window's own timer.
  void (*undoDelayTimer)(HWND window, unsigned id, int elapseMs) = nullptr;
};

// The registry as wired; read by each library's accessor (pkGetApp, ...).
const PKServices& pkServices();

// Replaces the whole registry and hands the display to the window system.
void pkInstallServices(const PKServices& services);

// The wired registry with change(services) applied: the record for a scope that
// replaces some entries and keeps the rest.
template <typename Change>
PKServices pkServicesChanged(Change change) {
  PKServices services = pkServices();
  change(services);
  return services;
}

// Installs a registry for its lifetime and puts the previous one back after,
// so a test's fakes never outlive the test.
class PKServicesScope {
public:
  explicit PKServicesScope(const PKServices& services);
  ~PKServicesScope();
  PKServicesScope(const PKServicesScope&) = delete;
  PKServicesScope& operator=(const PKServicesScope&) = delete;

private:
  PKServices m_previous;
};
