#include "PKWPropertyTabCtrl.h"

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKWPropertyChildDlg.h"
#include "win32/commctrl.h"
#include "win32/user.h"

HWND PKWPropertyTabCtrl::GetPage(int index) const {
  return index >= 0 && index < m_pages.GetCount() ? m_pages[index] : nullptr;
}

int PKWPropertyTabCtrl::AddPage(HWND page, const KxString& caption, int index) {
  if (index == -1) index = (int)SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = (LPSTR)caption.GetStr();
  SendMessageA(m_hWnd, TCM_INSERTITEMA, (WPARAM)index, (LPARAM)&item);
  if (page) {
    RECT area;
    ::GetClientRect(m_hWnd, &area);
    SendMessageA(m_hWnd, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    MapWindowPoints(m_hWnd, GetParent(page), (POINT*)&area, 2);
    ::MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  }
  // Entries keep tab order; an index past the end appends.
  if (index < 0 || index > m_pages.GetCount()) index = m_pages.GetCount();
  m_pages.Add(nullptr);
  for (int i = m_pages.GetCount() - 1; i > index; --i) m_pages.SetAt(i, m_pages[i - 1]);
  m_pages.SetAt(index, page);
  return 1;
}

int PKWPropertyTabCtrl::AddPageFromResource(HWND page, unsigned stringId, int index) {
  KxString caption;
  caption.LoadStringA(stringId);
  return AddPage(page, caption, index);
}

int PKWPropertyTabCtrl::RemoveTab(int index) {
  if (index >= 0 && index < m_pages.GetCount()) m_pages.RemoveAt(index);
  return (int)SendMessageA(m_hWnd, TCM_DELETEITEM, (WPARAM)index, 0);
}

HWND PKWPropertyTabCtrl::GetVisiblePage() const {
  for (HWND page : m_pages)
    if (page && ::IsWindowVisible(page)) return page;
  return nullptr;
}

int PKWPropertyTabCtrl::OnSelChange() {
  int current = (int)SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0);
  HWND shown = GetPage(current);
  if (shown) SetWindowPos(shown, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  for (HWND page : m_pages)
    if (page && page != shown) ::ShowWindow(page, SW_HIDE);
  return 0;
}

PKWPropertyTabCtrl& PKWPropertyTabCtrl::Attach(HWND hwnd) {
  m_pOwnerView = nullptr;
  m_pOwnerPage = nullptr;
  SubclassWindow(hwnd);
  return *this;
}

int PKWPropertyTabCtrl::SelectPage(int index) {
  for (int i = 0; i < m_pages.GetCount(); ++i) {
    HWND page = m_pages[i];
    if (!page) continue;
    if (i == index) ::SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    else ::ShowWindow(page, SW_HIDE);
  }
  SendMessageA(m_hWnd, TCM_SETCURSEL, (WPARAM)index, 0);
  return 1;
}

int PKWPropertyTabCtrl::OnSelChanged() {
  int answer = IDYES;
  if (m_pOwnerView) answer = m_pOwnerView->QueryLeaveTab();
  else if (m_pOwnerPage) answer = m_pOwnerPage->QueryLeaveTab();
  if (answer != IDYES && answer != IDNO) return 0;
  OnSelChange();
  const int s = (int)SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0);
  const int p = m_nPreviousSelection;
  if (s != p) {
    if (m_pOwnerView) m_pOwnerView->OnTabChanged(s, p, answer);
    else if (m_pOwnerPage) m_pOwnerPage->OnTabChanged(s, p, answer);
  }
  m_nPreviousSelection = s;
  return 0;
}

int PKWPropertyTabCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_NOTIFY + 0x2000 && lParam) {
    UINT code = ((NMHDR*)lParam)->code;
    if (code == TCN_SELCHANGE) {
      *result = OnSelChanged();
      return 1;
    }
    if (code == TCN_SELCHANGING) {
      m_nPreviousSelection = (int)SendMessageA(hwnd, TCM_GETCURSEL, 0, 0);
      *result = 0;
      return 1;
    }
  }
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}
