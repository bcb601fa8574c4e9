// The edit control wrapper.
#pragma once

#include "KxWControl.h"

class KxWEdit : public KxWControl {
 public:
  explicit KxWEdit(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
};
