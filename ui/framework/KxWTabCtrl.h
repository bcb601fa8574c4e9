// The tab control wrapper.
#pragma once

#include "KxWControl.h"

class KxWTabCtrl : public KxWControl {
 public:
  explicit KxWTabCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
