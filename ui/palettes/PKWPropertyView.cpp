#include "PKWPropertyView.h"

#include <algorithm>

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKPropertyPalette.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// The union of the visible descendants' rectangles, in the window's client
// coordinates. The style bit is read, not the visibility, so that a panel in
// a hidden palette measures the same.
void UniteVisibleChildren(HWND window, HWND parent, RECT& out, bool& any) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (!any) {
      out = r;
      any = true;
    } else {
      ::UnionRect(&out, &out, &r);
    }
    UniteVisibleChildren(window, child, out, any);
  }
}

}  // namespace

// ---- PKWPropertyErrorDlg ----

const PkDialogTemplate* PKWPropertyErrorDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

int PKWPropertyErrorDlg::CreateAsChild(HWND parent) {
  m_bModal = 0;
  return CreateModeless(parent) ? 1 : 0;
}

int PKWPropertyErrorDlg::OnInitDialog() {
  SetMessage(m_messageId);
  return 0;
}

void PKWPropertyErrorDlg::SetMessage(UINT messageId) {
  m_messageId = messageId;
  KxString text;
  if (messageId) LoadPalettesString(text, messageId);
  if (!m_hWnd) return;
  ::SetDlgItemTextA(m_hWnd, kMessageControl, text.GetStr());
  ::UpdateWindow(m_hWnd);
}

// ---- PKWPropertyView ----

PKWPropertyView::PKWPropertyView() = default;

PKWPropertyView::~PKWPropertyView() {
  for (auto& page : m_pages) page.reset();
}

int PKWPropertyView::OnInitDialog() {
  ShowErrorPage(kStringNoLayer, PKPropertyPalette::kPageLayer);
  ShowPage(PKPropertyPalette::kPageLayer, PKPropertyPalette::kPageLayer, 1);
  return PKWChildViewDialog::OnInitDialog();
}

void PKWPropertyView::ShowErrorPage(UINT messageId, int index) {
  if (index < 0 || index >= kPageCount) return;
  auto page = std::make_unique<PKWPropertyErrorDlg>(messageId);
  if (!page->CreateAsChild(m_hWnd)) return;
  m_pages[index] = std::move(page);
}

HWND PKWPropertyView::GetPageWindow(int page) const {
  return page >= 0 && page < kPageCount && m_pages[page] ? m_pages[page]->GetHandle() : nullptr;
}

void PKWPropertyView::ShowPage(int previousPage, int page, int) {
  if (HWND previous = GetPageWindow(previousPage); previous && previousPage != page)
    ::ShowWindow(previous, SW_HIDE);
  if (HWND shown = GetPageWindow(page)) {
    RECT r{};
    ::GetWindowRect(shown, &r);
    ::SetWindowPos(shown, nullptr, 2, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  SelectPageAndTitle(page);
}

void PKWPropertyView::SelectPageAndTitle(int page) {
  m_currentPage = page;
  UINT title = kStringTitle;
  switch (page) {
    case PKPropertyPalette::kPageLayer: title = kStringTitleLayer; break;
    case PKPropertyPalette::kPageTone: title = kStringTitleTone; break;
    case PKPropertyPalette::kPageMaterial: title = kStringTitleMaterial; break;
  }
  KxString text;
  LoadPalettesString(text, title);
  if (HWND palette = m_hWnd ? ::GetParent(m_hWnd) : nullptr) ::SetWindowTextA(palette, text.GetStr());
}

PKLayer* PKWPropertyView::GetTargetLayer() {
  // The layer page comes with the pages; the page standing in for it has no layer.
  return nullptr;
}

void PKWPropertyView::ShowTone(PKTone*, int, int, HWND, int) {}

void PKWPropertyView::ReleaseTone(PKTone*) {}

int PKWPropertyView::DecideFirstPage() { return 0; }

int PKWPropertyView::CancelFirstPage() { return 0; }

void PKWPropertyView::Refit(int shaded) {
  if (!m_hWnd) return;
  if (HWND page = GetPageWindow(m_currentPage)) {
    RECT r{};
    ::GetWindowRect(page, &r);
    ::SetWindowPos(page, nullptr, 2, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT all{};
  bool any = false;
  UniteVisibleChildren(m_hWnd, m_hWnd, all, any);
  const int caption = HasCaption() ? CaptionHeight() : 0;
  const int width = std::max(any ? static_cast<int>(all.right) : 0, static_cast<int>(kMinWidth));
  int height = (any ? static_cast<int>(all.bottom) : 0) + caption;
  if (shaded) {
    m_unshadedHeight = height + 2;
    height = CaptionHeight();
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if ((shaded ? 1 : 0) != m_shaded) {
    m_shaded = shaded ? 1 : 0;
    OnShadeChanged();
  }
}

}  // namespace PKTOOL
