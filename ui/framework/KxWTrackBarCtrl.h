// The track bar control wrapper.
#pragma once

#include "KxWControl.h"

class KxWTrackBarCtrl : public KxWControl {
 public:
  explicit KxWTrackBarCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;

  void SetRange(int minimum, int maximum, int redraw = 1);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int position, int redraw = 1);
  int GetPos() const;
  void ClearSel(int redraw = 1);
};
