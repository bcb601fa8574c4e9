// A scroll-bar control: position, range (minimum to end - 1) and page.
#pragma once

#include "KxControl.h"

class KxScrollBar : public KxControl {
 public:
  struct _KxSCROLLINFO {
    uint16_t flags;  // bit 0: the position; bit 1: range and page
    int32_t position;
    int32_t end;  // one past the largest value
    int32_t minimum;
    int32_t page;
  };

  using KxControl::KxControl;
  using KxControl::operator=;
  // Enables or disables both arrows.
  void EnableControl(int enable) override;
  void GetScrollInfo(_KxSCROLLINFO& info, int unused);
  void SetScrollInfo(_KxSCROLLINFO info);
  int GetScrollPos();
  void SetScrollPos(int position);
};
