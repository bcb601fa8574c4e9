/*
 * Draws and drags two independent markers on the base class's strip; the base turns mouse messages
 * into calls of OnButtonDown and OnMove.
 */
#include "PKWLevelOutSliderCtrl.h"

#include "KxString.h"
#include "PKWLevelMarkers.h"
#include "win32/user.h"

void PKWLevelOutSliderCtrl::GetWndClassName(KxString* out) { *out = "PKLevelOutSliderCtrl"; }

void PKWLevelOutSliderCtrl::DrawStrip(KxGdi* gdi) {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  pkwDrawLevelStrip(gdi, c.right, c.bottom);
  pkwDrawLevelMarker(gdi, blackX, 0x000000);
  pkwDrawLevelMarker(gdi, whiteX, 0xFFFFFF);
}

void PKWLevelOutSliderCtrl::OnButtonDown(int x) {
  // A press between the markers chooses none, so after a finished drag the following moves change
  // nothing.
  SetCapture(m_hWnd);
  // Unlike the input strip, the marker follows only from the next move on.
  if (x <= blackX + 6) dragMarker = kBlack;
  else if (x >= whiteX - 5) dragMarker = kWhite;
}

void PKWLevelOutSliderCtrl::OnMove(int x) {
  if (dragMarker == kNone) return;
  const int p = ClampToStrip(x);
  if (dragMarker == kBlack) blackX = p;
  else whiteX = p;
  Redraw();
}
