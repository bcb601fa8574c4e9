/*
 * Hosts the grid settings page as a child window in an otherwise empty page: creation hands it the
 * layer and shows it at the top left corner, and closing passes the outcome on to its Finish.
 */
#include "PKWPropertyGridDlg.h"

#include "win32/restemplates.h"
#include "win32/user.h"

namespace PKTOOL {

PKWPropertyGridDlg::~PKWPropertyGridDlg() {
  // The grid page is a member, so its window is destroyed here while the object still exists.
  // IsWindow skips a handle whose window has already gone, for instance with its parent.
  if (m_grid.GetHandle() && ::IsWindow(m_grid.GetHandle())) ::DestroyWindow(m_grid.GetHandle());
}

const PkDialogTemplate* PKWPropertyGridDlg::GetTemplate() {
  // An empty child page; it takes the size of the grid page it holds.
  static const PkDialogTemplate page = [] {
    PkDialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 10;
    t.cy = 10;
    return t;
  }();
  return &page;
}

int PKWPropertyGridDlg::OnInitDialog() {
  m_grid.SetLayer(m_layer);
  if (m_grid.Create(m_hWnd, 0)) {
    ::SetWindowPos(m_grid.GetHandle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_grid.GetHandle(), SW_SHOW);
  }
  FitToChildren(nullptr);
  return 1;
}

int PKWPropertyGridDlg::OnClose(int result) {
  ++m_nCloseCount;
  m_grid.Finish(result == 1 ? 1 : 0);
  return 1;
}

}  // namespace PKTOOL
