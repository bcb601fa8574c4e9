// Trackbar: a thumb on a channel between a minimum and a maximum, moved by the
// mouse (drag, or a click on the channel for a page) and the keyboard (arrows a
// line, Page Up/Down a page, Home/End the ends). Every move reports to the
// parent through WM_HSCROLL or WM_VSCROLL with a TB_* code, then TB_ENDTRACK.
#pragma once

#include <vector>

#include "CommonControl.h"

namespace pkcomctl {

class Trackbar : public CommonControl {
 public:
  using CommonControl::CommonControl;
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;

 private:
  bool Vertical() const { return (Style() & TBS_VERT) != 0; }
  RECT Channel() const;
  RECT Thumb() const;
  int PosFromPoint(POINT pt) const;
  void Scroll(int code, int pos);  // reports to the parent
  void Move(int pos, int code);    // clamps, redraws, reports code then TB_ENDTRACK
  void Paint();
  int m_min = 0, m_max = 100, m_pos = 0;
  int m_line = 1, m_page = 20, m_freq = 1;
  int m_selStart = 0, m_selEnd = 0;
  std::vector<int> m_tics;
  bool m_dragging = false;
  int m_dragOffset = 0;
};

}  // namespace pkcomctl
