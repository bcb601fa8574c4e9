#include "KxWTrackBarCtrl.h"

#include "KxString.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void KxWTrackBarCtrl::GetWndClassName(KxString* out) { *out = TRACKBAR_CLASSA; }

void KxWTrackBarCtrl::SetRange(int minimum, int maximum, int redraw) {
  if (m_hWnd) ::SendMessageA(m_hWnd, TBM_SETRANGE, redraw ? TRUE : FALSE, MAKELONG(minimum, maximum));
}

int KxWTrackBarCtrl::GetRangeMin() const { return m_hWnd ? (int)::SendMessageA(m_hWnd, TBM_GETRANGEMIN, 0, 0) : 0; }

int KxWTrackBarCtrl::GetRangeMax() const { return m_hWnd ? (int)::SendMessageA(m_hWnd, TBM_GETRANGEMAX, 0, 0) : 0; }

void KxWTrackBarCtrl::SetPos(int position, int redraw) {
  if (m_hWnd) ::SendMessageA(m_hWnd, TBM_SETPOS, redraw ? TRUE : FALSE, position);
}

int KxWTrackBarCtrl::GetPos() const { return m_hWnd ? (int)::SendMessageA(m_hWnd, TBM_GETPOS, 0, 0) : 0; }

void KxWTrackBarCtrl::ClearSel(int redraw) {
  if (m_hWnd) ::SendMessageA(m_hWnd, TBM_CLEARSEL, redraw ? TRUE : FALSE, 0);
}
