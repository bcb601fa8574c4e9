// The output-level marker strip: black and white markers as client x
// positions, which may pass each other (an inverted output range). The parent
// hears WM_COMMAND code 2 when the button is released or the strip loses the focus.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

class PKWLevelOutSliderCtrl : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeChanged = 2 };
  enum { kNone = 0, kBlack = 1, kWhite = 3 };

  PKWLevelOutSliderCtrl() = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int Create(HWND parent, int id, const RECT& rect);
  void DrawStrip(KxGdi* gdi);

  int32_t blackX = 0;
  int32_t whiteX = 0;
  int32_t dragMarker = kNone;

 private:
  void EndDrag();
};
