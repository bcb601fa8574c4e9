#include "PKWTransformPalette.h"

#include <algorithm>
#include <new>

#include "KxString.h"
#include "PKPageDocument.h"
#include "PKPalettesTemplates.h"
#include "PKSelectAreaTransformHost.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKToolTransform.h"
#include "PKWTransformDlg.h"
#include "win32/commctrl.h"
#include "win32/gdi_user.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

PKSelectAreaTransformHost* TransformHost() {
  PKToolManager* manager = pkGetToolManager();
  auto* tool = manager ? dynamic_cast<PKToolTransform*>(manager->FindTool(PKToolTransform::kKind)) : nullptr;
  return tool ? dynamic_cast<PKSelectAreaTransformHost*>(tool->GetHost()) : nullptr;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

int PKWTransformView::s_keepAspect = 0;
int PKWTransformView::s_showPageImage = 1;

// ---- The panel ----------------------------------------------------------------------------------

PKWTransformView::PKWTransformView() = default;

PKWTransformView::~PKWTransformView() {
  AttachToTool(0);
  for (PKWTransformDlg* page : pages) {
    page->Release();
    page->Destroy();
    delete page;
  }
  pages.clear();
  numeric = nullptr;
}

void PKWTransformView::BindControls() {
  RegisterControl(&tabs, kTab);
  RegisterControl(&decideButton, kDecide);
  RegisterControl(&cancelButton, kCancel);
  RegisterControl(&showPageImage, kShowPageImage);
}

int PKWTransformView::OnInitDialog() {
  // The numeric page's tab; its page comes with each transform (Open).
  KxString title;
  LoadPalettesString(title, kStringNumericTab);
  tabs.InsertPage(0, title.GetStr(), nullptr);
  tabs.SelectPage(0);
  return PKWChildViewDialog::OnInitDialog();
}

int PKWTransformView::GetCurrentTab() const { return tabs.GetHandle() ? tabs.GetCurSel() : -1; }

void PKWTransformView::AttachToTool(int attach) {
  PKSelectAreaTransformHost* host = TransformHost();
  if (!host) return;
  if (attach)
    host->SetOwnerView(this);
  else if (host->GetOwnerView() == this)
    host->SetOwnerView(nullptr);
}

void PKWTransformView::ClosePages(int decide) {
  closing = 1;
  // The last page first; the numeric page, which ends the transform, last.
  while (!pages.empty()) {
    PKWTransformDlg* page = pages.back();
    pages.pop_back();
    if (page == numeric) numeric = nullptr;
    page->OnClose(decide);
    page->Destroy();
    delete page;
  }
  AttachToTool(0);
  closing = 0;
}

void PKWTransformView::Open(PKSelectArea* area, PKPageDocument* document) {
  // Pages left from a transform that ended without the buttons never act
  // on this one.
  for (PKWTransformDlg* page : pages) {
    page->Release();
    page->Destroy();
    delete page;
  }
  pages.clear();
  numeric = nullptr;
  auto* page = new (std::nothrow) PKWTransformDlg;
  if (!page) return;
  if (!page->Create(m_hWnd)) {
    delete page;
    return;
  }
  numeric = page;
  pages.push_back(page);
  // The page lies on the tab's display area, above the tab control, at its
  // own size.
  RECT natural{}, display{};
  ::GetWindowRect(page->GetHandle(), &natural);
  ::GetWindowRect(tabs.GetHandle(), &display);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&display), 2);
  ::SendMessageA(tabs.GetHandle(), TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
  ::SetWindowPos(page->GetHandle(), HWND_TOP, display.left, display.top, natural.right - natural.left,
                 natural.bottom - natural.top, SWP_NOACTIVATE);
  page->SetTarget(area);
  AttachToTool(1);
  const bool importing = document && document->GetTransformer();
  // An image being placed keeps its aspect; the placement popup and the
  // other pages of an import are not part of this panel.
  page->SetKeepAspect(importing ? 1 : s_keepAspect);
  page->ShowAutoAdjust(0);
  ::ShowWindow(page->GetHandle(), SW_SHOW);
  if (HWND check = showPageImage.GetHandle()) {
    ::ShowWindow(check, SW_HIDE);
    ::EnableWindow(check, FALSE);
    showPageImage.SetCheck(s_showPageImage);
  }
  FitToContent();
}

void PKWTransformView::PressDecide() {
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_COMMAND, MAKELONG(kDecide, BN_CLICKED), (LPARAM)decideButton.GetHandle());
}

void PKWTransformView::PressCancel() {
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_COMMAND, MAKELONG(kCancel, BN_CLICKED), (LPARAM)cancelButton.GetHandle());
}

void PKWTransformView::OnClickedDecide() {
  if (pages.empty() || closing) return;
  // Enter in a numeric field is that field's.
  if (GetCurrentTab() == 0 && numeric) {
    HWND focus = ::GetFocus();
    for (int field = 0; field < PKWTransformDlg::kFieldCount; ++field)
      if (focus && focus == numeric->Edit(field).GetHandle()) return;
  }
  if (showPageImage.GetHandle()) s_showPageImage = showPageImage.GetCheck();
  if (pages.size() == 1 && numeric) s_keepAspect = numeric->IsKeepAspect();
  ClosePages(1);
}

void PKWTransformView::OnClickedCancel() {
  if (pages.empty() || closing) return;
  if (showPageImage.GetHandle()) s_showPageImage = showPageImage.GetCheck();
  ClosePages(0);
}

void PKWTransformView::ReleaseTransform() {
  if (closing) return;
  for (PKWTransformDlg* page : pages) page->Release();
  AttachToTool(0);
}

void PKWTransformView::FitToContent() {
  HWND page = numeric ? numeric->GetHandle() : nullptr;
  if (!m_hWnd || !page || !tabs.GetHandle()) return;
  RECT p{};
  ::GetWindowRect(page, &p);
  const int w = p.right - p.left, h = p.bottom - p.top;
  ::SetWindowPos(tabs.GetHandle(), nullptr, 0, 0, w + 10, h + 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto width = [](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    return static_cast<int>(r.right - r.left);
  };
  if (HWND b = decideButton.GetHandle())
    ::SetWindowPos(b, nullptr, w - 2 * width(b), h + 48, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND b = cancelButton.GetHandle())
    ::SetWindowPos(b, nullptr, w + 10 - width(b), h + 48, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND b = showPageImage.GetHandle())
    ::SetWindowPos(b, nullptr, 5, h + 29, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT all{};
  bool any = false;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    const RECT r = ChildRect(m_hWnd, child);
    if (!any) all = r;
    else ::UnionRect(&all, &all, &r);
    any = true;
  }
  if (any)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, std::max<int>(all.right + 2, 140), all.bottom + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PKWTransformView::OnTabChanged(int newTab, int oldTab, int) {
  if (newTab == oldTab) return;
  if (palette) palette->FitToView(0);
}

void PKWTransformView::OwnerStartFrame(const KxPoint*) {
  if (numeric) numeric->RecordUndoState(nullptr);
}

void PKWTransformView::OwnerRefresh(const int groups[5]) {
  if (numeric) numeric->SyncFromFrame(groups[0], groups[1], groups[2], groups[3], groups[4]);
}

int PKWTransformView::OwnerConfirm(int commit) {
  if (commit)
    PressDecide();
  else
    PressCancel();
  return 1;
}

int PKWTransformView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapId) {
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    switch (LOWORD(wParam)) {
      case kDecide: OnClickedDecide(); return 1;
      case kCancel: OnClickedCancel(); return 1;
      case kShowPageImage:
        // The page image is not hidden by this panel: the check box stays hidden.
        return 1;
    }
  }
  return PKWChildViewDialog::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The palette --------------------------------------------------------------------------------

void PKWTransformPalette::GetWndClassName(KxString* out) { *out = "PKTransformPalette"; }

HWND PKWTransformPalette::CreateWindowHandle() {
  KxString title;
  LoadPalettesString(title, kStringTransform);
  return CreatePaletteWindow(title.GetStr(), PKWPaletteWindowDefs::kStyle);
}

PKWTransformView* PKWTransformPalette::GetFirstView() const { return dynamic_cast<PKWTransformView*>(GetView(0)); }

PKWTransformDlg* PKWTransformPalette::FindTransformDlg(int currentOnly) const {
  PKWTransformView* view = GetFirstView();
  if (!view) return nullptr;
  if (currentOnly && view->GetCurrentTab() != 0) return nullptr;
  return view->FindTransformDlg();
}

void PKWTransformPalette::OnCreate() {
  auto* view = new (std::nothrow) PKWTransformView;
  if (!view) return;
  view->palette = this;
  view->CreateAsChild(m_hWnd);
  view->SetStyle(PKWChildView::kStyleNoCaption);
  AddView(view);
  if (view->GetHandle()) ::ShowWindow(view->GetHandle(), SW_SHOW);
}

int PKWTransformPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] {
        OnCreate();
        return 0;
      });
    case WM_WINDOWPOSCHANGED:
      return RunMapEntry(result, [&] {
        if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) FitToView(1);
        DefWindowProc(hwnd, message, wParam, lParam);
        return 0;
      });
  }
  return PKWChildViewPaletteT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWTransformPalette::GetIdealSize(SIZE* out) const {
  PKWTransformView* view = GetFirstView();
  RECT r{};
  if (view && view->GetHandle()) ::GetWindowRect(view->GetHandle(), &r);
  const bool thick = m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_THICKFRAME);
  const int fx = ::GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
  const int fy = ::GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
  out->cx = (r.right - r.left) + 2 * fx;
  out->cy = (r.bottom - r.top) + 2 * fy + ::GetSystemMetrics(SM_CYSMCAPTION);
}

void PKWTransformPalette::FitToView(int redraw) {
  if (PKWTransformView* view = GetFirstView()) view->FitToContent();
  LayoutViews();
  SIZE s{};
  GetIdealSize(&s);
  if (!m_hWnd) return;
  // Resized even while rolled up, unlike the property palette.
  if (m_moveLock) {
    MoveWindow(0, 0, s.cx, s.cy, 2);
  } else {
    LockMoveWindow();
    MoveWindow(0, 0, s.cx, s.cy, 2);
    if (UnlockMoveWindow() == 1 && redraw == 1) Update(0);
  }
}

void PKWTransformPalette::OpenTransform(PKSelectArea* area, PKPageDocument* document) {
  if (PKWTransformView* view = GetFirstView()) view->Open(area, document);
}

void PKWTransformPalette::Decide() {
  if (PKWTransformView* view = GetFirstView()) view->PressDecide();
}

void PKWTransformPalette::Cancel() {
  if (PKWTransformView* view = GetFirstView()) view->PressCancel();
}

void PKWTransformPalette::EnablePalette(int enable) { EnableWindow(enable); }

void PKWTransformPalette::SetCaption(uint32_t stringId) {
  KxString title;
  LoadPalettesString(title, stringId);
  if (m_hWnd) ::SetWindowTextA(m_hWnd, title.GetStr());
}

void PKWTransformPalette::CloseTransform() {
  if (PKWTransformView* view = GetFirstView()) view->ReleaseTransform();
  if (m_hWnd && ::IsWindowVisible(m_hWnd)) Show(0, 1);
}

PKPaletteWindow* CreateTransformPalette() { return new (std::nothrow) PKWTransformPalette; }

}  // namespace PKTOOL
