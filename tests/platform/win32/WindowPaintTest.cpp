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

// A frame painted alone (a window activated or deactivated, as when a modal
// dialog ends) keeps what the client and its children drew.
TEST(WindowPaint, FramePaintedAloneLeavesTheClientAreaAsDrawn) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "TestRedPainterFrame";
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClassExA(&wc);
  HWND h = CreateWindowExA(0, "TestRedPainterFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0,
                           0, 0, 0);
  ASSERT_TRUE(h);
  HWND child = CreateWindowExA(0, "TestRedPainterFrame", "", WS_CHILD | WS_VISIBLE, 40, 40, 20, 20, h, (HMENU)1, 0, 0);
  UpdateWindow(h);
  const int frame = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  const POINT own{frame + 2, frame + cap + 2}, kid{frame + 42, frame + cap + 42}, blank{frame + 30, frame + cap + 30};
  auto colour = [&](POINT p) {
    HDC dc = GetWindowDC(h);
    const COLORREF c = GetPixel(dc, p.x, p.y) & 0xFFFFFF;
    ReleaseDC(h, dc);
    return c;
  };
  ASSERT_EQ(colour(own), RGB(255, 0, 0));
  ASSERT_EQ(colour(kid), RGB(255, 0, 0));
  for (BOOL active : {FALSE, TRUE}) {
    SendMessageA(h, WM_NCACTIVATE, active, 0);
    SendMessageA(h, WM_NCPAINT, 1, 0);
    EXPECT_EQ(colour(own), RGB(255, 0, 0)) << "active " << active;
    EXPECT_EQ(colour(kid), RGB(255, 0, 0)) << "active " << active;
    EXPECT_EQ(colour(blank), GetSysColor(COLOR_WINDOW)) << "active " << active;
  }
  DestroyWindow(child);
  DestroyWindow(h);
}

// A parent with WS_CLIPCHILDREN draws around its shown children (a view
// painting its whole client keeps its scroll bars); without the style it
// draws over them.
TEST(WindowPaint, ClipChildrenKeepsTheParentsDrawingOffItsShownChildren) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "TestRedPainterClip";
  RegisterClassExA(&wc);
  for (DWORD clip : {DWORD(WS_CLIPCHILDREN), DWORD(0)}) {
    SCOPED_TRACE(clip ? "WS_CLIPCHILDREN" : "no clip style");
    HWND h = CreateWindowExA(0, "TestRedPainterClip", "", WS_POPUP | WS_VISIBLE | clip, 10, 10, 100, 100, 0, 0, 0, 0);
    ASSERT_TRUE(h);
    HWND shown = CreateWindowExA(0, "TestRedPainterClip", "", WS_CHILD | WS_VISIBLE, 20, 20, 10, 10, h, (HMENU)1, 0, 0);
    HWND hidden = CreateWindowExA(0, "TestRedPainterClip", "", WS_CHILD, 50, 50, 10, 10, h, (HMENU)2, 0, 0);
    UpdateWindow(h);
    HDC dc = GetDC(h);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    ReleaseDC(h, dc);
    dc = GetWindowDC(h);  // the whole window, children included (a popup without frame)
    EXPECT_EQ(GetPixel(dc, 25, 25) & 0xFFFFFF, clip ? RGB(255, 0, 0) : RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 55, 55) & 0xFFFFFF, RGB(0, 0, 255)) << "a hidden child takes no room";
    EXPECT_EQ(GetPixel(dc, 15, 15) & 0xFFFFFF, RGB(0, 0, 255));
    ReleaseDC(h, dc);
    DestroyWindow(hidden);
    DestroyWindow(shown);
    DestroyWindow(h);
  }
}

// Overlapping children with WS_CLIPSIBLINGS (as MDI children have): the
// lower one, and a child of it, draw nothing over the one above, neither in
// the client area nor in the frame; without the style they draw over it.
TEST(WindowPaint, ClipSiblingsKeepsALowerChildOffTheOneAbove) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "TestRedPainterSiblings";
  RegisterClassExA(&wc);
  for (DWORD clip : {DWORD(WS_CLIPSIBLINGS), DWORD(0)}) {
    SCOPED_TRACE(clip ? "WS_CLIPSIBLINGS" : "no clip style");
    HWND h = CreateWindowExA(0, "TestRedPainterSiblings", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 200, 0, 0, 0, 0);
    ASSERT_TRUE(h);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | clip;
    HWND lower = CreateWindowExA(0, "TestRedPainterSiblings", "", style, 0, 0, 100, 100, h, (HMENU)1, 0, 0);
    HWND upper = CreateWindowExA(0, "TestRedPainterSiblings", "", style, 50, 50, 100, 100, h, (HMENU)2, 0, 0);
    HWND inner = CreateWindowExA(0, "TestRedPainterSiblings", "", WS_CHILD | WS_VISIBLE, 0, 0, 90, 90, lower,
                                 (HMENU)3, 0, 0);
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(h);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{-10, -10, 110, 110};
    for (HWND drawer : {lower, inner}) {
      HDC dc = GetWindowDC(drawer);
      FillRect(dc, &all, blue);
      ReleaseDC(drawer, dc);
    }
    DeleteObject(blue);
    HDC dc = GetWindowDC(h);
    // (60, 60): the red corner of the upper child's client area, under the
    // lower child and its child.
    EXPECT_EQ(GetPixel(dc, 60, 60) & 0xFFFFFF, clip ? RGB(255, 0, 0) : RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 20, 20) & 0xFFFFFF, RGB(0, 0, 255)) << "the lower child's own area";
    ReleaseDC(h, dc);
    DestroyWindow(h);
  }
}

// A child that goes away or moves (a page window closed over a story window)
// uncovers the siblings below it, and a child raised above its siblings (the
// story window activated as the page window closes) is uncovered where they
// lay: there it, and its own children (a tool band's buttons), are erased and
// painted again. A sibling above it all is left alone.
TEST(WindowPaint, AChildGoneMovedOrRaisedOverRedrawsWhatItUncovers) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "TestRedPainterUncovered";
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClassExA(&wc);
  enum How { kHidden, kDestroyed, kMovedAway, kLowerRaised };
  for (How how : {kHidden, kDestroyed, kMovedAway, kLowerRaised}) {
    SCOPED_TRACE(how);
    HWND h = CreateWindowExA(0, "TestRedPainterUncovered", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, 0, 0, 0, 0);
    ASSERT_TRUE(h);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    HWND lower = CreateWindowExA(0, "TestRedPainterUncovered", "", style, 0, 0, 150, 150, h, (HMENU)1, 0, 0);
    HWND button = CreateWindowExA(0, "TestRedPainterUncovered", "", WS_CHILD | WS_VISIBLE, 100, 0, 30, 30, lower,
                                  (HMENU)2, 0, 0);
    HWND upper = CreateWindowExA(0, "TestRedPainterUncovered", "", style, 50, 0, 100, 100, h, (HMENU)3, 0, 0);
    HWND top = CreateWindowExA(0, "TestRedPainterUncovered", "", style, 120, 0, 60, 60, h, (HMENU)4, 0, 0);
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND w : {h, lower, button, upper, top}) UpdateWindow(w);
    // What the upper child shows, blue over its whole area.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HDC dc = GetWindowDC(upper);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, blue);
    ReleaseDC(upper, dc);
    DeleteObject(blue);
    for (HWND w : {lower, button, top}) ASSERT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    if (how == kHidden) ShowWindow(upper, SW_HIDE);
    else if (how == kDestroyed) DestroyWindow(upper);
    else if (how == kMovedAway) SetWindowPos(upper, nullptr, 160, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else SetWindowPos(lower, top, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // just below the top one
    RECT lowerUpdate{}, buttonUpdate{};
    EXPECT_TRUE(GetUpdateRect(lower, &lowerUpdate, FALSE));
    EXPECT_TRUE(GetUpdateRect(button, &buttonUpdate, FALSE));
    EXPECT_EQ(lowerUpdate.left, 50) << "only where the child lay";
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE)) << "the sibling above was not covered";
    for (HWND w : {h, lower, button, top}) UpdateWindow(w);
    dc = GetWindowDC(h);
    EXPECT_EQ(GetPixel(dc, 102, 2) & 0xFFFFFF, RGB(255, 0, 0)) << "the button draws itself again";
    EXPECT_EQ(GetPixel(dc, 70, 50) & 0xFFFFFF, GetSysColor(COLOR_WINDOW)) << "the lower child is erased";
    ReleaseDC(h, dc);
    DestroyWindow(h);
  }
}

TEST(WindowPaint, ScrollingMovesPixelsChildrenAndTheUpdateRegion) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RedPainter;
  wc.lpszClassName = "TestRedScroller";  // its own class: the painting test's class has a background
  RegisterClassExA(&wc);
  HWND h = CreateWindowExA(0, "TestRedScroller", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  UpdateWindow(h);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 40, 40, 10, 10, h, (HMENU)1, 0, 0);
  RECT pending{0, 60, 10, 70};
  ValidateRect(h, nullptr);
  InvalidateRect(h, &pending, FALSE);
  RECT uncovered;
  EXPECT_EQ(ScrollWindowEx(h, 0, 20, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE | SW_SCROLLCHILDREN),
            SIMPLEREGION);
  EXPECT_EQ(uncovered.top, 0);
  EXPECT_EQ(uncovered.bottom, 20);
  HDC dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, 5, 25) & 0xFFFFFF, RGB(255, 0, 0));  // the red square moved down
  ReleaseDC(h, dc);
  RECT kr;
  GetWindowRect(child, &kr);
  EXPECT_EQ(kr.top, 60);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(h, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 5, 85));   // the pending part moved with the pixels
  EXPECT_FALSE(PtInRegion(rgn, 5, 65));
  EXPECT_TRUE(PtInRegion(rgn, 50, 10));  // the uncovered strip
  DeleteObject(rgn);
  EXPECT_EQ(RegisterWindowMessageA("PkTestMessage"), RegisterWindowMessageA("pktestmessage"));
  EXPECT_GE(RegisterWindowMessageA("PkTestMessage"), 0xC000u);
  DestroyWindow(h);
}

INT_PTR PlainDialog(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

TEST(WindowPaint, DialogControlsDrawInTheFlatStyle) {
  PkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT;
  t.cx = 160;
  t.cy = 70;
  t.caption = "Settings";
  t.pointSize = 9;
  auto add = [&](DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, DWORD id, const char* cls, const char* text) {
    PkDialogItemTemplate it;
    it.style = style | WS_VISIBLE;
    it.x = x, it.y = y, it.cx = cx, it.cy = cy;
    it.id = id;
    it.className = cls;
    it.text = text;
    t.items.push_back(it);
  };
  add(SS_LEFT, 8, 8, 60, 10, 0xFFFF, "STATIC", "Width:");
  add(WS_TABSTOP | WS_BORDER, 70, 6, 60, 12, 100, "EDIT", "1200");
  add(WS_TABSTOP | BS_AUTOCHECKBOX, 8, 26, 100, 10, 101, "BUTTON", "Keep ratio");
  add(WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 48, 50, 14, IDOK, "BUTTON", "OK");
  add(WS_TABSTOP, 104, 48, 50, 14, IDCANCEL, "BUTTON", "Cancel");
  HWND dlg = pkCreateDialogIndirect(nullptr, &t, nullptr, PlainDialog, 0);
  ASSERT_TRUE(dlg);
  CheckDlgButton(dlg, 101, BST_CHECKED);
  UpdateWindow(dlg);
  HWND ok = GetDlgItem(dlg, IDOK);
  RECT r;
  GetWindowRect(ok, &r);
  MapWindowPoints(nullptr, dlg, (POINT*)&r, 2);
  HDC dc = GetDC(dlg);
  // The default button's frame is the highlight colour; its caption put dark pixels inside.
  EXPECT_EQ(GetPixel(dc, r.left, (r.top + r.bottom) / 2) & 0xFFFFFF, GetSysColor(COLOR_HIGHLIGHT));
  int dark = 0;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 2; x < r.right - 2; ++x)
      if ((GetPixel(dc, x, y) & 0xFF) < 0x60) ++dark;
  EXPECT_GT(dark, 5);
  ReleaseDC(dlg, dc);
  EXPECT_TRUE(pkSaveWindowPng(dlg, (std::string(PK_BINARY_DIR) + "/dialog-controls.png").c_str()));
  DestroyWindow(dlg);
}

}  // namespace
