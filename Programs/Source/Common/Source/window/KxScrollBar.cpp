/*
 * Translates between the platform's inclusive scroll range and the exclusive end used here. The
 * flags select which fields are read or written, and the position accessors use the same pair of
 * calls with flag 1 alone.
 */
#include "KxScrollBar.h"

#include "win32/user.h"

void KxScrollBar::EnableControl(int enable) {
  ::EnableScrollBar(m_hWnd, SB_CTL, enable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void KxScrollBar::GetScrollInfo(_KxSCROLLINFO& info, int) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  ::GetScrollInfo(m_hWnd, SB_CTL, &si);
  if (info.flags & 1) info.position = si.nPos;
  if (info.flags & 2) {
    info.minimum = si.nMin;
    // A platform range of 0 to 99 is reported as minimum 0 and end 100.
    info.end = si.nMax + 1;
    info.page = (int32_t)si.nPage;
  }
}

void KxScrollBar::SetScrollInfo(_KxSCROLLINFO info) {
  // The mask starts empty, so unselected parts keep their values.
  SCROLLINFO si{sizeof si, 0};
  if (info.flags & 1) {
    si.fMask |= SIF_POS;
    si.nPos = info.position;
  }
  if (info.flags & 2) {
    si.fMask |= SIF_RANGE | SIF_PAGE;
    si.nMin = info.minimum;
    si.nMax = info.end - 1;
    si.nPage = (UINT)info.page;
  }
  ::SetScrollInfo(m_hWnd, SB_CTL, &si, TRUE);
}

int KxScrollBar::GetScrollPos() {
  _KxSCROLLINFO info{1, 0, 0, 0, 0};
  GetScrollInfo(info, 0);
  return info.position;
}

void KxScrollBar::SetScrollPos(int position) { SetScrollInfo({1, position, 0, 0, 0}); }
