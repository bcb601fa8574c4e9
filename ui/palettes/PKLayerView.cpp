#include "PKLayerView.h"


#include "PKCaughtException.h"
#include "PKCommandTable.h"
#include "PKFolderLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKUndoManager.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// A point stays a press (no drag) inside x - 10 <= px < x + 10, and likewise
// for y.
constexpr int kDragSlop = 10;

constexpr uint32_t kHeaderButtons[] = {PKLayerView::kShowButton,          PKLayerView::kNewLayerButton,
                                       PKLayerView::kSelectionToLayerButton, PKLayerView::kLayerToSelectionButton,
                                       PKLayerView::kQuickMaskButton,      PKLayerView::kExclusionButton};

bool Inside(const KxRect& r, KxPoint p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

int HasVisibleSelectionLayer(PKLayerArray* layers) {
  if (!layers) return 0;
  for (int i = layers->First(); i < layers->GetCount(); ++i) {
    PKLayer* layer = layers->GetLayer(i);
    if (layer && layer->GetTypeCode() == kLayerSelectArea && layer->IsVisible()) return 1;
  }
  return 0;
}

}  // namespace

PKLayerView::PKLayerView() { m_list.SetOwnsLayers(0); }

PKLayerView::~PKLayerView() {
  if (m_pictureDC) {
    ::SelectObject(m_pictureDC, m_oldPicture);
    ::DeleteDC(m_pictureDC);
  }
  if (m_picture) ::DeleteObject(m_picture);
  if (m_scrollBar && ::IsWindow(m_scrollBar)) ::DestroyWindow(m_scrollBar);
}

int PKLayerView::NewLayerMenuCommand(int category) {
  switch (category) {
    case kImage:
      return kCmdLayerBitmapTypeLayerNew;
    case kMask:
      return kCmdLayerMaskingTypeLayerNew;
    case kSelection:
      return kCmdLayerSelectAreaTypeLayerNew;
    case kRuler:
      return kCmdLayerRulerTypeLayerNew;
    case kGuide:
      return kCmdLayerGuideTypeLayerNew;
    default: return 0;
  }
}

void PKLayerView::OnLButtonDown(int x, int y, int doubleClick) {
  try {
    if (IsLayerListEmpty()) RebuildLayerList();
    qzSetLastError(0);
    if (PKPageDocument* page = GetActivePageDocument())
      if (PKUndoManager* undo = page->GetUndoManager()) undo->FinishPendingDraw(1);
    LayerViewHit hit;
    if (!HitTest(x, y, &hit)) return;
    if (hit.parts & kHeader)
      PressHeader(x, y, doubleClick, hit);
    else
      PressLayerRow(x, y, doubleClick, hit);
  } catch (...) {
    ShowFailure();
  }
}

// ---- Header rows ----

void PKLayerView::PressHeader(int, int, int doubleClick, const LayerViewHit& hit) {
  for (uint32_t button : kHeaderButtons) {
    if (!(hit.parts & button)) continue;
    if (!IsHeaderButtonAvailable(hit.category, button)) return;
    if (TrackHeaderButton(hit.category, button)) RunHeaderButton(hit.category, button);
    return;
  }
  if (doubleClick && CountCategoryLayers(hit.category) > 0) ToggleCategory(hit.category);
}

int PKLayerView::TrackHeaderButton(int category, uint32_t button) {
  BeginButtonFeedback();
  KxPoint last(0, 0);
  int over = 0;
  try {
    while (IsPrimaryButtonDown()) {
      const KxPoint p = GetPointerPos();
      if (p == last) continue;
      LayerViewHit hit;
      over = HitTest(p.x, p.y, &hit) && hit.category == category && (hit.parts & button) ? 1 : 0;
      DrawHeaderButton(category, button, over);
      last = p;
    }
  } catch (...) {
    EndButtonFeedback();
    throw;
  }
  EndButtonFeedback();
  return over;
}

void PKLayerView::RunHeaderButton(int category, uint32_t button) {
  switch (button) {
    case kShowButton:
      ToggleCategory(category);
      break;
    case kNewLayerButton:
      RunNewLayerButton(category);
      break;
    case kSelectionToLayerButton:
      RunPageMenuCommand(kCommandSelectToLayer);
      break;
    case kLayerToSelectionButton:
      // The keys count as they are at the release.
      if (IsKeyDown(VK_SHIFT))
        RunPageMenuCommand(kCommandSelectAddSelect);
      else if (IsKeyDown(VK_MENU))
        RunPageMenuCommand(kCommandSelectDelSelect);
      else
        RunPageMenuCommand(kCommandSelectToSelect);
      break;
    case kQuickMaskButton:
      RunPageMenuCommand(kCommandQuickMask);
      break;
    case kExclusionButton: {
      RunPageMenuCommand(kCommandExclusion);
      PKPageEditViewBase* view = GetTopPageView();
      if (PKPageDocument* page = view ? view->GetDocument() : nullptr)
        pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
      break;
    }
    default:
      break;
  }
}

int PKLayerView::TopWindowTakesMaskLayer() {
  PKPageEditViewBase* view = GetTopPageView();
  if (!view || !view->GetOpenedFrame()) return 0;
  PKLayerArray* layers = view->GetLayerArray();
  return layers && layers->CountByType(kLayerMask) == 0 ? 1 : 0;
}

void PKLayerView::RunNewLayerButton(int category) {
  const int command = NewLayerMenuCommand(category);
  if (!command) return;
  if (category == kMask && !TopWindowTakesMaskLayer()) return;
  RunPageMenuCommand(command);
}

int PKLayerView::IsHeaderButtonAvailable(int category, uint32_t button) {
  if (button == kShowButton) return CountCategoryLayers(category) > 0 ? 1 : 0;
  PKPageEditViewBase* view = GetActivePageView();
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  if (button == kNewLayerButton) {
    PKPageDocument* active = GetActivePageDocument();
    if (active && active->IsQuickMaskMode()) return 0;
    if (category != kMask) return 1;
    PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
    return view && view->GetOpenedFrame() && layers && layers->CountByType(kLayerMask) == 0 ? 1 : 0;
  }
  if (!page) return 0;
  const int neitherMode = !page->IsQuickMaskMode() && page->IsExclusionModeOff();
  switch (button) {
    case kSelectionToLayerButton: {
      PKSelectArea* area = page->GetSelectArea();
      return area && !area->IsEmpty() && neitherMode ? 1 : 0;
    }
    case kLayerToSelectionButton:
      return neitherMode && HasVisibleSelectionLayer(view->GetLayerArray()) ? 1 : 0;
    case kQuickMaskButton:
      return page->IsExclusionModeOff() ? 1 : 0;
    case kExclusionButton:
      return page->CanUseSelectionLayers() ? 1 : 0;
    default:
      return 0;
  }
}

// ---- Layer rows ----

void PKLayerView::PressLayerRow(int x, int y, int doubleClick, const LayerViewHit& hit) {
  PKLayer* layer = GetCategoryLayer(hit.category, hit.position);
  if (hit.parts & (kVisibilityMark | kSelectionMark)) {
    PressRowMark(x, y, hit.parts);
    return;
  }
  if (layer && layer->CanHoldMembers()) {
    const KxRect mark = GetOpenMarkRect(hit.row, layer);
    if (Inside(mark, KxPoint(x, y))) {
      // Nothing is drawn while the pointer is followed; the release decides.
      int inside = 1;
      while (IsPrimaryButtonDown()) inside = Inside(mark, GetPointerPos()) ? 1 : 0;
      if (inside) ToggleFolder(layer);
      return;
    }
  }
  if (doubleClick) {
    RunPageCommand(kCommandLayerSetting);
    return;
  }
  const int wasSelected = layer && layer->IsSelected();
  int released = 0;
  if (!wasSelected) {
    SelectRow(hit);
    Repaint();
    released = DispatchWaitingMessages();
  }
  if (!released) {
    const KxRect still(x - kDragSlop, y - kDragSlop, x + kDragSlop, y + kDragSlop);
    while (IsPrimaryButtonDown()) {
      if (!Inside(still, GetPointerPos())) {
        DragRows(x, y);
        return;
      }
    }
  }
  // A press on a selected row keeps the selection for a drag; without one the
  // row is chosen now.
  if (wasSelected) SelectRow(hit);
}

void PKLayerView::ToggleFolder(PKLayer* layer) {
  PKPageEditViewBase* view = GetTopPageView();
  auto* folder = dynamic_cast<PKFolderLayer*>(layer);
  PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
  if (!folder || !layers) return;
  folder->ToggleOpenInArray(layers);
  layers->SetCurrentLayerByPointer(layer, 0, 0);
  view->SyncLayerArray();
  PKPageServices* services = pkGetPageServices();
  services->NotifyLayerListChanged(nullptr, 1);
  PKPageDocument* page = view->GetDocument();
  if (!page) return;
  page->BackupLayer(layer);
  services->UpdatePageViews(page,
                            PageViewUpdateIf(layer->GetTypeCode() == kLayerTextFolder, PageViewUpdate::Invalidate) |
                                PageViewUpdate::Relayout | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
}

// ---- The window system ----

int PKLayerView::IsPrimaryButtonDown() {
  const int key = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (::GetAsyncKeyState(key) & 0x8000) ? 1 : 0;
}

KxPoint PKLayerView::GetPointerPos() {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  if (HWND list = static_cast<HWND>(GetListWindow())) ::ScreenToClient(list, &p);
  return KxPoint(p.x, p.y);
}

int PKLayerView::IsKeyDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) ? 1 : 0; }

int PKLayerView::DispatchWaitingMessages() {
  int released = 0;
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_LBUTTONUP) released = 1;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    if (!IsPrimaryButtonDown()) released = 1;
  }
  return released;
}

void PKLayerView::ShowFailure() { pkAlertCaughtException(kxwGetMainWnd()); }

}  // namespace PKTOOL
