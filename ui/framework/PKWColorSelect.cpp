#include "PKWColorSelect.h"

#include "PKWColorHost.h"
#include "kxwWindowState.h"
#include "win32/user.h"

int PKWColorSelect::ChooseOtherColor(HWND owner, COLORREF* color) {
  PKWColorHost* host = pkGetColorHost();
  if (!host || !color) return 0;
  // Over the main window unless a modal dialog of the program is up, so the
  // settings dialog never hides behind the dialog that asked for it.
  if (!owner || !kxwIsModalDlgVisible()) owner = kxwGetMainWnd();
  uint32_t chosen = *color;
  if (host->RunColorSettingsDialog(owner, &chosen) != IDOK) return 0;
  *color = chosen;
  return 1;
}
