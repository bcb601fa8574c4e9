#include "PKWLevelInSliderCtrl.h"

#include "KxGdi.h"
#include "KxString.h"
#include "PKWLevelMarkers.h"
#include "PKWOffscreenPaint.h"
#include "win32/user.h"

void PKWLevelInSliderCtrl::GetWndClassName(KxString* out) { *out = "PKLevelInSliderCtrl"; }

int PKWLevelInSliderCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_PAINT) {
    return RunMapEntry(result, [&] {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      pkwPaintOffscreen(hwnd, dc, [this](KxGdi* gdi, const RECT&) { DrawStrip(gdi); });
      EndPaint(hwnd, &ps);
    });
  }
  return PKWLevelSliderCtrl::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWLevelInSliderCtrl::Create(HWND parent, int id, const RECT& rect) {
  gamma = 1.0;
  return PKWLevelSliderCtrl::Create(parent, id, rect);
}

int PKWLevelInSliderCtrl::GreyX() const { return whiteX - int((whiteX - blackX) * gamma * 0.5); }

void PKWLevelInSliderCtrl::DrawStrip(KxGdi* gdi) {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  pkwDrawLevelStrip(gdi, c.right, c.bottom);
  pkwDrawLevelMarker(gdi, GreyX(), 0x7F7F7F);
  pkwDrawLevelMarker(gdi, blackX, 0x000000);
  pkwDrawLevelMarker(gdi, whiteX, 0xFFFFFF);
}

void PKWLevelInSliderCtrl::OnButtonDown(int x) {
  SetCapture(m_hWnd);
  if (x <= blackX + 5) {
    dragMarker = kBlack;
  } else if (x >= whiteX - 5) {
    dragMarker = kWhite;
  } else {
    // Between the markers the nearer half-way line decides: up to half way
    // from black to grey is black, from half way between grey and white on is white.
    const double q = (whiteX - blackX) * gamma;
    const int half = int(q * 0.5);
    const int grey = whiteX - half;
    if (x <= blackX + (grey - blackX) / 2) dragMarker = kBlack;
    else if (x >= whiteX - half / 2) dragMarker = kWhite;
    else dragMarker = kGrey;
  }
  // The chosen marker jumps to the pointer at once.
  OnMove(x);
}

void PKWLevelInSliderCtrl::OnMove(int x) {
  if (dragMarker == kNone) return;
  SetFocus(m_hWnd);
  const int p = ClampToStrip(x);
  switch (dragMarker) {
    case kBlack:
      blackX = p;
      if (whiteX < p) whiteX = p;
      break;
    case kGrey:
      if (whiteX < p) whiteX = p;
      if (p < blackX) blackX = p;
      // Black and white on one spot leave no room for the grey point: it keeps its gamma.
      if (whiteX != blackX) gamma = (whiteX - p) / ((whiteX - blackX) * 0.5);
      break;
    case kWhite:
      whiteX = p;
      if (p < blackX) blackX = p;
      break;
    default:
      break;
  }
  Redraw();
}
