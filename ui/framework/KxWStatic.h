// The static text control wrapper.
#pragma once

#include "KxWControl.h"

class KxWStatic : public KxWControl {
 public:
  explicit KxWStatic(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
