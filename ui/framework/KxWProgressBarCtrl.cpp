/*
 * Sends the position to the system progress bar and returns the low word of its answer.
 */
#include "KxWProgressBarCtrl.h"

#include "KxString.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void KxWProgressBarCtrl::GetWndClassName(KxString* out) { *out = "msctls_progress32"; }

int KxWProgressBarCtrl::SetPos(int position) {
  return (int)LOWORD(SendMessageA(m_hWnd, PBM_SETPOS, (WPARAM)position, 0));
}
