#include <gtest/gtest.h>

#include <string>

#include "win32/gdi.h"
#include "win32/user.h"

namespace {

LRESULT RedPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST(WindowPaint, ClientPaintLandsAtTheClientOriginAndTheFrameIsDrawn) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "TestRedPainter";
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  RegisterClassExA(&wc);
  HWND h = CreateWindowExA(0, "TestRedPainter", "Paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0, 0,
                           0, 0);
  ASSERT_TRUE(h);
  EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));  // shown: all of it needs painting
  UpdateWindow(h);
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  HDC wdc = GetWindowDC(h);
  ASSERT_TRUE(wdc);
  const int frame = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  // Red at the client's top-left, the class background just beyond the painted square.
  EXPECT_EQ(GetPixel(wdc, frame + 2, frame + cap + 2) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(wdc, frame + 20, frame + cap + 20) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE));
  // The caption of the active window.
  EXPECT_EQ(GetPixel(wdc, 40, frame + 3) & 0xFFFFFF, GetSysColor(COLOR_ACTIVECAPTION));
  ReleaseDC(h, wdc);
  // A child's DC is clipped to the child.
  HWND child = CreateWindowExA(0, "TestRedPainter", "", WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, h, (HMENU)1, 0, 0);
  HDC cdc = GetDC(child);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT big{-100, -100, 100, 100};
  FillRect(cdc, &big, blue);
  DeleteObject(blue);
  ReleaseDC(child, cdc);
  wdc = GetWindowDC(h);
  EXPECT_EQ(GetPixel(wdc, frame + 55, frame + cap + 55) & 0xFFFFFF, RGB(0, 0, 255));
  EXPECT_NE(GetPixel(wdc, frame + 45, frame + cap + 55) & 0xFFFFFF, RGB(0, 0, 255));
  ReleaseDC(h, wdc);
  EXPECT_TRUE(pkSaveWindowPng(h, (std::string(PK_BINARY_DIR) + "/window-paint.png").c_str()));
  DestroyWindow(h);
}

}  // namespace
