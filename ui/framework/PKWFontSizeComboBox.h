// The font-size combo box: 25 sizes in points, and selecting the listed size
// that matches the typed text when the list drops down.
#pragma once

#include "KxWComboBoxEx.h"

class PKWFontSizeComboBox : public KxWComboBoxEx {
 public:
  explicit PKWFontSizeComboBox(HWND hwnd = nullptr) : KxWComboBoxEx(hwnd) {}
  void FillSizes();
  void SelectTextSize();
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};
