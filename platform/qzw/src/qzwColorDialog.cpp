/*
 * Shows the common colour dialog with *color preselected, and returns 1 with the choice stored
 * there if the user confirms, or 0 with *color unchanged.
 */
#include "qzw/qzwColorDialog.h"

#include "win32/commdlg.h"

int qzwColorDialog(HWND parent, HWND mainWindow, COLORREF* color, int* reserved, int fullOpen) {
  if (reserved) *reserved = 0;
  if (!color) return 0;
  // Static because the dialog writes edited custom colours back here; they last until the process
  // ends.
  static COLORREF custom[16] = {
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = parent ? parent : mainWindow;
  cc.rgbResult = *color;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | (fullOpen ? CC_FULLOPEN : 0);
  if (!ChooseColorA(&cc)) return 0;
  *color = cc.rgbResult;
  return 1;
}
