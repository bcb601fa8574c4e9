// The font-size combo box: 25 sizes in points, and selecting the listed size
// that matches the typed text when the list drops down.
#pragma once

#include "KxWComboBox.h"

class PKWFontSizeComboBox : public KxWComboBox {
 public:
  explicit PKWFontSizeComboBox(HWND hwnd = nullptr) : KxWComboBox(hwnd) {}
  void FillSizes();
  void SelectTextSize();
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};
