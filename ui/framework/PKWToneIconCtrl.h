// The icon of the fourth drawing colour, the chosen screen tone: the tone's
// picture with its name below it and a red frame when the tone is the
// selected colour; an etched frame alone while the control is disabled or
// no tone is chosen. A press tells the parent (WM_COMMAND code 1), a double
// click brings up the tone palette; the tool tip names the tone after the
// control's own label.
#pragma once

#include "PKWColorIconCtrl.h"

class PKWToneIconCtrl : public PKWColorIconCtrl {
 public:
  enum { kIconSide = 30 };

  PKWToneIconCtrl() = default;
  ~PKWToneIconCtrl() override = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void DrawIcon(KxGdi* gdi, const RECT* rect) override;
  // The label, then " [", the tone's name and "]".
  void GetTipText(KxString* text) override;
  // The picture's place: 30 x 30 centred across the client shrunk by 2, one
  // pixel below its top.
  RECT IconRect() const;
  // The tone palette unrolled when rolled up, else activated when visible,
  // else shown.
  void BringUpTonePalette();
};
