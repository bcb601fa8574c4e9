#include "PKPropertyPalette.h"

#include "FitWindowToMonitor.h"
#include "KxTArray.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerMoveParam.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPageViewUpdates.h"
#include "PKTextFolderLayer.h"
#include "PKTool.h"
#include "PKToolAppHost.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKWToneDesigner.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

PKLayerMoveParam* LayerMoveParam() {
  PKToolManager* manager = pkGetToolManager();
  PKTool* tool = manager ? manager->FindTool(PKPropertyPalette::kLayerMoveToolKind) : nullptr;
  return tool ? dynamic_cast<PKLayerMoveParam*>(tool->GetParam()) : nullptr;
}

}  // namespace

void PKPropertyPalette::SetTarget(PKLayer* layer, int32_t pageKind) {
  m_targetLayerId = layer ? layer->GetId() : -1;
  m_requestedPageKind = pageKind;
}

void PKPropertyPalette::SetEnable(int enable) {
  if (enable == m_enabled) return;
  if (enable == 0) {
    if (PKLayerMoveParam* param = LayerMoveParam()) m_savedMoveMode = param->toneMoveMode;
  } else {
    if (PKLayerMoveParam* param = LayerMoveParam()) param->toneMoveMode = m_savedMoveMode;
    try {
      RestoreLayerInView();
    } catch (...) {
      // The palette is enabled again whatever the page's state.
    }
  }
  m_enabled = enable;
}

void PKPropertyPalette::RestoreLayerInView() {
  if (!m_pPageDocument) return;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pPageDocument);
  PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
  if (!layers) return;
  bool redraw = false;
  PKLayer* current = layers->GetCurrentLayer();
  // A text folder whose members were being edited on the page composes
  // itself again.
  auto endMemberEditing = [&](PKLayer* layer) {
    auto* folder = layer && layer->CanHoldMembers() ? dynamic_cast<PKTextFolderLayer*>(layer) : nullptr;
    if (!folder || !folder->IsEditing()) return false;
    folder->SetEditing(0, layers);
    return true;
  };
  if (current && endMemberEditing(current)) {
    redraw = true;
  } else if (current) {
    // The outermost closed folder around the current layer is the one in view.
    PKLayer* inView = current;
    KxTArray<PKLayer*> folders;
    layers->CollectAncestorFolders(current, folders);
    for (int i = 0; i < folders.GetCount(); ++i) {
      if (endMemberEditing(folders[i])) redraw = true;
      if (folders[i] && folders[i]->IsOpen() == 0) inView = folders[i];
    }
    if (inView != current) {
      layers->SetCurrentLayerByPointer(inView, 0, 0);
      view->SyncLayerArray();
      NotifyLayerListChanged(m_pPageDocument, 1);
      redraw = true;
    }
  } else if (layers->GetCount() > 0) {
    layers->SetCurrentLayer(layers->GetCount() - 1, 0, 0);
    view->SyncLayerArray();
    NotifyLayerListChanged(m_pPageDocument, 1);
    redraw = true;
  }
  if (redraw)
    UpdatePageViews(m_pPageDocument, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

void PKPropertyPalette::SetDisplayMode(int mode) {
  PKToolAppHost* app = pkGetToolAppHost();
  if (!app || mode == app->GetLayerPropertySimple()) return;
  app->SetLayerPropertySimple(mode);
  Update(0);
}

int PKPropertyPalette::GetDisplayMode() const {
  PKToolAppHost* app = pkGetToolAppHost();
  return app ? app->GetLayerPropertySimple() : 1;
}

void PKPropertyPalette::SetPageDocument(PKPageDocument* document) {
  if (document == m_pPageDocument) return;
  m_pPageDocument = document;
  Update(0);
}

void PKPropertyPalette::Open(int mode) {
  if (!m_hWnd || ::IsWindowVisible(m_hWnd)) return;
  m_openedForEdit = 1;
  if (mode == 1) {
    Show(1, 1);
    return;
  }
  RECT before{};
  ::GetWindowRect(m_hWnd, &before);
  m_visible = 1;
  ::ShowWindow(m_hWnd, SW_SHOW);
  KeepPosition(before);
}

int pkShowToneInPropertyPalette(PKTone* tone, int readOnly, HWND list, int activate) {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  if (!palette) return 0;
  HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  if (activate != 0) {
    palette->ShowTone(tone, readOnly, 1, list, activate);
    if (palette->GetHandle()) ::SetActiveWindow(palette->GetHandle());
  } else if (palette->GetHandle() && ::IsWindowVisible(palette->GetHandle()) && palette->FindToneDesigner(1)) {
    palette->ShowTone(tone, readOnly, 1, list, 0);
  }
  ::SetCursor(previous);
  return 1;
}

void RestoreShadedPalette(PKPropertyPalette& palette) {
  if (!palette.IsShaded()) return;
  palette.SetUnshadedForEdit(1);
  palette.ToggleShade();
}

void PKPropertyPalette::FitToMonitor() {
  if (!m_hWnd) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  if (m_moveLock) {
    // The place and size asked for meanwhile; -1 keeps the present one.
    const int width = m_pendingWidth != -1 ? m_pendingWidth : r.right - r.left;
    const int height = m_pendingHeight != -1 ? m_pendingHeight : r.bottom - r.top;
    if (m_pendingX != -1) r.left = m_pendingX;
    if (m_pendingY != -1) r.top = m_pendingY;
    r.right = r.left + width;
    r.bottom = r.top + height;
  }
  const RECT fitted = FitRectToMonitor(r);
  MoveWindow(fitted.left, fitted.top, 0, 0, 1);
}

int PKPropertyPalette::ShowLayerSettings(PKLayer* layer, int32_t page) {
  PKToolAppHost* app = pkGetToolAppHost();
  auto showOrActivate = [this] {
    if (m_hWnd && ::IsWindowVisible(m_hWnd)) Activate();
    else Show(1, 1);
  };
  if (page != 0) {
    RestoreShadedPalette(*this);
    if (page == 12) {
      if (!m_hWnd || !::IsWindowVisible(m_hWnd)) Show(1, 1);
      SetTarget(layer, page);
      Update(0);
      return 1;
    }
    if (m_hWnd) {
      RECT r{};
      ::GetWindowRect(m_hWnd, &r);
      if (app) app->SetStoredWindowPoint(0, r.left, r.top);
    }
    LockMoveWindow();
    POINT stored{};
    if (app && app->GetStoredWindowPoint(page, &stored)) MoveWindow(stored.x, stored.y, 0, 0, 1);
    FitToMonitor();
    if (!m_hWnd || !::IsWindowVisible(m_hWnd)) Show(1, 1);
    SetTarget(layer, page);
    Update(0);
    // Grown to the page it shows now, the palette stays on its monitor (its
    // OK and Cancel below the page too).
    FitToMonitor();
    UnlockMoveWindow();
    return 1;
  }
  const int current = GetCurrentPage();
  if (current == kPageTone) {
    POINT stored{};
    if (app && app->GetStoredWindowPoint(0, &stored)) MoveWindow(stored.x, stored.y, 0, 0, 1);
    SetTarget(layer, 0);
    ShowPage(current, kPageLayer, 1);
    Update(0);
  }
  showOrActivate();
  FitToMonitor();
  return 1;
}

void PKPropertyPalette::RefreshCurrentPage() {
  const int page = GetCurrentPage();
  if (page == kPageLayer || page == kPageNone) Update(0);
  else if (page == kPageTone)
    if (auto* designer = dynamic_cast<PKWToneDesigner*>(FindToneDesigner(1))) designer->RefreshForPage();
}

}  // namespace PKTOOL
