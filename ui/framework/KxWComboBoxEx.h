// The extended combo-box control wrapper: a combo box whose items carry images
// (window class "ComboBoxEx32"); the combo-box messages work on it unchanged.
#pragma once

#include "KxWComboBox.h"

class KxWComboBoxEx : public KxWComboBox {
 public:
  explicit KxWComboBoxEx(HWND hwnd = nullptr) : KxWComboBox(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
