// The tool-tip control wrapper.
#pragma once

#include "KxWControl.h"

class KxWToolTipCtrl : public KxWControl {
 public:
  explicit KxWToolTipCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
