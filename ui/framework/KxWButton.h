// The button control wrapper.
#pragma once

#include "KxWControl.h"

class KxWButton : public KxWControl {
 public:
  explicit KxWButton(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
  // The check state of a check box or radio button: 1 when checked.
  int GetCheck() const;
  void SetCheck(int checked);
};
