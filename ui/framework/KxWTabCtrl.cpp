#include "KxWTabCtrl.h"

#include "KxString.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void KxWTabCtrl::GetWndClassName(KxString* out) { *out = "SysTabControl32"; }

int KxWTabCtrl::InsertPage(int index, const char* title, HWND page) {
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(title ? title : "");
  const int at = (int)::SendMessageA(m_hWnd, TCM_INSERTITEMA, (WPARAM)index, (LPARAM)&item);
  if (at < 0) return -1;
  m_pages.insert(m_pages.begin() + (at <= (int)m_pages.size() ? at : (int)m_pages.size()), page);
  if (page) {
    // The tab control never paints over its pages, whatever its template says.
    ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | WS_CLIPSIBLINGS);
    // The display area in the parent's coordinates.
    RECT area{};
    ::GetWindowRect(m_hWnd, &area);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&area), 2);
    ::SendMessageA(m_hWnd, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    // The page goes just above the tab control in the Z order: a page made after it
    // would lie below, and the tab control, drawn again alone, would paint its display
    // area over the page's controls. Just above keeps the page's place in the tab order.
    HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV);
    if (above == page) above = ::GetWindow(page, GW_HWNDPREV);
    ::SetWindowPos(page, above ? above : HWND_TOP, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_NOACTIVATE);
  }
  ShowCurrentPage();
  return at;
}

int KxWTabCtrl::SelectPage(int index) {
  if (index < 0 || index >= (int)m_pages.size()) return 0;
  ::SendMessageA(m_hWnd, TCM_SETCURSEL, (WPARAM)index, 0);
  ShowCurrentPage();
  return 1;
}

int KxWTabCtrl::GetCurSel() const { return (int)::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0); }

HWND KxWTabCtrl::GetPage(int index) const {
  return index >= 0 && index < (int)m_pages.size() ? m_pages[(size_t)index] : nullptr;
}

void KxWTabCtrl::ShowCurrentPage() {
  const int current = GetCurSel();
  for (int i = 0; i < (int)m_pages.size(); ++i)
    if (m_pages[(size_t)i] && ::IsWindow(m_pages[(size_t)i]))
      ::ShowWindow(m_pages[(size_t)i], i == current ? SW_SHOW : SW_HIDE);
}

int KxWTabCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD mapId) {
  if (mapId || message != WM_NOTIFY + 0x2000) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->code != TCN_SELCHANGE || m_pages.empty()) return 0;
  ShowCurrentPage();
  *result = 0;
  return 1;
}
