// The button control wrapper.
#pragma once

#include "KxWControl.h"

class KxWButton : public KxWControl {
 public:
  explicit KxWButton(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
