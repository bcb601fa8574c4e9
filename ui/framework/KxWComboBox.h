// The combo-box control wrapper.
#pragma once

#include "KxWControl.h"

class KxWComboBox : public KxWControl {
 public:
  explicit KxWComboBox(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
  int GetCurSel();
  int SetCurSel(int index);
};
