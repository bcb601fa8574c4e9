/*
 * Routes the messages of a level strip to the derived class and ends each drag with a notice to
 * the parent. A press lets OnButtonDown choose dragMarker, moves go to OnMove, and button release
 * or focus loss runs EndDrag. Painting happens in the background erase, through the derived
 * DrawStrip.
 */
#include "PKWLevelSliderCtrl.h"

#include "KxGdi.h"
#include "PKWOffscreenPaint.h"
#include "win32/user.h"

int PKWLevelSliderCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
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
      return RunMapEntry(result, [&] { OnButtonDown(x); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnMove(x); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] {
        ReleaseCapture();
        EndDrag();
      });
    default:
      return 0;
  }
}

int PKWLevelSliderCtrl::Create(HWND parent, int id, const RECT& rect) {
  // Set before the window exists, so that its first painting finds valid positions: a strip 266
  // wide starts with 5 and 261.
  blackX = 5;
  whiteX = rect.right - rect.left - 5;
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)id, "", rect.left,
                                          rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int PKWLevelSliderCtrl::ClampToStrip(int x) {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  const int hi = c.right - 5;
  return x < 5 ? 5 : x > hi ? hi : x;
}

void PKWLevelSliderCtrl::Redraw() {
  if (KxGdi* gdi = GetGDI()) {
    DrawStrip(gdi);
    ReleaseGDI(gdi);
  }
}

void PKWLevelSliderCtrl::EndDrag() {
  // Cleared before the notice, because SendMessage returns only after the parent has handled it,
  // and the parent then sees the drag as finished.
  dragMarker = kNone;
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), kCodeChanged),
               (LPARAM)m_hWnd);
}
