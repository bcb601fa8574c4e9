// The input-level marker strip under a histogram: black point, grey point (the gamma,
// 0 .. 2 between black and white, 1 in the middle) and white point. A press takes the
// nearest marker and moves it to the pointer at once.
#pragma once

#include "PKWLevelSliderCtrl.h"

class PKWLevelInSliderCtrl : public PKWLevelSliderCtrl {
 public:
  enum { kGrey = 2 };

  PKWLevelInSliderCtrl() = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Markers at 5, the middle and width - 5; 1 on success.
  int Create(HWND parent, int id, const RECT& rect);
  int GreyX() const;
  void DrawStrip(KxGdi* gdi) override;

  double gamma = 1.0;

 private:
  void OnButtonDown(int x) override;
  void OnMove(int x) override;
};
