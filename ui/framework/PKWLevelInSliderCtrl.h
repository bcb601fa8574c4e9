// The input-level marker strip under a histogram: black point, grey point (the
// gamma, 0 .. 2 between black and white, 1 in the middle) and white point, as
// client x positions. The user drags a marker; the parent hears WM_COMMAND
// code 2 when the button is released or the strip loses the focus.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

class PKWLevelInSliderCtrl : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeChanged = 2 };
  enum { kNone = 0, kBlack = 1, kGrey = 2, kWhite = 3 };

  PKWLevelInSliderCtrl() = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Markers at 5, the middle and width - 5; 1 on success.
  int Create(HWND parent, int id, const RECT& rect);
  int GreyX() const;
  void DrawStrip(KxGdi* gdi);

  int32_t blackX = 0;
  double gamma = 1.0;
  int32_t whiteX = 0;
  int32_t dragMarker = kNone;

 private:
  void OnButtonDown(int x);
  void OnMove(int x);
  void EndDrag();
  LRESULT PaintOffscreen(HDC dc);
};
