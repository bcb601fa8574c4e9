#include "KxWComboBox.h"

#include "KxString.h"
#include "win32/user.h"

void KxWComboBox::GetWndClassName(KxString* out) { *out = "COMBOBOX"; }
int KxWComboBox::GetCurSel() { return (int)SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0); }
int KxWComboBox::SetCurSel(int index) { return (int)SendMessageA(m_hWnd, CB_SETCURSEL, (WPARAM)index, 0); }
