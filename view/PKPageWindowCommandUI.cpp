// Command states of the page window's menus and popups: which items are
// enabled, checked or get a new text, from the view's display state, the
// page's modes and layers, the clipboards and the undo manager. Items not
// mentioned keep what the command-state object gave them.
#include <initializer_list>

#include "KxString.h"
#include "PKAppHost.h"
#include "KxTArray.h"
#include "PKCmdUI.h"
#include "PKDoItem.h"
#include "PKDoMng.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKSelectArea.h"
#include "PKViewStrings.h"

namespace PKTOOL {

namespace {

// Menu groups of the command-state requests.
enum : int {
  kGroupFile = 1,
  kGroupEdit = 2,
  kGroupView = 4,
  kGroupSelect = 8,
  kGroupLayer = 16,
  kGroupRuler = 32,
  kGroupFilter = 64,
  kGroupWindow = 512,
  kGroupViewPopupA = 4096,
  kGroupViewPopup = 8192,
  kGroupEditPopup = 0x4000,
};

PKPageWindowHost* Host() { return pkGetPageWindowHost(); }

void Enable(PKCmdUI* ui, unsigned id, bool on) { ui->Enable(id, 1, on ? 1 : 0); }
void Check(PKCmdUI* ui, unsigned id, bool on) { ui->Check(id, 1, on ? 1 : 0); }

bool TypeIn(const PKLayer* layer, std::initializer_list<uint32_t> types) {
  const uint32_t t = layer->GetTypeCode();
  for (uint32_t x : types)
    if (t == x) return true;
  return false;
}

bool Is3DRuler(const PKLayer* l) { return TypeIn(l, {kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel}); }
bool IsRulerLike(const PKLayer* l) { return TypeIn(l, {kLayerRuler, kLayerFrameLine, kLayer3DRuler}); }
bool IsRaster(const PKLayer* l) { return TypeIn(l, {kLayerRaster, kLayerRasterV3}); }

KxTArray<PKLayer*> Selected(const PKLayerArray* array, int inherited) {
  KxTArray<PKLayer*> out;
  if (array) array->CollectSelectedLayers(out, 0, 0, inherited);
  return out;
}

template <typename F>
bool All(const KxTArray<PKLayer*>& layers, F&& f) {
  for (int i = 0; i < layers.GetCount(); ++i)
    if (!f(layers[i])) return false;
  return true;
}

bool VisibleOrAttached(const PKLayer* l) { return l->IsVisible() || l->IsAttachedRuler(); }
bool UsableOrAttached(const PKLayer* l) {
  return (l->IsVisible() && !l->IsLockedEffective()) || l->IsAttachedRuler();
}

int HasSelectedRulerObject(const PKLayerArray* array, PKLayer* current, bool visibleOnly) {
  if (!array || !current) return 0;
  KxTArray<PKLayer*> rulers;
  array->CollectRulerLayersOf(rulers, current);
  for (int i = 0; i < rulers.GetCount(); ++i) {
    if (visibleOnly && !rulers[i]->IsVisible()) continue;
    if (!IsRulerLike(rulers[i]) && rulers[i]->GetBaseKind() != kLayerRuler) continue;
    auto* ruler = static_cast<PKRulerLayer*>(rulers[i]);
    for (int j = 0; j < ruler->CountRulerObjects(); ++j)
      if (ruler->GetRulerObject(j)->IsSelected()) return 1;
  }
  return 0;
}

int HasVisibleSelectionLayer(const PKLayerArray* array) {
  if (!array) return 0;
  for (int i = array->First(); i < array->GetCount(); ++i) {
    const PKLayer* l = array->GetLayer(i);
    if (l->GetTypeCode() == kLayerSelectArea && l->IsVisible()) return 1;
  }
  return 0;
}

bool HoldsTextLayer(const PKLayer* group) {
  const PKLayerArray* children = group->GetChildArray();
  if (!children) return false;
  for (int i = 0; i < children->GetCount(); ++i)
    if (children->GetLayer(i)->GetTypeCode() == kLayerText) return true;
  return false;
}

int BitsOf(const PKLayer* l) { return l ? l->GetBitDepth() : 0; }

}  // namespace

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
        UpdateEditMenuState(ui, group);
        UpdateSelectMenuState(ui, group);
      }
      break;
    case kGroupView:
    case kGroupViewPopupA:
    case kGroupViewPopup:
      if (enabled) UpdateViewMenuState(ui, group);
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
  for (unsigned id : {30005u, 30105u, 30150u, 30151u, 30011u, 30012u}) Enable(ui, id, true);
  ui->Enable(15, 0, 1);
  for (unsigned id : {30100u, 32870u, 30152u, 30153u}) Enable(ui, id, false);
  Enable(ui, 30006, view.CountSelectedLayers(0) > 0);
  const bool quickMask = doc && doc->IsQuickMaskMode();
  for (unsigned id : {30008u, 30009u, 30101u, 30102u, 30103u, 30104u, 847u}) Enable(ui, id, !quickMask);
  Enable(ui, 30154, view.openedFrame == nullptr);
}

void PKPageWindow::UpdateWindowMenuState(PKCmdUI* ui) {
  const double zoom = view.GetZoomScale();
  Enable(ui, 39000, pkGetAppHost()->IsEnabled() != 0);
  Enable(ui, 39001, zoom < view.maxZoom);
  Enable(ui, 39002, zoom > view.minZoom);
  for (unsigned id : {39003u, 39004u, 39005u}) Enable(ui, id, true);
}

void PKPageWindow::UpdateViewMenuState(PKCmdUI* ui, int group) {
  PKPageDocument* doc = GetPageDocument();
  const bool frame = view.openedFrame != nullptr;
  Enable(ui, 32005, frame);
  Enable(ui, 32006, frame);
  Enable(ui, 32009, doc && doc->HasInfoTextAorD());
  Enable(ui, 32011, doc && doc->HasPageNumberText());
  Enable(ui, 32010, doc && doc->HasPageSequenceText());
  Check(ui, 32001, view.showRulers);
  Check(ui, 32002, view.showGridArea);
  Check(ui, 32003, view.showTextArea);
  Check(ui, 32009, view.showWorkInfo);
  Check(ui, 32010, view.showPageSerial);
  Check(ui, 32011, view.showPageNumber);
  Check(ui, 32004, view.showTransparent);
  Check(ui, 32005, view.pageDisplayFlag2);
  Check(ui, 32006, view.pageDisplayFlag1);
  Check(ui, 32100, IsLayerKindShown(doc, kLayerTombow));
  Check(ui, 32102, IsLayerKindShown(doc, kLayerGuide));
  Check(ui, 32101, IsLayerKindShown(doc, kLayerGrid));
  Check(ui, 32007, view.snap);
  Check(ui, 32150, view.snapToRuler);
  Check(ui, 32151, view.GetVanishRuler());
  Check(ui, 32152, view.GetConcentrateRuler());
  Check(ui, 32153, view.GetParallelRuler());
  Check(ui, 32154, view.snapToGuides);
  Check(ui, 32155, view.snapToGrid);
  Check(ui, 32008, view.showRulerManipulator);
  const int angle = view.GetRotationAngle();
  Check(ui, 32050, angle == 0 && !view.mirrorH && !view.mirrorV);
  Check(ui, 32051, angle == 90);
  Check(ui, 32052, angle == 180);
  Check(ui, 32053, angle == 270);
  Check(ui, 32054, view.mirrorH);
  Check(ui, 32055, view.mirrorV);
  Enable(ui, 32008, IsRulerManipulatorUsable());
  if (group == kGroupView)
    ui->Enable(2, 0, 1);
  else
    ui->Enable(8, 0, 1);
}

void PKPageWindow::UpdateEditMenuState(PKCmdUI* ui, int group) {
  PKPageDocument* doc = GetPageDocument();
  PKDoMng* undo = doc ? doc->GetUndoManager() : nullptr;
  KxString text, format;
  auto undoText = [&](unsigned id, PKDoItem* newest, uint32_t withName, uint32_t none) {
    if (newest) {
      LoadViewString(format, withName);
      text.Format(format.GetStr(), newest->GetName().GetStr());
    } else {
      LoadViewString(text, none);
    }
    ui->SetText(id, 1, text.GetStr());
    Enable(ui, id, newest != nullptr);
  };
  undoText(31000, undo && undo->GetUndoCount() > 0 ? undo->GetNewestUndo() : nullptr, 10007, 10005);
  undoText(31001, undo && undo->GetRedoCount() > 0 ? undo->GetNewestRedo() : nullptr, 10008, 10006);

  const PKLayerArray* array = view.GetLayerArray();
  const KxTArray<PKLayer*> s = Selected(array, 1);
  const bool selection = view.HasSelection() != 0;
  const bool quickMask = doc && doc->IsQuickMaskMode();
  PKLayer* current = view.GetCurrentLayer();

  // Copy.
  const bool copyObjects = All(s, [](const PKLayer* l) {
    return VisibleOrAttached(l) &&
           (TypeIn(l, {kLayerText, kLayerGuide, kLayerTemplate}) || l->IsGroupLayer() || l->IsRulerLayer());
  });
  const bool copyPixels =
      selection && All(s, [](const PKLayer* l) { return VisibleOrAttached(l) && !TypeIn(l, {kLayerTombow, kLayerGrid}); });
  Enable(ui, 31003, copyObjects || copyPixels);

  // Cut and clear.
  const bool cut = selection && s.GetCount() > 0 && All(s, [](const PKLayer* l) {
    if (TypeIn(l, {kLayerGuide, kLayerTombow, kLayerGrid, kLayerTemplate, kLayerText}) || l->IsGroupLayer() || Is3DRuler(l))
      return false;
    if (IsRulerLike(l) && l->GetRoleKind() == kLayerRuler) return false;
    if (!UsableOrAttached(l)) return false;
    return !l->IsAttachedRuler() || l->GetInheritedSelected();
  });
  Enable(ui, 31002, cut);
  Enable(ui, 31006, cut);

  // Paste.
  const int clip = Host()->GetClipboardCount();
  Enable(ui, 31004, clip > 0 && !quickMask);
  Enable(ui, 31005, clip > 0 && !quickMask && Host()->ClipboardHoldsOnly2BitRasters());

  // Fill and stroke.
  auto fillable = [&](bool vectorToo) {
    if (!selection) return false;
    int n = 0;
    for (int i = 0; i < s.GetCount(); ++i) {
      const PKLayer* l = s[i];
      if (l->IsAttachedRuler()) continue;
      if (!l->IsVisible() || l->IsLockedEffective()) return false;
      const bool typeOk = TypeIn(l, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerMask, kLayerReverse, kLayerSelectArea}) ||
                          (vectorToo && l->GetTypeCode() == kLayerVector);
      if (!typeOk) return false;
      ++n;
    }
    return n > 0;
  };
  Enable(ui, 31007, fillable(false));
  Enable(ui, 32875, fillable(false));
  Enable(ui, 32869, fillable(true));

  // Move and transform.
  const bool transform = All(s, [&](const PKLayer* l) {
    const bool typeOk = TypeIn(l, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerFolder, kLayerMask,
                                   kLayerReverse, kLayerSelectArea}) ||
                        (IsRulerLike(l) && l->GetRoleKind() != kLayerRuler);
    if (!typeOk || !UsableOrAttached(l)) return false;
    if (l->IsAttachedRuler() && array) {
      const PKLayer* owner = array->GetParentFolder(l);
      if (owner && !owner->IsSelected() && !owner->IsSelectedEffective()) return false;
    }
    return true;
  });
  for (unsigned id = 31050; id <= 31056; ++id) Enable(ui, id, transform);
  ui->Enable(group == kGroupEditPopup ? 31 : 13, 0, transform ? 1 : 0);

  // Registration.
  bool tone = false;
  if (array && array->CountSelected(0) == 1)
    for (int i = array->First(); i < array->GetCount(); ++i) {
      const PKLayer* l = array->GetLayer(i);
      if (l->GetBaseKind() == kLayerRaster && IsRaster(l) && l->IsSelected() && l->IsVisible()) tone = true;
    }
  Enable(ui, 31008, tone);
  Enable(ui, 880, current && IsRaster(current) && current->IsVisible());
  Enable(ui, 31009, HasSelectedRulerObject(array, current, true) ||
                        (current && current->GetTypeCode() == kLayerTextGroup && array && array->CountSelected(0) == 1 &&
                         !HoldsTextLayer(current)));

  Enable(ui, 31010, doc && doc->GetSpreadSide(1));
  Enable(ui, 31011, doc && doc->GetSpreadSide(0));
}

void PKPageWindow::UpdateSelectMenuState(PKCmdUI* ui, int) {
  PKPageDocument* doc = GetPageDocument();
  const PKLayerArray* array = view.GetLayerArray();
  const bool selection = view.HasSelection() != 0;
  const bool quickMask = doc && doc->IsQuickMaskMode();
  PKLayer* current = view.GetCurrentLayer();
  for (unsigned id : {33001u, 33002u, 33003u, 33004u, 33006u}) Enable(ui, id, selection);
  Enable(ui, 810, selection && !view.openedFrame && current && IsRaster(current) && current->IsVisible() && array &&
                      array->CountSelected(0) == 1);
  const bool selectionLayer = HasVisibleSelectionLayer(array) && !quickMask;
  for (unsigned id : {33007u, 33008u, 33009u}) Enable(ui, id, selectionLayer);
  Enable(ui, 875, doc && doc->IsExclusionModeOff());
  Check(ui, 875, quickMask);
  Enable(ui, 877, doc && doc->CanUseSelectionLayers() == 1);
  Check(ui, 877, doc && doc->IsExclusionMode());
  const KxTArray<PKLayer*> s = Selected(array, 1);
  Enable(ui, 33005, All(s, [](const PKLayer* l) {
           return l->IsAttachedRuler() ||
                  (l->IsVisible() && TypeIn(l, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerMask, kLayerReverse, kLayerSelectArea}));
         }));
  const int mode = Host()->GetVectorSelectionMode();
  for (int i = 0; i < 3; ++i) {
    Enable(ui, 33010 + i, pkGetAppHost()->IsEnabled() != 0);
    Check(ui, 33010 + i, mode == i);
  }
}

void PKPageWindow::UpdateLayerMenuState(PKCmdUI* ui, int) {
  PKPageDocument* doc = GetPageDocument();
  const bool quickMask = doc && doc->IsQuickMaskMode();
  Check(ui, 875, quickMask);
  Check(ui, 877, doc && doc->IsExclusionMode());
  if (quickMask) {
    for (unsigned id = 34000; id <= 34011; ++id) Enable(ui, id, false);
    for (unsigned id : {821u, 35053u, 810u, 33006u, 33007u, 33008u, 33009u, 877u}) Enable(ui, id, false);
    return;
  }
  const PKLayerArray* array = view.GetLayerArray();
  const KxTArray<PKLayer*> s = Selected(array, 1);
  const KxTArray<PKLayer*> a = Selected(array, 0);
  PKLayer* current = view.GetCurrentLayer();
  const bool selection = view.HasSelection() != 0;

  Enable(ui, 34001, All(s, [](const PKLayer* l) { return !TypeIn(l, {kLayerTombow, kLayerGrid, kLayerMask}); }));
  Enable(ui, 34002, All(s, [](const PKLayer* l) { return !TypeIn(l, {kLayerTombow, kLayerGrid}); }));
  Enable(ui, 34003, All(s, [](const PKLayer* l) { return l->GetBaseKind() == kLayerRaster || l->IsAttachedRuler(); }) &&
                        !All(s, [](const PKLayer* l) { return l->IsAttachedRuler(); }));
  Enable(ui, 34004, All(s, [](const PKLayer* l) { return l->IsGroupLayer(); }));
  auto rasterisable = [&](uint32_t type) {
    return s.GetCount() <= 1 && All(s, [&](const PKLayer* l) {
             return l->GetTypeCode() == type && !l->IsLocked() && l->IsVisible();
           });
  };
  Enable(ui, 821, rasterisable(kLayerText));
  Enable(ui, 35053, rasterisable(kLayerFrameLine));
  Enable(ui, 34005, a.GetCount() <= 1 && All(a, [](const PKLayer* l) {
                      return TypeIn(l, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerText, kLayerGroup, kLayerPanel,
                                        kLayerTextGroup, kLayerRuler, kLayerFrameLine, kLayer3DRuler, kLayerVector,
                                        kLayerMask, kLayerReverse});
                    }));
  Enable(ui, 33006, selection && doc && !doc->IsExclusionMode());
  Enable(ui, 810, selection && !view.openedFrame && current && IsRaster(current) && current->IsVisible() && array &&
                      array->CountSelected(0) == 1);
  for (unsigned id : {33007u, 33008u, 33009u}) Enable(ui, id, HasVisibleSelectionLayer(array));
  Enable(ui, 875, doc && doc->IsExclusionModeOff());
  Enable(ui, 877, doc && doc->CanUseSelectionLayers() == 1);
  Enable(ui, 34006, a.GetCount() >= 2 && All(a, [](const PKLayer* l) {
                      return TypeIn(l, {kLayerRaster, kLayerRasterV3, kLayerReverse, kLayerTone, kLayerText, kLayerGroup,
                                        kLayerPanel, kLayerTextGroup, kLayerSelectArea, kLayerGuide, kLayerRuler,
                                        kLayerFrameLine, kLayer3DRuler, kLayerVector});
                    }));
  const bool panels = view.cursorKind == 0 && All(s, [&](const PKLayer* l) {
    return l->GetTypeCode() == kLayerPanel && !PKPageDocument::FindFrameWindow(doc, l, 0);
  });
  Enable(ui, 34008, panels);
  Enable(ui, 34009, panels);
  Enable(ui, 34010, All(s, [](const PKLayer* l) { return l->IsColorDisplayCapable() || l->IsAttachedRuler(); }));
  Check(ui, 34010, current && current->GetColorMode());
  Enable(ui, 34011, All(s, [](const PKLayer* l) { return l->IsLockable(); }));
  Check(ui, 34011, current && current->IsLocked());

  bool mergeDown = false;
  if (a.GetCount() == 1 && current && array &&
      TypeIn(current, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerGuide, kLayerText, kLayerGroup,
                       kLayerPanel, kLayerTextGroup, kLayerSelectArea, kLayerReverse, kLayerFrameLine, kLayerRuler,
                       kLayer3DRuler})) {
    const int index = array->IndexOf(current);
    for (int i = index - 1; i >= 1; --i) {
      const PKLayer* below = array->GetLayer(i);
      if (below->GetFolderDepth() != current->GetFolderDepth()) continue;
      mergeDown = below->GetBaseKind() == current->GetBaseKind() && !Is3DRuler(below) && !Is3DRuler(current);
      break;
    }
  }
  Enable(ui, 34007, mergeDown);
}

void PKPageWindow::UpdateRulerMenuState(PKCmdUI* ui, int) {
  const PKLayerArray* array = view.GetLayerArray();
  PKLayer* current = view.GetCurrentLayer();
  const bool rulerObject = HasSelectedRulerObject(array, current, false);
  Enable(ui, 35007, rulerObject);
  Enable(ui, 35008, rulerObject);
  bool paste = false;
  if (Host()->GetRulerClipboardCount() > 0 && current) {
    auto usableRuler = [](const PKLayer* l) {
      return l->GetBaseKind() == kLayerRuler && l->IsVisible() && !l->IsLocked();
    };
    if (usableRuler(current)) {
      paste = true;
    } else if (current->CanHoldRulers() && array) {
      KxTArray<PKLayer*> attached;
      array->CollectRulerLayersOf(attached, current);
      paste = attached.GetCount() > 0 && usableRuler(attached[0]);
    }
  }
  Enable(ui, 35009, paste);
  for (unsigned id : {35050u, 35051u, 35052u, 35054u, 35055u}) Enable(ui, id, true);
  Enable(ui, 35053, current && current->GetTypeCode() == kLayerFrameLine);
  Enable(ui, 32008, IsRulerManipulatorUsable());
  Check(ui, 32008, view.showRulerManipulator);
}

void PKPageWindow::UpdateFilterMenuState(PKCmdUI* ui) {
  PKPageDocument* doc = GetPageDocument();
  const PKLayer* c = view.GetCurrentLayer();
  const bool usable = c && c->IsDrawable() && !c->IsLocked();
  const bool shd = usable && IsRaster(c);
  for (unsigned id : {36000u, 36001u, 36002u})
    Enable(ui, id, usable && TypeIn(c, {kLayerRaster, kLayerTone, kLayerRasterV3, kLayerReverse}));
  Enable(ui, 36011, shd);
  Enable(ui, 36012, c && c->GetTypeCode() == kLayerRasterV3 && BitsOf(c) == 8);
  const bool distort = c && (c->GetTypeCode() == kLayerRaster || (c->GetTypeCode() == kLayerRasterV3 && usable));
  for (unsigned id : {32849u, 32850u, 32851u, 32852u, 32909u}) Enable(ui, id, distort);
  const bool lines = shd || (usable && c->GetTypeCode() == kLayerVector);
  for (unsigned id : {32871u, 32872u, 36008u}) Enable(ui, id, lines);
  Enable(ui, 36004, !(doc && doc->IsQuickMaskMode()));
  const int plugIns = Host()->GetFilterPlugInCount();
  for (int i = 0; i < plugIns; ++i) Enable(ui, 27000 + i, shd);
  for (unsigned id : {36005u, 36006u, 36009u, 36007u, 36013u}) Enable(ui, id, usable && BitsOf(c) == 8);
  Enable(ui, 36003, usable && ((IsRaster(c) && BitsOf(c) > 1) || (c->GetTypeCode() == kLayerTone && BitsOf(c) == 8)));
  const bool blur = c && c->IsVisible() && !c->IsLocked() &&
                    (IsRaster(c) || (c->GetTypeCode() == kLayerTone && BitsOf(c) == 8));
  for (unsigned id : {841u, 842u, 843u}) Enable(ui, id, blur);
  const bool sharpen = c && c->IsVisible() && !c->IsLocked() &&
                       TypeIn(c, {kLayerRaster, kLayerRasterV3, kLayerTone}) && BitsOf(c) == 8;
  for (unsigned id : {844u, 845u, 846u}) Enable(ui, id, sharpen);
}

}  // namespace PKTOOL
