// Several DCs of one window at once: a control that takes GetDC while its
// paint DC is out (to make an offscreen bitmap like the window's) draws on the
// same surface through both.
#include <gtest/gtest.h>

#include <vector>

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

// A clip region the program selects into a window DC is in the window's own
// coordinates and only narrows what the window may draw: selecting none gives
// back the window's part, never the parent's or a sibling's above it.
TEST(WindowDcSharing, ClipRegionsOfAWindowDcAreRelativeToTheWindowAndStayInsideIt) {
  HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, 0, 0, 0, 0);
  ASSERT_TRUE(top);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 10, 30, 20, top, 0, 0, 0);
  HWND above = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 40, 20, 10, 10, top, 0, 0, 0);
  ASSERT_TRUE(child && above);
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateWindow(top);
  HDC topDc = GetDC(top);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  RECT all{0, 0, 60, 40};
  FillRect(topDc, &all, white);

  HDC dc = GetDC(child);
  HRGN corner = CreateRectRgn(0, 0, 5, 5);
  SelectClipRgn(dc, corner);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT whole{-20, -10, 40, 30};
  FillRect(dc, &whole, red);
  HRGN back = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetClipRgn(dc, back), 1);
  RECT box{};
  GetRgnBox(back, &box);
  EXPECT_EQ((std::vector<long>{box.left, box.top, box.right, box.bottom}), (std::vector<long>{0, 0, 5, 5}));
  // Only the child's own corner took the red: (20, 10) to (25, 15) of the top window.
  EXPECT_EQ(GetPixel(topDc, 22, 12) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(topDc, 2, 2) & 0xFFFFFF, RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(topDc, 27, 12) & 0xFFFFFF, RGB(255, 255, 255));

  // No clip: the whole child, but neither its parent nor the sibling above it.
  SelectClipRgn(dc, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &whole, blue);
  EXPECT_EQ(GetPixel(topDc, 30, 15) & 0xFFFFFF, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(topDc, 10, 5) & 0xFFFFFF, RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(topDc, 45, 25) & 0xFFFFFF, RGB(255, 255, 255));

  ReleaseDC(child, dc);
  ReleaseDC(top, topDc);
  for (HGDIOBJ o : {(HGDIOBJ)corner, (HGDIOBJ)back, (HGDIOBJ)white, (HGDIOBJ)red, (HGDIOBJ)blue}) DeleteObject(o);
  DestroyWindow(top);
}

}  // namespace
