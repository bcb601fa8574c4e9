// The page-wide services the page document calls in the window, tool and
// application subsystems: telling the views that the layer list or the page
// changed, the selection outline display, the current tool, the modifier
// keys held, alerts, and the application's preferences that a page reads.
// The application's object is the registry's pageServices entry (PKServices);
// without one the base answers, which refreshes the page views directly.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxTArray.h"
#include "PKPageViewUpdate.h"

class KxException;
class KxString;

namespace PKTOOL {

class PKImageImportHost;
class PKLayer;
class PKLineToneConverter;
class PKRulerObject;
class PKPixelFilterFactory;
class PKPageDocument;
class PKPageEditViewBase;

class PKPageServices {
public:
  enum : uint32_t { kShift = 1, kAlt = 2 };

  virtual ~PKPageServices();
  // doc null: every page view. flag as the callers pass it on.
  virtual void NotifyLayerListChanged(PKPageDocument* doc, int flag);
  // The parts of update (PageViewUpdate) for every view of doc (doc null:
  // every page view); the base repaints and lays out the edit views and has
  // no palettes.
  virtual void UpdatePageViews(PKPageDocument* doc, PageViewUpdate update);
  // Every view of doc but except is laid out again (Relayout) and repainted
  // whole (Invalidate); the caller has updated except itself. The palette
  // parts are not for this one.
  virtual void UpdatePageViewsExcept(PKPageDocument* doc, PageViewUpdate update, PKPageEditViewBase* except);
  virtual void SetSelectionDisplayMode(PKPageDocument* doc, int value, int restartTimer);
  // The current tool learns that the current layer of view changed.
  virtual void CurrentLayerChanged(PKPageEditViewBase* view);
  // kShift and kAlt as held at this moment.
  virtual uint32_t GetModifierKeys();
  // Shows the alert of a failure over the main window (nothing for one
  // that asked for no alert).
  virtual void ShowError(const KxException& error);
  // Alert of an error code (out-of-memory 8, a thread's last error).
  virtual void ShowErrorCode(uint32_t code);
  virtual void SetWaitCursor(int on);
  // Sets the cursor of a resource of the program's module.
  virtual void SetCursorResource(int id);
  // Quick mask colour preference (colour word 0x00BBGGRR).
  virtual uint32_t GetQuickMaskColor();
  // Sets the application's action-wait flag: action playback waits before
  // its next step until the flag is cleared (a new 3D layer's property page
  // clears it when it closes). The base: no playback, nothing to set.
  virtual void SetActionWait() {}
  // While actions are recorded, the command of that number goes into the
  // action being recorded.
  virtual void RecordCommand(int32_t /*number*/) {}
  // Lets action playback go on (the 3D layer's page as it closes).
  virtual void ClearActionWait() {}
  // The history palette shows the undo lists again (the base: no palette).
  virtual void RefreshHistoryPalette();
  // The navigator's overview shows the page's rectangle again (empty: the
  // whole page) after a step through the history changed it (the base: no
  // navigator).
  virtual void RedrawNavigator(PKPageDocument* /*doc*/, const KxRect& /*pageRect*/) {}
  // The pen tablet digitizes for the selected tool when its kind draws (the
  // base: no tablet).
  virtual void UpdateDigitizingMode() {}
  // The default tone's name and resolution (dpi).
  virtual void GetDefaultTone(KxString& name, double& resolution);
  // What importing a picture asks of the program (the base: nothing plays,
  // no scan runs, factory defaults).
  virtual PKImageImportHost& GetImageImportHost();
  // The engine that applies a placement's adjustment steps (the base: none,
  // and a placement with an adjustment step cannot run).
  virtual PKPixelFilterFactory* GetPixelFilterFactory();
  // The conversion of a grey image into line and tone layers (the base:
  // none, and a line-and-tone placement cannot run).
  virtual PKLineToneConverter* GetLineToneConverter() { return nullptr; }
  // The group-layer dialog for a new line-and-tone group, preset with name:
  // its name, preview resolution and compression. 0 when cancelled (the
  // base, without a user interface: 0).
  virtual int AskLineToneGroup(PKPageDocument* /*page*/, KxString& /*name*/, double& /*resolution*/,
                               int32_t& /*compression*/) {
    return 0;
  }
  // The page edit view of the top-most page window (the base: none).
  virtual PKPageEditViewBase* GetActivePageEditView() { return nullptr; }
  // The output defaults of print and export: the application's settings
  // record's; the base keeps one of its own for a program part without one.
  virtual struct PKOutputDefaults& GetOutputDefaults();
  // The ruler side dialog (parallel 0) or the parallel-ruler dialog (1) run
  // on the selected sides: the ruler-family layers holding them, and per side
  // its object and index (-1: a whole ellipse). The dialog records its own
  // undo; 1 when the user applied it. The base: no dialog, 0.
  virtual int RunRulerAlignDialog(int parallel, const KxTArray<PKLayer*>& layers,
                                  const KxTArray<PKRulerObject*>& objects, const KxTArray<int>& indices,
                                  PKPageEditViewBase* view) {
    return 0;
  }
};

// The registry's object; never null (the base object until one is wired).
PKPageServices* pkGetPageServices();

}  // namespace PKTOOL
