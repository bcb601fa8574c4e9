/*
 * Reads and sets the check state by button messages; without a window GetCheck gives 0 and
 * SetCheck does nothing.
 */
#include "KxWButton.h"

#include "KxString.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

void KxWButton::GetWndClassName(KxString* out) { *out = "BUTTON"; }

int KxWButton::GetCheck() const {
  return m_hWnd && ::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void KxWButton::SetCheck(int checked) {
  if (m_hWnd) ::SendMessageA(m_hWnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
