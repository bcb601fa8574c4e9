/*
 * Runs the colour dialog on a click. When the answer is 1 and the colour differs, the button takes
 * the colour before the parent is told.
 */
#include "PKWColorButtonSelect.h"

#include "PKWColorSelect.h"
#include "win32/user.h"

void PKWColorButtonSelect::ChooseColor() { ChooseColorFromDialog(); }

int PKWColorButtonSelect::ChooseColorFromDialog() {
  PKWColorSelect select;
  COLORREF colour = GetColor();
  const int result = select.ChooseOtherColor(m_hWnd, &colour);
  if (result == 1 && colour != GetColor()) {
    SetColor(colour, 1);
    SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), kColorChosen),
                 (LPARAM)m_hWnd);
  }
  return result;
}
