#include "PKWLevelOutSliderCtrl.h"

#include "KxGdi.h"
#include "KxString.h"
#include "PKWLevelMarkers.h"
#include "PKWOffscreenPaint.h"
#include "win32/user.h"

void PKWLevelOutSliderCtrl::GetWndClassName(KxString* out) { *out = "PKLevelOutSliderCtrl"; }

int PKWLevelOutSliderCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  const int x = GET_X_LPARAM(lParam);
  switch (message) {
    case WM_KILLFOCUS:
      return RunMapEntry(result, [&] {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        EndDrag();
        return r;
      });
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] {
        return pkwPaintOffscreen(hwnd, (HDC)wParam, [this](KxGdi* gdi, const RECT&) { DrawStrip(gdi); });
      });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] {
        SetCapture(hwnd);
        // Unlike the input strip, the marker follows only from the next move on.
        if (x <= blackX + 6) dragMarker = kBlack;
        else if (x >= whiteX - 5) dragMarker = kWhite;
      });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] {
        if (dragMarker == kNone) return;
        RECT c{0, 0, 0, 0};
        GetClientRect(&c);
        const int hi = c.right - 5;
        const int p = x < 5 ? 5 : x > hi ? hi : x;
        if (dragMarker == kBlack) blackX = p;
        else whiteX = p;
        if (KxGdi* gdi = GetGDI()) {
          DrawStrip(gdi);
          ReleaseGDI(gdi);
        }
      });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] {
        ReleaseCapture();
        EndDrag();
      });
    default:
      return 0;
  }
}

int PKWLevelOutSliderCtrl::Create(HWND parent, int id, const RECT& rect) {
  blackX = 5;
  whiteX = rect.right - rect.left - 5;
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)id, "", rect.left,
                                          rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void PKWLevelOutSliderCtrl::DrawStrip(KxGdi* gdi) {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  pkwDrawLevelStrip(gdi, c.right, c.bottom);
  pkwDrawLevelMarker(gdi, blackX, 0x000000);
  pkwDrawLevelMarker(gdi, whiteX, 0xFFFFFF);
}

void PKWLevelOutSliderCtrl::EndDrag() {
  dragMarker = kNone;
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), kCodeChanged),
               (LPARAM)m_hWnd);
}
