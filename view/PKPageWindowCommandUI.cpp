// Command states of the page window's menus and popups: which items are
// enabled, checked or get a new text, from the view's display state, the
// page's modes and layers, the clipboards and the undo manager. Each group
// takes the rules of its rows in the command table first; what only this
// window knows follows. Items not mentioned keep what the command-state object
// gave them.
#include <initializer_list>

#include "KxString.h"
#include "PKAppHost.h"
#include "KxTArray.h"
#include "PKCmdUI.h"
#include "PKCommandTable.h"
#include "PKDoItem.h"
#include "PKLayerKindTable.h"
#include "PKUndoManager.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKRulerTargets.h"
#include "PKPageWindowHost.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKSelectArea.h"
#include "PKViewStrings.h"

namespace PKTOOL {

namespace {

// Menu groups of the command-state requests: the menu bar's, and the popups'.
using pkcmd::kGroupEdit;
using pkcmd::kGroupFile;
using pkcmd::kGroupFilter;
using pkcmd::kGroupLayer;
using pkcmd::kGroupRuler;
using pkcmd::kGroupSelect;
using pkcmd::kGroupView;
using pkcmd::kGroupWindow;
// The popups have no rule rows of their own here: the update methods pass the menu bar's group to
// ApplyRules, and use the popup number only to route the request and to pick the position of a
// submenu.
enum : int {
  kGroupViewPopupA = 4096,
  kGroupViewPopup = 8192,
  kGroupEditPopup = 0x4000,
};

PKPageWindowHost* Host() { return pkGetPageWindowHost(); }

// The middle 1 says that the number is a command id; the calls for submenus go to ui->Enable
// directly with 0 and a position in the menu.
void Enable(PKCmdUI* ui, unsigned id, bool on) { ui->Enable(id, 1, on ? 1 : 0); }

// What the command table's rules ask of a page window.
pkcmd::WindowFacts RuleFacts(PKPageWindow& window) {
  PKPageDocument* doc = window.GetPageDocument();
  // Without a document there is no undo manager either, so quickMask, undo and redo all come out
  // false and only the view's selection can still be true.
  PKUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
  pkcmd::WindowFacts facts;
  facts.page = true;
  facts.selection = window.view.HasSelection() != 0;
  facts.quickMask = doc && doc->IsQuickMaskMode();
  // The count is tested before item 0 is asked for, and a null item also counts as nothing to
  // undo. UpdateEditMenuState picks the item for its menu text in the same way, so state and text
  // agree.
  facts.undo = undo && undo->GetUndoCount() > 0 && undo->GetUndoItem(0);
  facts.redo = undo && undo->GetRedoCount() > 0 && undo->GetRedoItem(0);
  return facts;
}

// The rules of the group's rows.
void ApplyRules(PKCmdUI* ui, int32_t group, PKPageWindow& window) {
  // The facts are read once and the lambda holds them by reference, so the rows of one pass are
  // judged on the same snapshot of the window.
  const pkcmd::WindowFacts facts = RuleFacts(window);
  pkcmd::ApplyRules(ui, group, [&](const pkcmd::Row& row) { return pkcmd::WindowState(row, facts); });
}
void Check(PKCmdUI* ui, unsigned id, bool on) { ui->Check(id, 1, on ? 1 : 0); }

// Whether the layer's kind has the column.
bool Is(const PKLayer* layer, PKLayerTypeColumn column) { return LayerTypeHas(layer->GetTypeCode(), column); }

// Goes by the kind table's column, not by one type code. Such a layer need not have the ruler
// role: cut and transform below test GetRoleKind as well to tell the two cases apart.
bool IsRulerLike(const PKLayer* l) { return Is(l, kColRulerObjects); }
bool IsRaster(const PKLayer* l) { return Is(l, kColPlainRaster); }

// A null array gives an empty list, not a failure. With inherited 1 the list also takes in layers
// selected through another layer; with 0 it is limited to those selected themselves. Callers
// choose by whether such layers should have a say.
KxTArray<PKLayer*> Selected(const PKLayerArray* array, int inherited) {
  KxTArray<PKLayer*> out;
  if (array) array->CollectSelectedLayers(out, 0, 0, inherited);
  return out;
}

// True for an empty list, since no layer fails the test. A caller that needs at least one layer
// has to check the count itself, as cut does with GetCount() > 0 and fillable does with its own
// counter.
template <typename F>
bool All(const KxTArray<PKLayer*>& layers, F&& f) {
  for (int i = 0; i < layers.GetCount(); ++i)
    if (!f(layers[i])) return false;
  return true;
}

// An attached ruler passes even when it is hidden, so that it does not block a command meant for
// the layer it belongs to.
bool VisibleOrAttached(const PKLayer* l) { return l->IsVisible() || l->IsAttachedRuler(); }
// Stricter than VisibleOrAttached, for commands that change the layer: an ordinary layer must also
// be free of an effective lock. An attached ruler passes whatever its own visibility or lock.
bool UsableOrAttached(const PKLayer* l) {
  return (l->IsVisible() && !l->IsLockedEffective()) || l->IsAttachedRuler();
}

// Searches the rulers the array collects for the current layer and stops at the first selected
// object. A null array or current layer answers 0. With visibleOnly, selected objects on hidden
// rulers do not count.
int HasSelectedRulerObject(const PKLayerArray* array, PKLayer* current, bool visibleOnly) {
  if (!array || !current) return 0;
  KxTArray<PKLayer*> rulers;
  array->CollectRulerLayersOf(rulers, current);
  for (int i = 0; i < rulers.GetCount(); ++i) {
    if (visibleOnly && !rulers[i]->IsVisible()) continue;
    // This test guards the static_cast below: only a layer with ruler objects by its column, or
    // with the ruler base kind, may be treated as a PKRulerLayer. Loosening it would let the cast
    // run on other layer classes.
    if (!IsRulerLike(rulers[i]) && rulers[i]->GetBaseKind() != kLayerRuler) continue;
    auto* ruler = static_cast<PKRulerLayer*>(rulers[i]);
    for (int j = 0; j < ruler->CountRulerObjects(); ++j)
      if (ruler->GetRulerObject(j)->IsSelected()) return 1;
  }
  return 0;
}

// One visible selection layer is enough; whether it is selected or current plays no part. The
// quick mask is not considered here, so callers deal with it themselves.
int HasVisibleSelectionLayer(const PKLayerArray* array) {
  if (!array) return 0;
  for (int i = array->First(); i < array->GetCount(); ++i) {
    const PKLayer* l = array->GetLayer(i);
    if (l->GetTypeCode() == kLayerSelectArea && l->IsVisible()) return 1;
  }
  return 0;
}

// Looks only at the entries of the group's own child array and does not descend into their
// children. A layer without a child array holds no text.
bool HoldsTextLayer(const PKLayer* group) {
  const PKLayerArray* children = group->GetChildArray();
  if (!children) return false;
  for (int i = 0; i < children->GetCount(); ++i)
    if (children->GetLayer(i)->GetTypeCode() == kLayerText) return true;
  return false;
}

// Selected ruler objects of the visible rulers of the current layer; else,
// for a raster-kind current layer, selected raster-role layers that can all
// become a balloon figure; else a single selected raster-role layer under a
// balloon group without text.
bool CanRegisterBalloonTemplate(const PKLayerArray* array, PKLayer* current) {
  if (!array || !current) return false;
  // A selected object on a visible ruler settles the matter before the raster layers are looked
  // at.
  if (HasSelectedRulerObject(array, current, true)) return true;
  int rasterSelected = 0;
  bool allPass = true;
  for (int i = array->First(); i < array->GetCount(); ++i) {
    const PKLayer* l = array->GetLayer(i);
    if (l->GetRoleKind() != kLayerRaster || !l->IsSelected()) continue;
    // Counted before the test, so layers that fail are included; the last return needs the full
    // number of selected raster-role layers. That is also why a failure only clears allPass and
    // does not leave the loop.
    ++rasterSelected;
    // A layer that can hold members passes only if it can hold rulers too. One selected layer that
    // is hidden, a group, a ruler or of another output attribute spoils the result for the whole
    // selection.
    const bool pass = l->IsVisible() && l->GetOutputAttribute() == 1 && !l->IsGroupLayer() &&
                      (!l->CanHoldMembers() || l->CanHoldRulers()) &&
                      !Is(l, kColNoBalloonTemplate) && !l->IsRulerLayer();
    if (!pass) allPass = false;
  }
  if (current->GetBaseKind() == kLayerRaster && allPass) return true;
  // Reached when the raster rule did not apply. Example: the current layer is a text group, one
  // raster-role layer is selected and the group has no text child, so the answer is true; with two
  // selected it is false.
  return rasterSelected == 1 && current->GetTypeCode() == kLayerTextGroup && !HoldsTextLayer(current);
}

// A null layer has depth 0, so comparisons such as BitsOf(c) == 8 fail without a separate null
// test.
int BitsOf(const PKLayer* l) { return l ? l->GetBitDepth() : 0; }

}  // namespace

// While the application is disabled, the groups keep the states they came with, except for the
// window items, which are updated regardless. A group number not listed here changes nothing.
void PKPageWindow::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui) return;
  const bool enabled = pkGetAppHost()->IsEnabled() != 0;
  switch (group) {
    case kGroupFile:
      if (enabled) UpdateFileMenuState(ui);
      break;
    case kGroupEdit:
      if (enabled) UpdateEditMenuState(ui, group);
      break;
    case kGroupEditPopup:
      if (enabled) {
        // The edit popup carries selection commands as well, so both methods run on the same
        // command-state object.
        UpdateEditMenuState(ui, group);
        UpdateSelectMenuState(ui, group);
      }
      break;
    case kGroupView:
    case kGroupViewPopupA:
    case kGroupViewPopup:
      if (enabled) UpdateViewMenuState(ui, group);
      // The two view popups also contain the window items; the View menu of the menu bar does not.
      // The call stands outside the enabled test, just as for the window group itself.
      if (group != kGroupView) UpdateWindowMenuState(ui);
      break;
    case kGroupSelect:
      if (enabled) UpdateSelectMenuState(ui, group);
      break;
    case kGroupLayer:
      if (enabled) UpdateLayerMenuState(ui, group);
      break;
    case kGroupRuler:
      if (enabled) UpdateRulerMenuState(ui, group);
      break;
    case kGroupFilter:
      if (enabled) UpdateFilterMenuState(ui);
      break;
    case kGroupWindow:
      UpdateWindowMenuState(ui);
      break;
    default:
      break;
  }
}

void PKPageWindow::UpdateFileMenuState(PKCmdUI* ui) {
  PKPageDocument* doc = GetPageDocument();
  // The table's rules run first so that the calls after them have the last word on any id that
  // both set. The other update methods keep the same order.
  ApplyRules(ui, kGroupFile, *this);
  ui->Enable(kSubmenuFileRead, 0, 1);
  // Scanning is the application's; a page window narrows it.
  Enable(ui, kCmdFileReadTwain, !(doc && doc->IsQuickMaskMode()));
  // Greyed without a condition, whatever the rules above gave it.
  Enable(ui, kCmdFileReadAutoScan, false);
  Enable(ui, kCmdFileRegistMaterial, view.CountSelectedLayers(0) > 0);
  // Writing text is unavailable while a frame is opened in the view.
  Enable(ui, kCmdFileWriteText, view.openedFrame == nullptr);
}

void PKPageWindow::UpdateWindowMenuState(PKCmdUI* ui) {
  const double zoom = view.GetZoomScale();
  ApplyRules(ui, kGroupWindow, *this);
  // This method also runs while the application is disabled, so the item has to test that state
  // itself.
  Enable(ui, kCmdWindowNewWindow, pkGetAppHost()->IsEnabled() != 0);
  // The comparisons are strict: at exactly maxZoom zooming in is grey, at exactly minZoom zooming
  // out is.
  Enable(ui, kCmdWindowZoomIn, zoom < view.maxZoom);
  Enable(ui, kCmdWindowZoomOut, zoom > view.minZoom);
  // The whole page at the size that fits, in the middle, has nothing to change.
  Enable(ui, kCmdWindowWholeSize, !view.IsWholePageShown(1));
}

void PKPageWindow::UpdateViewMenuState(PKCmdUI* ui, int group) {
  PKPageDocument* doc = GetPageDocument();
  // The popups use the View menu's rows too, so the group passed is kGroupView and not the
  // parameter.
  ApplyRules(ui, kGroupView, *this);
  // The other-layer and outside switches concern an opened frame and are grey on the plain page.
  const bool frame = view.openedFrame != nullptr;
  Enable(ui, kCmdViewOtherLayer, frame);
  Enable(ui, kCmdViewOutside, frame);
  Enable(ui, kCmdViewStoryName, doc && doc->HasInfoTextAorD());
  Enable(ui, kCmdViewNombre, doc && doc->HasPageNumberText());
  Enable(ui, kCmdViewPageNumber, doc && doc->HasPageSequenceText());
  // The check marks follow the view's own flags, independently of whether the item is enabled. A
  // switch that is on therefore stays checked while grey.
  Check(ui, kCmdViewRuler, view.display.rulers);
  Check(ui, kCmdViewFrameArea, view.display.gridArea);
  Check(ui, kCmdViewTextArea, view.display.textArea);
  Check(ui, kCmdViewStoryName, view.display.workInfo);
  Check(ui, kCmdViewPageNumber, view.display.pageSerial);
  Check(ui, kCmdViewNombre, view.display.pageNumber);
  Check(ui, kCmdViewTransmitArea, view.display.transparent);
  Check(ui, kCmdViewOtherLayer, view.pageDisplayFlag2);
  Check(ui, kCmdViewOutside, view.pageDisplayFlag1);
  // The switches of a kind of layer, and the special rulers' snapping, need
  // a layer of their kind on the page: without one they would change nothing.
  Enable(ui, kCmdViewTombow, HasLayerKind(doc, kLayerTombow));
  Enable(ui, kCmdViewGuide, HasLayerKind(doc, kLayerGuide));
  Enable(ui, kCmdViewGrid, HasLayerKind(doc, kLayerGrid));
  Enable(ui, kCmdViewSnapRulerVanish, HasLayerKind(doc, kLayerRulerVanish));
  Enable(ui, kCmdViewSnapRulerConcentrate, HasLayerKind(doc, kLayerRulerRadial));
  Enable(ui, kCmdViewSnapRulerParallel, HasLayerKind(doc, kLayerRulerParallel));
  // Enabling asks whether the page has a layer of the kind, the check mark whether one of them is
  // visible. With guides present but all hidden, the item is enabled and unchecked.
  Check(ui, kCmdViewTombow, IsLayerKindShown(doc, kLayerTombow));
  Check(ui, kCmdViewGuide, IsLayerKindShown(doc, kLayerGuide));
  Check(ui, kCmdViewGrid, IsLayerKindShown(doc, kLayerGrid));
  Check(ui, kCmdViewSnap, view.snap);
  Check(ui, kCmdViewSnapRuler, view.snapToRuler);
  Check(ui, kCmdViewSnapRulerVanish, view.GetVanishRuler());
  Check(ui, kCmdViewSnapRulerConcentrate, view.GetConcentrateRuler());
  Check(ui, kCmdViewSnapRulerParallel, view.GetParallelRuler());
  Check(ui, kCmdViewSnapGuide, view.snapToGuides);
  Check(ui, kCmdViewSnapGrid, view.snapToGrid);
  Check(ui, kCmdViewRulerManipulator, view.display.rulerManipulator);
  // The angle is compared exactly, so a free angle such as 45 checks none of the four rotation
  // items. Normal also requires both mirrors off: at 0 degrees with mirrorH set, only the
  // horizontal reverse is checked.
  const int angle = view.GetRotationAngle();
  Check(ui, kCmdViewNormal, angle == 0 && !view.mirrorH && !view.mirrorV);
  Check(ui, kCmdViewRotate90, angle == 90);
  Check(ui, kCmdViewRotate180, angle == 180);
  Check(ui, kCmdViewRotate270, angle == 270);
  Check(ui, kCmdViewReverseHorz, view.mirrorH);
  Check(ui, kCmdViewReverseVert, view.mirrorV);
  Enable(ui, kCmdViewRulerManipulator, IsRulerManipulatorUsable());
  // The rotation submenu: second in the View menu, eighth in the view popup.
  ui->Enable(group == kGroupView ? kSubmenuViewRotate : 8, 0, 1);
}

void PKPageWindow::UpdateEditMenuState(PKCmdUI* ui, int group) {
  PKPageDocument* doc = GetPageDocument();
  PKUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
  ApplyRules(ui, kGroupEdit, *this);
  // Both calls of undoText share these strings. Each call overwrites text in either branch, so the
  // undo entry's wording cannot carry over to redo.
  KxString text, format;
  // With an item, the string withName is a format that takes the item's name; without one, the
  // plain string none is shown. The text is set in both cases, otherwise the menu would keep the
  // name of a step that is gone.
  auto undoText = [&](unsigned id, PKDoItem* newest, uint32_t withName, uint32_t none) {
    if (newest) {
      LoadViewString(format, withName);
      text.Format(format.GetStr(), newest->GetName().GetStr());
    } else {
      LoadViewString(text, none);
    }
    ui->SetText(id, 1, text.GetStr());
  };
  undoText(kCmdEditUndo, undo && undo->GetUndoCount() > 0 ? undo->GetUndoItem(0) : nullptr, 10007, 10005);
  undoText(kCmdEditRedo, undo && undo->GetRedoCount() > 0 ? undo->GetRedoItem(0) : nullptr, 10008, 10006);

  const PKLayerArray* array = view.GetLayerArray();
  // Layers selected by inheritance are included, so a single unsuitable one among them can grey a
  // command for the whole selection.
  const KxTArray<PKLayer*> s = Selected(array, 1);
  const bool selection = view.HasSelection() != 0;
  const bool quickMask = doc && doc->IsQuickMaskMode();
  PKLayer* current = view.GetCurrentLayer();

  // Copy.
  const bool copyObjects = All(s, [](const PKLayer* l) {
    return VisibleOrAttached(l) && Is(l, kColCopiedWhole);
  });
  // The second way to copy: with a selected area, layers that are not copied whole also qualify,
  // as long as none is a page mark. Either way is enough to enable the item.
  const bool copyPixels =
      selection && All(s, [](const PKLayer* l) { return VisibleOrAttached(l) && !Is(l, kColPageMark); });
  Enable(ui, kCmdEditCopy, copyObjects || copyPixels);

  // Cut and clear.
  const bool cut = selection && s.GetCount() > 0 && All(s, [](const PKLayer* l) {
    // The tests apply to every layer in the list, and the count above keeps an empty list from
    // passing.
    if (Is(l, kColNoCut)) return false;
    // A ruler-like layer in the ruler role is refused; one in another role goes on to the
    // remaining tests.
    if (IsRulerLike(l) && l->GetRoleKind() == kLayerRuler) return false;
    if (!UsableOrAttached(l)) return false;
    // An attached ruler may be part of a cut only when its selection is inherited. Selected in its
    // own right, it blocks cut and clear.
    return !l->IsAttachedRuler() || l->GetInheritedSelected();
  });
  Enable(ui, kCmdEditCut, cut);
  Enable(ui, kCmdEditClear, cut);

  // Paste.
  const int clip = Host()->GetClipboardCount();
  Enable(ui, kCmdEditPaste, clip > 0 && !quickMask);
  // The clipboard's content is examined only once something is on it and the quick mask is off; a
  // single item other than a 2-bit raster rules out the transparent paste.
  Enable(ui, kCmdEditPasteTransparent, clip > 0 && !quickMask && Host()->ClipboardHoldsOnly2BitRasters());

  // Fill and stroke.
  auto fillable = [&](bool vectorToo) {
    // Attached rulers are passed over and not counted, while any other unsuitable layer refuses
    // the whole selection. Example: a fillable raster with its attached ruler gives n = 1 and
    // true; an attached ruler alone gives n = 0 and false.
    if (!selection) return false;
    int n = 0;
    for (int i = 0; i < s.GetCount(); ++i) {
      const PKLayer* l = s[i];
      if (l->IsAttachedRuler()) continue;
      if (!l->IsVisible() || l->IsLockedEffective()) return false;
      const bool typeOk = Is(l, kColFillTarget) || (vectorToo && l->GetTypeCode() == kLayerVector);
      if (!typeOk) return false;
      ++n;
    }
    return n > 0;
  };
  Enable(ui, kCmdEditFilterPaint, fillable(false));
  Enable(ui, kCmdEditFilterCurrentPaint, fillable(false));
  // Stroking accepts vector layers in addition to the fill targets, which the two fill commands do
  // not.
  Enable(ui, kCmdEditEdgeDraw, fillable(true));

  // Move and transform.
  const bool transform = All(s, [&](const PKLayer* l) {
    const bool typeOk = Is(l, kColTransforms) || (IsRulerLike(l) && l->GetRoleKind() != kLayerRuler);
    if (!typeOk || !UsableOrAttached(l)) return false;
    // An attached ruler moves with its owner: it is accepted only if the owner is selected, itself
    // or effectively. A ruler for which no owner is found is not held back.
    if (l->IsAttachedRuler() && array) {
      const PKLayer* owner = array->GetParentFolder(l);
      if (owner && !owner->IsSelected() && !owner->IsSelectedEffective()) return false;
    }
    return true;
  });
  // Runs over a range of ids, so the transform commands must stay consecutive between these two.
  // An unrelated command numbered in between would take on this state.
  for (unsigned id = kCmdEditZoom; id <= kCmdEditReverseVert; ++id) Enable(ui, id, transform);
  // The transform submenu: in the Edit menu, and thirty-second in the edit popup.
  ui->Enable(group == kGroupEditPopup ? 31 : kSubmenuEditTransform, 0, transform ? 1 : 0);

  // Registration.
  bool tone = false;
  // The count ensures that exactly one layer is selected; the loop then finds it and checks that
  // it is a visible plain raster. Unlike this, the brush item below goes by the current layer.
  if (array && array->CountSelected(0) == 1)
    for (int i = array->First(); i < array->GetCount(); ++i) {
      const PKLayer* l = array->GetLayer(i);
      if (l->GetBaseKind() == kLayerRaster && IsRaster(l) && l->IsSelected() && l->IsVisible()) tone = true;
    }
  Enable(ui, kCmdEditRegistTone, tone);
  Enable(ui, kCmdEditRegistBrush, current && IsRaster(current) && current->IsVisible());
  Enable(ui, kCmdEditRegistTextframe, CanRegisterBalloonTemplate(array, current));

  Enable(ui, kCmdEditTombowMerge, doc && doc->GetSpreadSide(1));
  Enable(ui, kCmdEditTombowSeparate, doc && doc->GetSpreadSide(0));
}

void PKPageWindow::UpdateSelectMenuState(PKCmdUI* ui, int) {
  PKPageDocument* doc = GetPageDocument();
  const PKLayerArray* array = view.GetLayerArray();
  const bool selection = view.HasSelection() != 0;
  const bool quickMask = doc && doc->IsQuickMaskMode();
  PKLayer* current = view.GetCurrentLayer();
  ApplyRules(ui, kGroupSelect, *this);
  // Needs a selected area, no opened frame, and a visible raster as current layer with exactly one
  // layer selected. UpdateLayerMenuState repeats the condition for the same id, so a change here
  // belongs there too.
  Enable(ui, kCmdSelectToFrame,
         selection && !view.openedFrame && current && IsRaster(current) && current->IsVisible() && array &&
             array->CountSelected(0) == 1);
  const bool selectionLayer = HasVisibleSelectionLayer(array) && !quickMask;
  for (unsigned id : {kCmdSelectToSelect, kCmdSelectAddSelect, kCmdSelectDelSelect}) Enable(ui, id, selectionLayer);
  Enable(ui, kCmdSelectQuickMaskOn, doc && doc->IsExclusionModeOff());
  Check(ui, kCmdSelectQuickMaskOn, quickMask);
  // The answer is compared with 1, so any other nonzero value leaves the item grey.
  Enable(ui, kCmdSelectExclusionOn, doc && doc->CanUseSelectionLayers() == 1);
  Check(ui, kCmdSelectExclusionOn, doc && doc->IsExclusionMode());
  const KxTArray<PKLayer*> s = Selected(array, 1);
  // Attached rulers are ignored here; every other selected layer must be visible and of a kind
  // that supports selection by colour.
  Enable(ui, kCmdSelectCurrentColor, All(s, [](const PKLayer* l) {
           return l->IsAttachedRuler() ||
                  (l->IsVisible() && Is(l, kColColourSelection));
         }));
  // The mode comes from the host, not from this view. At most one of the three items is checked; a
  // value outside 0 to 2 checks none.
  const int mode = Host()->GetVectorSelectionMode();
  Check(ui, kCmdSelectVectorCut, mode == 0);
  Check(ui, kCmdSelectVectorAny, mode == 1);
  Check(ui, kCmdSelectVectorInclude, mode == 2);
}

void PKPageWindow::UpdateLayerMenuState(PKCmdUI* ui, int) {
  PKPageDocument* doc = GetPageDocument();
  const bool quickMask = doc && doc->IsQuickMaskMode();
  ApplyRules(ui, kGroupLayer, *this);
  // Both check marks are set before the early return below, so they are also right in quick mask
  // mode.
  Check(ui, kCmdSelectQuickMaskOn, quickMask);
  Check(ui, kCmdSelectExclusionOn, doc && doc->IsExclusionMode());
  // In quick mask mode the layer commands are greyed as a block and nothing further is worked out.
  // The quick mask switch itself is not in the lists, so it keeps the state from the rules and is
  // not greyed by this block.
  if (quickMask) {
    // Depends on the ids from kCmdLayerNew to kCmdLayerLock being consecutive; a layer command
    // numbered outside that range must be added to the list below.
    for (unsigned id = kCmdLayerNew; id <= kCmdLayerLock; ++id) Enable(ui, id, false);
    for (unsigned id : {kCmdTextLayerTypeChange, kCmdRulerRenderFrameLine, kCmdSelectToFrame, kCmdSelectToLayer,
                        kCmdSelectToSelect, kCmdSelectAddSelect, kCmdSelectDelSelect, kCmdSelectExclusionOn})
      Enable(ui, id, false);
    return;
  }
  const PKLayerArray* array = view.GetLayerArray();
  const KxTArray<PKLayer*> s = Selected(array, 1);
  // The list without inherited selection serves the commands that count layers, such as merging:
  // members selected only through their group must not raise the number.
  const KxTArray<PKLayer*> a = Selected(array, 0);
  PKLayer* current = view.GetCurrentLayer();
  const bool selection = view.HasSelection() != 0;

  Enable(ui, kCmdLayerCopy, All(s, [](const PKLayer* l) { return !Is(l, kColNoLayerCopy); }));
  Enable(ui, kCmdLayerDelete, All(s, [](const PKLayer* l) { return !Is(l, kColPageMark); }));
  // The second half rejects a selection made up of attached rulers only. It also rejects an empty
  // one, for which both All calls are true and the negation makes the result false.
  Enable(ui, kCmdLayerGrouping,
         All(s, [](const PKLayer* l) { return l->GetBaseKind() == kLayerRaster || l->IsAttachedRuler(); }) &&
             !All(s, [](const PKLayer* l) { return l->IsAttachedRuler(); }));
  Enable(ui, kCmdLayerGroupCancel, All(s, [](const PKLayer* l) { return l->IsGroupLayer(); }));
  // Shared by the text and frame-line conversions, which differ only in the type code. More than
  // one layer, inherited ones included, rules the command out.
  auto rasterisable = [&](uint32_t type) {
    return s.GetCount() <= 1 && All(s, [&](const PKLayer* l) {
             return l->GetTypeCode() == type && !l->IsLocked() && l->IsVisible();
           });
  };
  Enable(ui, kCmdTextLayerTypeChange, rasterisable(kLayerText));
  Enable(ui, kCmdRulerRenderFrameLine, rasterisable(kLayerFrameLine));
  Enable(ui, kCmdLayerTypeChange,
         a.GetCount() <= 1 && All(a, [](const PKLayer* l) { return Is(l, kColTypeChanges); }));
  Enable(ui, kCmdSelectToLayer, selection && doc && !doc->IsExclusionMode());
  Enable(ui, kCmdSelectToFrame,
         selection && !view.openedFrame && current && IsRaster(current) && current->IsVisible() && array &&
             array->CountSelected(0) == 1);
  // The quick mask needs no test here, unlike in UpdateSelectMenuState, because that mode has
  // already returned above.
  for (unsigned id : {kCmdSelectToSelect, kCmdSelectAddSelect, kCmdSelectDelSelect})
    Enable(ui, id, HasVisibleSelectionLayer(array));
  Enable(ui, kCmdSelectQuickMaskOn, doc && doc->IsExclusionModeOff());
  Enable(ui, kCmdSelectExclusionOn, doc && doc->CanUseSelectionLayers() == 1);
  Enable(ui, kCmdLayerMerge, a.GetCount() >= 2 && All(a, [](const PKLayer* l) { return Is(l, kColMerges); }));
  // Opening and resizing are refused as soon as one selected panel already has a frame window, or
  // when the view's cursorKind is not 0.
  const bool panels = view.cursorKind == 0 && All(s, [&](const PKLayer* l) {
    return l->GetTypeCode() == kLayerPanel && !PKPageDocument::FindFrameWindow(doc, l, 0);
  });
  Enable(ui, kCmdLayerFrameOpen, panels);
  Enable(ui, kCmdLayerFrameResize, panels);
  Enable(ui, kCmdLayerColorize,
         All(s, [](const PKLayer* l) { return l->IsColorDisplayCapable() || l->IsAttachedRuler(); }));
  // The mark shows the current layer's colour mode, whereas enabling looks at all selected layers.
  // The lock item below is split in the same way.
  Check(ui, kCmdLayerColorize, current && current->GetColorMode());
  Enable(ui, kCmdLayerLock, All(s, [](const PKLayer* l) { return l->IsLockable(); }));
  Check(ui, kCmdLayerLock, current && current->IsLocked());

  bool mergeDown = false;
  if (a.GetCount() == 1 && current && array && Is(current, kColMerges)) {
    const int index = array->IndexOf(current);
    // Walks down to the nearest layer of the same folder depth, which alone decides. Example: the
    // current layer at index 5 has depth 1, index 4 has depth 2 and is skipped, index 3 has depth
    // 1 and is compared. Index 0 is not considered, so a layer at index 1 has nothing to merge
    // into.
    for (int i = index - 1; i >= 1; --i) {
      const PKLayer* below = array->GetLayer(i);
      if (below->GetFolderDepth() != current->GetFolderDepth()) continue;
      // Both layers must have the same base kind and neither may be a retired ruler. The break
      // that follows keeps a layer further down from being taken when this one does not fit.
      mergeDown = below->GetBaseKind() == current->GetBaseKind() && !Is(below, kColRetiredRuler) &&
                  !Is(current, kColRetiredRuler);
      break;
    }
  }
  Enable(ui, kCmdLayerMergeLower, mergeDown);
}

void PKPageWindow::UpdateRulerMenuState(PKCmdUI* ui, int) {
  ApplyRules(ui, kGroupRuler, *this);
  const PKLayerArray* array = view.GetLayerArray();
  PKLayer* current = view.GetCurrentLayer();
  // Hidden rulers count as well here, since visibleOnly is false; registering a balloon template
  // passes true.
  const bool rulerObject = HasSelectedRulerObject(array, current, false);
  Enable(ui, kCmdRulerCut, rulerObject);
  Enable(ui, kCmdRulerCopy, rulerObject);
  // Rulers on the clipboard are not enough: there must also be a layer that can receive them from
  // the current position.
  const bool paste = Host()->GetRulerClipboardCount() > 0 && pkFindRulerPasteTarget(array, current);
  Enable(ui, kCmdRulerPaste, paste);
  const bool newRuler = pkFindNewRulerTarget(array, current) != nullptr;
  for (unsigned id : {kCmdRulerCreateVanish, kCmdRulerCreateConcentrate, kCmdRulerCreateParallel})
    Enable(ui, id, newRuler);
  Enable(ui, kCmdRulerRenderFrameLine, current && current->GetTypeCode() == kLayerFrameLine);
  if (PKPageDocument* doc = GetPageDocument()) {
    // The document's own ruler commands are called with 1 for their answer alone. This runs on a
    // mere state request, so a call that edited the page here would change it just by the menu
    // being shown.
    Enable(ui, kCmdRulerDeleteRulerPoint, doc->RulerDeletePoint(1));
    Enable(ui, kCmdRulerInsertRulerPoint, doc->RulerInsertPoint(1));
    Enable(ui, kCmdRulerAlignVert, doc->RulerVertical(1));
    Enable(ui, kCmdRulerAlignHorz, doc->RulerHorizontal(1));
    Enable(ui, kCmdRulerAlignSide, doc->RulerAlignEdge(1));
    Enable(ui, kCmdRulerAlignParallel, doc->RulerAlignParallel(1));
    Enable(ui, kCmdRulerDrawLine, doc->RulerDrawLine(1));
  } else {
    // Without a document these items are greyed explicitly, since they would otherwise keep
    // whatever the rules gave them.
    for (unsigned id : {kCmdRulerDeleteRulerPoint, kCmdRulerInsertRulerPoint, kCmdRulerAlignVert, kCmdRulerAlignHorz,
                        kCmdRulerAlignSide, kCmdRulerAlignParallel, kCmdRulerDrawLine})
      Enable(ui, id, false);
  }
  Enable(ui, kCmdViewRulerManipulator, IsRulerManipulatorUsable());
  Check(ui, kCmdViewRulerManipulator, view.display.rulerManipulator);
  // The snap-to-rulers switch sits in this menu too, not only in the view's.
  Check(ui, kCmdViewSnapRuler, view.snapToRuler);
}

void PKPageWindow::UpdateFilterMenuState(PKCmdUI* ui) {
  ApplyRules(ui, kGroupFilter, *this);
  const PKLayer* c = view.GetCurrentLayer();
  // False for a null layer, so the expressions below that read c after testing usable, or shd,
  // which includes it, do not touch a null pointer.
  const bool usable = c && c->IsDrawable() && !c->IsLocked();
  const bool shd = usable && IsRaster(c);
  for (unsigned id : {kCmdFilterConcentrateLine, kCmdFilterVanishingPoint, kCmdFilterStreamLine})
    Enable(ui, id, usable && Is(c, kColEffectLines));
  Enable(ui, kCmdFilterSHD, shd);
  Enable(ui, kCmdFilter2DRX, c && c->GetTypeCode() == kLayerRasterV3 && BitsOf(c) == 8);
  const bool distort = c && (c->GetTypeCode() == kLayerRaster || (c->GetTypeCode() == kLayerRasterV3 && usable));
  for (unsigned id : {kCmdFilterPolarcd, kCmdFilterSimpleWave, kCmdFilterSpiral, kCmdFilterZigzag, kCmdFilterWaveform})
    Enable(ui, id, distort);
  // The line filters take vector layers in addition to the plain rasters that shd covers.
  const bool lines = shd || (usable && c->GetTypeCode() == kLayerVector);
  for (unsigned id : {kCmdFilterModifyLine, kCmdFilterLineValume, kCmdFilterDust}) Enable(ui, id, lines);
  const int plugIns = Host()->GetFilterPlugInCount();
  // Plug-in filters occupy consecutive ids from kCmdFirstFilterPlugIn: with three of them, offsets
  // 0, 1 and 2 are set. They share the condition of the SHD filter.
  for (int i = 0; i < plugIns; ++i) Enable(ui, kCmdFirstFilterPlugIn + i, shd);
  for (unsigned id : {kCmdFilterContrast, kCmdFilterToneCurve, kCmdFilterLevel, kCmdFilterThreshold, kCmdFilterCloud})
    Enable(ui, id, usable && BitsOf(c) == 8);
  // A raster needs more than one bit, a tone layer exactly eight. A 2-bit raster can thus be
  // inverted, a 2-bit tone layer cannot.
  Enable(ui, kCmdFilterInvert,
         usable && ((IsRaster(c) && BitsOf(c) > 1) || (c->GetTypeCode() == kLayerTone && BitsOf(c) == 8)));
  // Asks for visible and unlocked directly instead of using usable. A raster may have any depth, a
  // tone layer must have 8 bits.
  const bool blur = c && c->IsVisible() && !c->IsLocked() &&
                    (IsRaster(c) || (c->GetTypeCode() == kLayerTone && BitsOf(c) == 8));
  for (unsigned id : {kCmdFilterSharpOff, kCmdFilterSharpOffForce, kCmdFilterGaussBlur}) Enable(ui, id, blur);
  // Narrower than blur, as it demands 8 bits of every kind of layer: on a visible, unlocked 1-bit
  // raster blur is enabled and sharpen and posterize are grey.
  const bool sharpen = c && c->IsVisible() && !c->IsLocked() &&
                       Is(c, kColGreyFilters) && BitsOf(c) == 8;
  // The loop after this has to stay last, because it greys items that the calls above may just
  // have enabled.
  for (unsigned id : {kCmdFilterSharp, kCmdFilterSharpForce, kCmdFilterPosterize}) Enable(ui, id, sharpen);
  // A filter the page window would run through a command that has no class
  // yet stays grey whatever its layer.
  for (const pkcmd::Row& row : pkcmd::kRows)
    if (row.group == kGroupFilter && row.runs == pkcmd::kRunsPage && row.made == pkcmd::kMadeNone && row.id)
      Enable(ui, static_cast<unsigned>(row.id), false);
}

}  // namespace PKTOOL
