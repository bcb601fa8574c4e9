/*
 * Lends the draw function a temporary bitmap's KxGdi, copies the finished picture to the target
 * and then releases it; 0 also means that no KxGdi was available.
 */
#include "PKWOffscreenPaint.h"

#include "KxBitmap.h"
#include "KxGdi.h"
#include "win32/user.h"

int pkwPaintOffscreen(HWND window, HDC target, const std::function<void(KxGdi*, const RECT&)>& draw) {
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return 0;
  KxBitmap offscreen;
  offscreen.Create(window, w, h, 8, 0);
  KxGdi* gdi = offscreen.GetGDI(window);
  if (!gdi) return 0;
  draw(gdi, client);
  KxGdi out(target);
  out.DrawGDI(0, 0, w, h, gdi, 0, 0, 0);
  offscreen.ReleaseGDI(gdi);
  return 1;
}
