// What the layer palette's list does with a press of the primary button: it
// finds the row and the part of it under the point, follows the pointer while
// the button is held where the part is a button, and then runs the matching
// action: show or hide a category's rows, a new layer of the category's kind,
// the selection commands, the quick mask and exclusion switches, opening or
// closing a layer that holds members, the layer settings, a change of the
// selection or a drag of rows.
//
// The list's drawing, hit test, row selection and row drag belong to the list
// window that derives from this class; the page windows are reached through
// the operations under "The page windows". The pointer and the keys are
// polled from the window system unless a derived class answers them.
// User-interface thread only: the tracking loops do not return to the
// message loop.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKCommandTable.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;

class PKLayerView {
public:
  // Categories by index.
  enum { kImage = 0, kMask = 1, kSelection = 2, kRuler = 3, kGuide = 4, kTemplate = 5, kCategories = 6 };
  // Part flags of a hit.
  enum : uint32_t {
    kHeader = 0x1,
    kShowButton = 0x2,
    kVisibilityMark = 0x8,
    kSelectionMark = 0x10,
    kNewLayerButton = 0x80,
    kSelectionToLayerButton = 0x1000,
    kLayerToSelectionButton = 0x2000,
    kQuickMaskButton = 0x4000,
    kExclusionButton = 0x8000,
  };
  // Page window menu commands the header buttons run.
  enum {
    kCommandQuickMask = kCmdSelectQuickMaskOn,
    kCommandExclusion = kCmdSelectExclusionOn,
    kCommandSelectToLayer = kCmdSelectToLayer,
    kCommandSelectToSelect = kCmdSelectToSelect,
    kCommandSelectAddSelect = kCmdSelectAddSelect,
    kCommandSelectDelSelect = kCmdSelectDelSelect,
    kCommandLayerSetting = kNumLayerSetting,
  };

  // What the list's hit test answers.
  struct LayerViewHit {
    int32_t category = 0;
    int32_t position = 0;  // the layer's place within its category (layer rows)
    uint32_t parts = 0;
    KxRect row;  // list coordinates
  };

  PKLayerView();
  virtual ~PKLayerView();
  PKLayerView(const PKLayerView&) = delete;
  PKLayerView& operator=(const PKLayerView&) = delete;

  // A press of the primary button at (x, y), list coordinates. Failures are
  // shown, never passed on.
  void OnButtonPress(int x, int y, int doubleClick);

  // The category's new-layer menu command; 0 for the template category.
  static int NewLayerMenuCommand(int category);
  // Whether a header button can be pressed now.
  int IsHeaderButtonAvailable(int category, uint32_t button);

protected:
  // ---- The list's own parts ----
  // Whether the list's own copy of the page's layer list is empty.
  virtual int IsLayerListEmpty() = 0;
  virtual void RebuildLayerList() = 0;
  // 0 when nothing lies under the point.
  virtual int HitTest(int x, int y, LayerViewHit* hit) = 0;
  virtual void ToggleCategory(int category) = 0;
  virtual int CountCategoryLayers(int category) = 0;
  virtual PKLayer* GetCategoryLayer(int category, int position) = 0;
  virtual void PressRowMark(int x, int y, uint32_t parts) = 0;
  virtual KxRect GetOpenMarkRect(const KxRect& row, PKLayer* layer) = 0;
  virtual void SelectRow(const LayerViewHit& hit) = 0;
  virtual void Repaint() = 0;
  virtual void DragRows(int x, int y) = 0;
  // The list's surface is taken and locked while a header button is followed.
  virtual void BeginButtonFeedback() {}
  virtual void EndButtonFeedback() {}
  virtual void DrawHeaderButton(int category, uint32_t button, int pressed) = 0;

  // ---- The page windows ----
  virtual PKPageDocument* GetActivePageDocument() = 0;
  // The active page edit view, and the edit view of the top page window.
  virtual PKPageEditViewBase* GetActivePageView() = 0;
  virtual PKPageEditViewBase* GetTopPageView() = 0;
  // The top page window runs a menu command, or a command by its number.
  virtual void RunPageMenuCommand(int id) = 0;
  virtual void RunPageCommand(int number) = 0;

  // ---- Pointer, keys and failures (the window system's unless answered) ----
  virtual int IsPrimaryButtonDown();
  // In list coordinates.
  virtual KxPoint GetPointerPos();
  virtual int IsKeyDown(int virtualKey);
  // Takes the waiting messages out and dispatches them; 1 when the release of
  // the left button was among them or the primary button is up after one.
  virtual int DispatchWaitingMessages();
  // Called from a catch block.
  virtual void ShowFailure();
  // The list window (pointer coordinates); null without one.
  virtual void* GetListWindow() { return nullptr; }

private:
  void PressHeader(int x, int y, int doubleClick, const LayerViewHit& hit);
  void PressLayerRow(int x, int y, int doubleClick, const LayerViewHit& hit);
  // Follows the pointer while the button is held; 1 when it was last over
  // the same button of the same category.
  int TrackHeaderButton(int category, uint32_t button);
  void RunHeaderButton(int category, uint32_t button);
  void RunNewLayerButton(int category);
  // Opens or closes the folder in the top page window's layer array, makes
  // it current and tells the page's views.
  void ToggleFolder(PKLayer* layer);
  // The top page window's page takes a mask layer: opened on a panel layer
  // whose list holds no mask layer.
  int TopWindowTakesMaskLayer();
};

}  // namespace PKTOOL
