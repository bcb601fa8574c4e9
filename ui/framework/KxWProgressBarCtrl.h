// The progress bar control wrapper.
#pragma once

#include "KxWControl.h"

class KxWProgressBarCtrl : public KxWControl {
 public:
  explicit KxWProgressBarCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
  // The previous position.
  int SetPos(int position);
};
