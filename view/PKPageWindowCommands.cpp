// The page window's menu commands: menu ids that run a command object
// through the command administration, the view operations it performs
// itself, its two context menus and the blur and sharpen operations on the
// current layer.
#include <algorithm>
#include <cstring>
#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKCaughtException.h"
#include "PKCmdUI.h"
#include "PKCommandTable.h"
#include "PKDoItem.h"
#include "PKBitmapLayer.h"
#include "PKBitmapLayerBackup.h"
#include "PKFilter.h"
#include "PKLayerKindTable.h"
#include "PKUndoManager.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKMenuCmdUI.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "PKRulerLayer.h"
#include "PKSelectArea.h"
#include "PKTool.h"
#include "PKDocumentStrings.h"
#include "PKViewStrings.h"
#include "kxwWindowState.h"
#include "win32/resources.h"
#include "win32/user_menu.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

PKPageWindowHost* Host() { return pkGetPageWindowHost(); }

using ImagePtr = std::shared_ptr<KxVOffscreen>;

ImagePtr CopyImage(KxVOffscreen* image) {
  return ImagePtr(image->CreateAndCopyAll(), [](KxVOffscreen* o) { KxVOffscreen::DeleteOffscreen(o); });
}

// The page's copy of the layer takes its pixels again after a recorded
// change, so that the next filter starts from them.
void FollowBackup(PKPageDocument* doc, PKLayer* layer) {
  PKBitmapLayerBackup* backup = doc->GetLayerBackup();
  if (backup && backup->GetLayerId() == layer->GetId() && layer->GetImage())
    backup->UpdateRect(layer, 0, 0, layer->GetImage()->GetWidth(), layer->GetImage()->GetHeight());
}

// The whole image of a raster layer before and after a filter, put back by
// layer id in the page's active layer array. The images are shared so that
// the caller can still roll the layer back when the undo manager refuses
// (and deletes) the item.
class LayerImageItem : public PKDoItem {
public:
  LayerImageItem(PKPageDocument* doc, PKLayer* layer, ImagePtr before, ImagePtr after)
      : PKDoItem(kKind), m_doc(doc), m_layerId(layer->GetId()), m_before(std::move(before)), m_after(std::move(after)) {}
  int Undo(PKEditContext*) override { return Put(m_before.get()); }
  int Redo(PKEditContext*) override { return Put(m_after.get()); }
  uint64_t GetUsedMemory(int residentOnly) const override {
    return m_before->GetUsedMemory(residentOnly) + m_after->GetUsedMemory(residentOnly);
  }

private:
  static constexpr int32_t kKind = 2;
  int Put(KxVOffscreen* image) {
    PKLayer* layer = m_doc ? m_doc->GetActiveLayerArray()->FindById(m_layerId) : nullptr;
    if (!layer || !layer->GetImage()) return 0;
    layer->GetImage()->CopyAll(image);
    layer->MarkModified();
    // The page's copy of the layer follows (the next filter starts from
    // these pixels) and the page shows them.
    FollowBackup(m_doc, layer);
    pkGetPageServices()->UpdatePageViews(m_doc, PageViewUpdate::Invalidate);
    return 1;
  }
  PKPageDocument* m_doc;
  int32_t m_layerId;
  ImagePtr m_before, m_after;
};

}  // namespace

int PKPageWindow::HasLayerKind(const PKPageDocument* doc, uint32_t type) {
  if (!doc) return 0;
  const PKLayerArray& layers = doc->GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i)
    if (layers.GetLayer(i)->GetTypeCode() == type) return 1;
  return 0;
}

// The crop marks, grid or guides of the page are shown when one of their
// layers is visible; the toggle shows or hides all of them.
int PKPageWindow::IsLayerKindShown(const PKPageDocument* doc, uint32_t type) {
  if (!doc) return 0;
  const PKLayerArray& layers = doc->GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i)
    if (layers.GetLayer(i)->GetTypeCode() == type && layers.GetLayer(i)->IsVisible()) return 1;
  return 0;
}

namespace {

void ToggleLayersShown(PKPageDocument* doc, uint32_t type) {
  if (!doc) return;
  const int show = !PKPageWindow::IsLayerKindShown(doc, type);
  PKLayerArray& layers = doc->GetLayers();
  // A layer keeps whether it shows in its own file: the save must write it.
  for (int i = layers.First(); i < layers.GetCount(); ++i)
    if (PKLayer* layer = layers.GetLayer(i); layer->GetTypeCode() == type) {
      layer->SetVisible(show);
      layer->MarkModified();
    }
  pkGetPageServices()->UpdatePageViews(
      doc, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

}  // namespace

int32_t PKPageWindow::MenuIdToCommand(int32_t menuId) { return pkcmd::NumberRunBy(menuId, pkcmd::kRunsPage); }

int PKPageWindow::ExecuteCommand(int32_t number, int32_t value, PKLPIModule* module) {
  PKPageWindowHost* h = Host();
  if (view.selectionTransform != 0 && (h->MayRunWhileBusy(number) & 1) == 0) return 0;
  PKPageCommandRequest request;
  PKPageDocument* doc = GetPageDocument();
  request.document = doc;
  request.window = this;
  PKTool* tool = h->GetActiveTool();
  request.toolKind = tool ? tool->kind : 0;
  request.value = value;
  request.layer = doc ? doc->GetCurrentLayer() : nullptr;
  request.undoManager = doc ? doc->GetUndoManager() : nullptr;
  request.module = module;
  return h->ExecuteCommand(request, number);
}

int PKPageWindow::OnCommand(int menuId) {
  PKPageWindowHost* h = Host();
  if (PKPageDocument* top = GetActivePageDocument())
    if (PKUndoManager* undo = top->GetUndoManager()) undo->FinishPendingDraw(1);
  PKPageDocument* doc = GetPageDocument();
  int handled = 1;
  // The mode items switch the mode on or off by its state.
  if (menuId == kCmdSelectQuickMaskOn) {
    ExecuteCommand(pkcmd::NumberOf(doc && doc->IsQuickMaskMode() ? kCmdSelectQuickMaskOff : kCmdSelectQuickMaskOn), 0,
                   nullptr);
  } else if (menuId == kCmdSelectExclusionOn) {
    ExecuteCommand(pkcmd::NumberOf(doc && doc->IsExclusionMode() ? kCmdSelectExclusionOff : kCmdSelectExclusionOn), 0,
                   nullptr);
  } else if (int32_t number = MenuIdToCommand(menuId)) {
    ExecuteCommand(number, 0, nullptr);
  } else if (menuId >= kCmdFirstFilterPlugIn && menuId < kCmdFirstFilterPlugIn + h->GetFilterPlugInCount()) {
    int32_t kindWord = 0;
    PKLPIModule* module = h->FindFilterModule(menuId, &kindWord);
    // The screen-tone plug-in's kind word is its command's number.
    ExecuteCommand(kindWord == kNumFilterScreenTone ? kNumFilterScreenTone : kNumFilterPlugIn, 0, module);
  } else {
    handled = HandleViewCommand(menuId);
  }
  UpdateBar();
  return handled;
}

int PKPageWindow::HandleViewCommand(int32_t menuId) {
  PKPageDocument* doc = GetPageDocument();
  PKPageWindowHost* h = Host();
  switch (menuId) {
    case kCmdFilePrintDetailsSetting:
      h->PrintPage(doc);
      return 1;
    case kCmdViewFinishPrint:
      return 1;
    case kCmdViewRuler:
      view.SetShowRulers(!view.display.rulers);
      return 1;
    case kCmdViewFrameArea:
      view.SetShowGridArea(!view.display.gridArea);
      view.Update(0, 1);
      return 1;
    case kCmdViewTextArea:
      view.SetShowTextArea(!view.display.textArea);
      view.Update(0, 1);
      return 1;
    case kCmdViewStoryName:
      view.SetShowWorkInfo(!view.display.workInfo);
      view.Update(1, 1);
      return 1;
    case kCmdViewPageNumber:
      view.SetShowPageSerial(!view.display.pageSerial);
      view.Update(1, 1);
      return 1;
    case kCmdViewNombre:
      view.SetShowPageNumber(!view.display.pageNumber);
      view.Update(1, 1);
      return 1;
    case kCmdViewTransmitArea:
      view.SetShowTransparent(!view.display.transparent);
      return 1;
    case kCmdViewOtherLayer:
      if (view.openedFrame) view.SetShowPageImage(!view.pageDisplayFlag2);
      return 1;
    case kCmdViewOutside:
      if (view.openedFrame) view.SetWholePageDisplay(!view.pageDisplayFlag1, 1);
      return 1;
    case kCmdViewSnap:
      view.snap = !view.snap;
      return 1;
    case kCmdViewRulerManipulator:
      view.SetShowRulerManipulator(!view.display.rulerManipulator);
      return 1;
    case kCmdViewNormal:
      view.SetRotation(-1, 0, 0, 0);
      return 1;
    case kCmdViewRotate90:
    case kCmdViewRotate180:
    case kCmdViewRotate270:
      view.SetRotation(1, (menuId - kCmdViewNormal) * 90, 0, 0);
      return 1;
    case kCmdViewReverseHorz:
      view.SetRotation(2, 0, !view.mirrorH, 0);
      return 1;
    case kCmdViewReverseVert:
      view.SetRotation(4, 0, 0, !view.mirrorV);
      return 1;
    case kCmdViewTombow:
      ToggleLayersShown(doc, kLayerTombow);
      return 1;
    case kCmdViewGrid:
      ToggleLayersShown(doc, kLayerGrid);
      return 1;
    case kCmdViewGuide:
      ToggleLayersShown(doc, kLayerGuide);
      return 1;
    case kCmdViewSnapRuler:
      view.SetSnapToRuler(!view.snapToRuler);
      return 1;
    case kCmdViewSnapGuide:
      view.SetSnapToGuides(!view.snapToGuides);
      return 1;
    case kCmdViewSnapGrid:
      view.SetSnapToGrid(!view.snapToGrid);
      return 1;
    case kCmdViewSnapRulerVanish:
      view.SelectVanishRuler(1, 1);
      return 1;
    case kCmdViewSnapRulerConcentrate:
      view.SelectConcentrateRuler(1, 1);
      return 1;
    case kCmdViewSnapRulerParallel:
      view.SelectParallelRuler(1, 1);
      return 1;
    case kCmdSelectVectorCut:
    case kCmdSelectVectorAny:
    case kCmdSelectVectorInclude:
      h->SetVectorSelectionMode(menuId - kCmdSelectVectorCut);
      return 1;
    case kCmdLayerPreferences:
      h->ShowPreferencesDialog(3);
      return 1;
    case kCmdFilterConcentrateLine:
    case kCmdFilterVanishingPoint:
    case kCmdFilterStreamLine:
      BeginEffectLines(menuId - kCmdFilterConcentrateLine + 1, 0, 1);
      return 1;
    case kCmdWindowNewWindow:
      NewWindowOnDocument();
      return 1;
    case kCmdWindowZoomIn:
      view.ZoomByStep(1, nullptr);
      return 1;
    case kCmdWindowZoomOut:
      view.ZoomByStep(0, nullptr);
      return 1;
    case kCmdWindowPixelSize:
      view.ZoomActualPixels();
      return 1;
    case kCmdWindowWholeSize:
      view.ZoomToFit(1);
      return 1;
    case kCmdWindowPrintSize:
      view.ZoomPrintSize();
      return 1;
    default:
      return 0;
  }
}

void PKPageWindow::NewWindowOnDocument() {
  PKPageWindow* other = Host()->NewPageWindow();
  if (!other) throw KxException(8, 0xFFFFFFFFu);
  try {
    other->AttachDocument(this);
    if (view.openedFrame) {
      other->view.OpenFrame(view.openedFrame);
      other->SyncDocumentBase();
      other->UpdateTitle();
      other->view.ZoomToFit(0);
    }
  } catch (...) {
    delete other;
    throw;
  }
}

int PKPageWindow::IsOnFrameRulers() {
  PKLayer* current = view.GetCurrentLayer();
  PKLayerArray* array = view.GetLayerArray();
  if (!current || !array) return 0;
  if (current->GetTypeCode() == kLayerFrameLine) return 1;
  KxTArray<PKLayer*> rulers;
  array->CollectRulerLayersOf(rulers, current);
  for (PKLayer* layer : rulers)
    if (auto* frames = dynamic_cast<PKRulerLayer*>(layer);
        frames && layer->GetTypeCode() == kLayerFrameLine && frames->CountSelectedObjects() > 0)
      return 1;
  return 0;
}

void PKPageWindow::ShowContextMenu(int x, int y, int pageMenu) {
  try {
    // Working on frames (a frame-line layer current, or frames selected),
    // the editing menu gives way to the frame rulers' menu.
    const bool frameMenu = !pageMenu && IsOnFrameRulers();
    HMENU menu = LoadViewMenu(pageMenu ? 610 : frameMenu ? kFrameRulerMenu : 611);
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (!popup) {
      DestroyMenu(menu);
      return;
    }
    const int count = GetMenuItemCount(popup);
    const UINT state = pkGetAppHost()->IsEnabled() ? MF_ENABLED : MF_GRAYED;
    for (int i = 0; i < count; ++i) EnableMenuItem(popup, i, MF_BYPOSITION | state);
    // Texts set on an item keep its state; an update of the whole menu (the
    // application's) leaves these items as the page window sets them.
    class PopupCmdUI : public PKMenuCmdUI {
    public:
      void EnableWholeMenu(int) override {}
    } ui;
    ui.SetMenu(popup);
    // The frame rulers' items take the ruler menu's states.
    UpdateCommandUI(&ui, pageMenu ? 8192 : frameMenu ? pkcmd::kGroupRuler : 0x4000);
    POINT p{x, y};
    ::ClientToScreen(m_hWnd, &p);
    const int chosen = TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    if (chosen > 0 && !OnCommand(chosen)) Host()->OnAppCommand(chosen);
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
  }
}

// ---- Filters on the current layer ----

void PKPageWindow::BeginEffectLines(int kind, int reset, int interactive) {
  PKPageDocument* doc = GetPageDocument();
  PKLayer* current = view.GetCurrentLayer();
  PKLayerArray* array = view.GetLayerArray();
  if (!doc || !current || !array || !current->IsBitmapLayerClass() || !current->IsDrawable() || current->IsLocked())
    return;
  if (!LayerTypeHas(current->GetTypeCode(), kColEffectLines)) return;
  if (kind < static_cast<int>(PKFilter::kConcentrateLine) || kind > static_cast<int>(PKFilter::kStreamLine)) return;
  const int paletteMode = 5 + kind;
  auto* layer = static_cast<PKBitmapLayer*>(current);
  // The layer's own effect of the kind is edited again: a copy starts from
  // its settings and keeps its centre.
  PKFilter* existing = layer->GetEffectLine();
  std::unique_ptr<PKFilter> filter(PKFilter::Create(kind));
  if (!filter) return;
  if (existing && existing->GetKind() == uint32_t(kind)) {
    filter->CopyFrom(*existing);
    filter->SetCenterOnView(0);
  }

  std::unique_ptr<PKLayer> owned(current->CloneForDocument(1, *doc, nullptr, nullptr));
  if (!owned || !owned->IsBitmapLayerClass()) return;
  auto* work = static_cast<PKBitmapLayer*>(owned.get());
  bool inserted = false;
  try {
    PKFilter* lines = filter.release();
    work->SetEffectLine(lines);
    array->InsertLayer(work, 1, array->IndexOf(current) + 1);
    owned.release();
    inserted = true;
    work->SetVisible(1);
    current->SetVisible(0);
    view.PKPageView::SyncLayerArray();
    // The effect covers the page area the view shows: the opened frame's
    // origin and the canvas at the page's resolution.
    const double resolution = doc->GetPageInfo()->GetBaseResolution();
    const KxPoint origin = view.GetFrameOrigin(resolution, 0);
    const KxSize canvas = view.GetCanvasSize(resolution, 0);
    const KxRect area(origin.x, origin.y, origin.x + canvas.cx, origin.y + canvas.cy);
    lines->SetOffset(origin.x, origin.y);
    // The work layer previews the lines; the object goes to the current
    // layer when the effect is applied.
    lines->Begin(work, layer, lines, area, resolution);
    if (reset) lines->ResetSettings();
    if (interactive) {
      Host()->ShowPropertyPaletteFor(work, paletteMode);
      return;
    }
    // Applied for good: the lines are drawn into the current layer as one
    // undo step, and the current layer keeps the object. Lines that change
    // no pixel of it leave it as it was, with no step, and say why.
    view.SetEffectLineMode(0);
    lines->End();
    current->SetVisible(1);
    std::unique_ptr<PKFilter> taken(work->DetachEffectLine());
    array->RemoveLayer(work, 1);
    inserted = false;
    view.PKPageView::SyncLayerArray();
    lines->Begin(layer, nullptr, nullptr, area, resolution);
    lines->BeginUndo(doc);
    try {
      lines->Render(0, 0);
    } catch (...) {
      lines->End();
      throw;
    }
    const bool drew = lines->DrewIntoTarget();
    if (drew) layer->SetEffectLine(taken.release());
    lines->CommitUndo();
    lines->End();
    if (!drew) {
      KxString name;
      lines->GetName(name);
      taken.reset();
      pkGetPageServices()->UpdatePageViews(doc, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
      PKFilter::SayNothingDrawn(name.GetStr(), view.HasSelection());
      return;
    }
    current->MarkModified();
    pkGetPageServices()->UpdatePageViews(doc, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
    Host()->RefreshPropertyPalette();
  } catch (...) {
    if (inserted) {
      array->RemoveLayer(work, 1);
      current->SetVisible(1);
      view.PKPageView::SyncLayerArray();
    }
    throw;
  }
}

namespace {

bool AcceptsBlurOrSharpen(const PKLayer* layer) {
  if (!layer || !layer->GetImage()) return false;
  const uint32_t t = layer->GetTypeCode();
  return LayerTypeHas(t, kColPlainRaster) || (t == kLayerTone && layer->GetToneType() == 7);
}

// Whether the two images hold the same pixels (a filter's result and the
// layer before it).
bool SamePixels(KxVOffscreen* a, KxVOffscreen* b) {
  if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight() || a->GetBitCount() != b->GetBitCount())
    return false;
  KxVOffscreenAutoLock lockA(a, 0), lockB(b, 0);
  for (int y = 0; y < a->GetHeight(); ++y)
    for (int x = 0; x < a->GetWidth(); ++x) {
      a->MoveCursor(x, y);
      b->MoveCursor(x, y);
      if (a->GetColor() != b->GetColor()) return false;
    }
  return true;
}

// Runs filter on the layer and records the change as one undo step named
// after the filter. The layer's image before the filter is kept: a filter or
// recording failure puts it back, so the layer never stays changed without
// its undo step. A filter that left every pixel as it was records nothing
// and says so (`*unchanged`), as does one that answers that it changed nothing.
template <typename Filter>
int FilterWithUndo(PKPageDocument* doc, PKLayer* layer, uint32_t suffixId, Filter&& filter, bool* unchanged) {
  ImagePtr before = CopyImage(layer->GetImage());
  auto rollBack = [&] {
    layer->GetImage()->CopyAll(before.get());
    layer->MarkModified();
  };
  try {
    const bool ran = filter() != 0;
    if (!ran || SamePixels(layer->GetImage(), before.get())) {
      *unchanged = true;
      if (!ran) rollBack();
      return 0;
    }
  } catch (...) {
    rollBack();
    return 0;
  }
  try {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    KxString name, suffix;
    LoadDocumentString(name, 17001);
    LoadViewString(suffix, suffixId);
    name += suffix;
    PKUndoManager* undo = doc->GetUndoManager();
    if (!undo) throw KxException(KXERR_INVALID_PARAMETER, 0u);
    auto item = std::make_unique<LayerImageItem>(doc, layer, before, CopyImage(layer->GetImage()));
    item->SetName(name.GetStr());
    undo->AddItem(item.release(), nullptr);  // deletes the item when it throws
    FollowBackup(doc, layer);
  } catch (...) {
    rollBack();
    pkAlertCaughtException(kxwGetMainWnd());
    return 0;
  }
  pkGetPageServices()->UpdatePageViews(doc, PageViewUpdate::Invalidate);
  return 1;
}

}  // namespace

// "“%s”没有改变图层上的任何像素，历史记录里没有记录。": a filter that left
// the layer as it was (a blur of an empty or even layer).
constexpr uint32_t kAlertFilterChangedNothing = 0x82000883u;

namespace {

// Says that the filter named by nameId left the layer as it was.
void SayFilterChangedNothing(uint32_t nameId) {
  KxString name;
  LoadViewString(name, nameId);
  KxAlert alert;
  alert.SetAlertID(kAlertFilterChangedNothing, 0, name.GetStr());
  alert.doAlert(kxwGetMainWnd());
}

}  // namespace

int PKPageWindow::ApplyBlur(int strong) {
  PKPageDocument* doc = GetPageDocument();
  PKLayer* layer = doc ? doc->GetCurrentLayer() : nullptr;
  if (!AcceptsBlurOrSharpen(layer)) return 0;
  const uint32_t nameId = strong ? 15419 : 15418;
  bool unchanged = false;
  const int done = FilterWithUndo(
      doc, layer, nameId, [&] { return Host()->RunBlur(doc, layer, strong ? 4 : 1); }, &unchanged);
  if (unchanged) SayFilterChangedNothing(nameId);
  return done;
}

int PKPageWindow::ApplySharpen(int strong) {
  PKPageDocument* doc = GetPageDocument();
  PKLayer* layer = doc ? doc->GetCurrentLayer() : nullptr;
  if (!AcceptsBlurOrSharpen(layer)) return 0;
  KxRect area(0, 0, layer->GetWidth(), layer->GetHeight());
  PKSelectArea* selection = doc->GetSelectArea();
  if (selection && !selection->IsEmpty()) {
    KxRect bounds;
    selection->GetAreaRect(0, &bounds);
    bounds = doc->PageRectToLayer(bounds, layer);
    if (!area.IntersectRect(area, bounds)) return 0;
  }
  const uint32_t nameId = strong ? 15422 : 15421;
  bool unchanged = false;
  const int done = FilterWithUndo(
      doc, layer, nameId, [&] { return Host()->RunSharpen(doc, layer, area, strong); }, &unchanged);
  if (unchanged) SayFilterChangedNothing(nameId);
  return done;
}

}  // namespace PKTOOL
