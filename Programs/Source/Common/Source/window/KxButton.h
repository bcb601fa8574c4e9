// A button control: its text cannot be set or read through this wrapper (the
// program keeps button texts in the resources).
#pragma once

#include "KxControl.h"

class KxButton : public KxControl {
 public:
  using KxControl::KxControl;
  using KxControl::operator=;
  int IsChecked() override { return KxControl::IsChecked(); }
  void SetChecked(int check) override { KxControl::SetChecked(check); }
  void EnableControl(int enable) override { KxControl::EnableControl(enable); }
  void SetText(const char*) override {}
  using KxControl::GetText;
  void GetText(char*, int) override {}
};
