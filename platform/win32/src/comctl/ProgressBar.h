// Progress bar: a range, a position and a step, drawn as a filled share of
// the bar (left to right, or bottom to top with PBS_VERTICAL).
#pragma once

#include "CommonControl.h"

namespace pkcomctl {

class ProgressBar : public CommonControl {
 public:
  using CommonControl::CommonControl;
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;

 private:
  int SetPos(int pos);  // clamped into the range; answers the old position
  void Paint();
  int m_low = 0, m_high = 100, m_pos = 0, m_step = 10;
  COLORREF m_bar = CLR_DEFAULT, m_bk = CLR_DEFAULT;
};

}  // namespace pkcomctl
