// Several DCs of one window at once: a control that takes GetDC while its
// paint DC is out (to make an offscreen bitmap like the window's) draws on the
// same surface through both.
#include <gtest/gtest.h>

#include "win32/gdi.h"
#include "win32/user.h"

namespace {

int g_offscreenBits = 0;

LRESULT OffscreenPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) {
    HDC paint = (HDC)w;
    HDC second = GetDC(h);
    HBITMAP offscreen = CreateCompatibleBitmap(second, 8, 8);
    BITMAP bm{};
    GetObjectA(offscreen, sizeof bm, &bm);
    g_offscreenBits = bm.bmBitsPixel;
    HDC mem = CreateCompatibleDC(second);
    HGDIOBJ old = SelectObject(mem, offscreen);
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    RECT r{0, 0, 8, 8};
    FillRect(mem, &r, teal);
    BitBlt(paint, 0, 0, 8, 8, mem, 0, 0, SRCCOPY);
    HBRUSH olive = CreateSolidBrush(RGB(128, 128, 0));
    RECT s{10, 0, 18, 8};
    FillRect(second, &s, olive);
    DeleteObject(teal);
    DeleteObject(olive);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(offscreen);
    ReleaseDC(h, second);
    return 1;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST(WindowDcSharing, GetDcWhilePaintingDrawsInColourOnTheSameSurface) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = OffscreenPainter;
  wc.lpszClassName = "TestOffscreenPainter";
  RegisterClassExA(&wc);
  HWND top = CreateWindowExA(0, "TestOffscreenPainter", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, 0, 0, 0, 0);
  ASSERT_TRUE(top);
  HWND child = CreateWindowExA(0, "TestOffscreenPainter", "", WS_CHILD | WS_VISIBLE, 10, 5, 30, 10, top, 0, 0, 0);
  ASSERT_TRUE(child);
  UpdateWindow(top);
  EXPECT_EQ(g_offscreenBits, 32);
  HDC dc = GetDC(child);
  HDC topDc = GetDC(top);  // two window DCs of one surface at once
  EXPECT_EQ(GetPixel(dc, 2, 2) & 0xFFFFFF, RGB(0, 128, 128));
  EXPECT_EQ(GetPixel(dc, 12, 2) & 0xFFFFFF, RGB(128, 128, 0));
  EXPECT_EQ(GetPixel(topDc, 12, 7) & 0xFFFFFF, RGB(0, 128, 128));  // the child's corner, seen from the top
  ReleaseDC(top, topDc);
  ReleaseDC(child, dc);
  DestroyWindow(top);
}

}  // namespace
