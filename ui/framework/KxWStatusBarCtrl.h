// The status bar control wrapper.
#pragma once

#include "KxWControl.h"

class KxWStatusBarCtrl : public KxWControl {
 public:
  explicit KxWStatusBarCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
