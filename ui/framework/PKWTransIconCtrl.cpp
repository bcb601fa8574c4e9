/*
 * Turns the colour icon into a bare checkerboard that marks itself selected and notifies on a left
 * press while enabled; other messages go to the colour icon's map.
 */
#include "PKWTransIconCtrl.h"

#include "KxGdi.h"
#include "win32/user.h"

void PKWTransIconCtrl::GetWndClassName(KxString* out) { *out = "PKTransIconCtrl"; }

int PKWTransIconCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_LBUTTONDOWN)
    return RunMapEntry(result, [&] {
      if (!enabled) return;
      selected = 1;
      Redraw();
      Notify(kCodePressed);
    });
  return PKWColorIconCtrl::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWTransIconCtrl::DrawIcon(KxGdi* gdi, const RECT* rect) {
  RECT r;
  // DrawBase supplies r, so nothing more is drawn when it answers 0.
  if (!DrawBase(gdi, rect, &r)) return;
  DrawChecker(gdi, r, 0xC0C0C0, 0xFFFFFF);
  DrawFrames(gdi, r);
}

// Appends, so text already in out stays in front.
void PKWTransIconCtrl::GetTipText(KxString* out) { *out += text; }
