// What the two level marker strips (input and output levels) share: black and white
// markers as client x positions kept 5 pixels inside the strip, a drag that starts on a
// press, and the notice to the parent, WM_COMMAND code 2, when the button is released or
// the strip loses the focus. The strips decide which marker a press takes and how a drag
// moves it.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

class PKWLevelSliderCtrl : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeChanged = 2 };
  enum { kNone = 0, kBlack = 1, kWhite = 3 };

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Markers at 5 and width - 5; 1 on success.
  int Create(HWND parent, int id, const RECT& rect);
  virtual void DrawStrip(KxGdi* gdi) = 0;

  int32_t blackX = 0;
  int32_t whiteX = 0;
  int32_t dragMarker = kNone;

 protected:
  PKWLevelSliderCtrl() = default;

  virtual void OnButtonDown(int x) = 0;
  virtual void OnMove(int x) = 0;
  // x kept between 5 and the client width - 5.
  int ClampToStrip(int x);
  // Draws the strip at once, outside any paint message.
  void Redraw();
  void EndDrag();
};
