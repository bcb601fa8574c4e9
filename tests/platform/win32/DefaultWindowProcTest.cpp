// The default window procedure driven message by message: window texts, what a
// child passes on to its parent, background erasing, activation, and the system
// keys and caption clicks that become system commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/user.h"

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Seen> g_seen;
LRESULT g_answer = 0;

// A top-level window that records what its children pass on (answering with
// g_answer) and the system commands it gets, which it does not carry out.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_MOUSEACTIVATE:
    case WM_SETCURSOR:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      g_seen.push_back({m, w, l});
      return g_answer;
    case WM_SYSCOMMAND: g_seen.push_back({m, w, l}); return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

struct DefaultWindowProc : ::testing::Test {
  HWND frame = nullptr, child = nullptr, plain = nullptr;
  HBRUSH brush = nullptr;
  void SetUp() override {
    brush = CreateSolidBrush(RGB(10, 20, 30));
    WNDCLASSEXA frameClass{sizeof frameClass};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.lpszClassName = "PkDefProcFrame";
    RegisterClassExA(&frameClass);
    WNDCLASSEXA plainClass{sizeof plainClass};
    plainClass.lpfnWndProc = DefWindowProcA;
    plainClass.lpszClassName = "PkDefProcPlain";
    plainClass.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    RegisterClassExA(&plainClass);
    frame = CreateWindowExA(0, "PkDefProcFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                            0, 0);
    child = CreateWindowExA(0, "PkDefProcPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, frame, 0, 0, 0);
    plain = CreateWindowExA(0, "PkDefProcPlain", "Page 1", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, 0, 0, 0, 0);
    ASSERT_TRUE(frame && child && plain);
    g_seen.clear();
    g_answer = 0;
  }
  void TearDown() override {
    DestroyWindow(frame);
    if (IsWindow(plain)) DestroyWindow(plain);
    DeleteObject(brush);
  }
  // The system commands the frame got, with their parameters.
  std::vector<std::pair<WPARAM, LPARAM>> Commands() const {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const Seen& s : g_seen)
      if (s.message == WM_SYSCOMMAND) out.emplace_back(s.wParam, s.lParam);
    return out;
  }
};

TEST_F(DefaultWindowProc, TextIsKeptAndCopiedToTheBuffersSize) {
  char buf[8] = "zzzzzzz";
  EXPECT_EQ(SendMessageA(plain, WM_GETTEXT, 4, (LPARAM)buf), 3);
  EXPECT_STREQ(buf, "Pag");
  EXPECT_EQ(SendMessageA(plain, WM_GETTEXT, 0, (LPARAM)buf), 0);
  EXPECT_STREQ(buf, "Pag");
  EXPECT_EQ(SendMessageA(plain, WM_GETTEXTLENGTH, 0, 0), 6);
  EXPECT_TRUE(SendMessageA(plain, WM_SETTEXT, 0, (LPARAM) "Longer title"));
  EXPECT_EQ(SendMessageA(plain, WM_GETTEXTLENGTH, 0, 0), 12);
  EXPECT_EQ(SendMessageA(plain, WM_GETTEXT, sizeof buf, (LPARAM)buf), 7);
  EXPECT_STREQ(buf, "Longer ");
  EXPECT_TRUE(SendMessageA(plain, WM_SETTEXT, 0, 0));
  EXPECT_EQ(SendMessageA(plain, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(DefaultWindowProc, AChildPassesMouseActivationCursorMenuAndWheelToItsParent) {
  const LPARAM hitAndButton = MAKELONG(HTCLIENT, WM_LBUTTONDOWN);
  g_answer = MA_NOACTIVATE;
  EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, (WPARAM)frame, hitAndButton), MA_NOACTIVATE);
  g_answer = 0;
  EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, (WPARAM)frame, hitAndButton), MA_ACTIVATE);
  EXPECT_EQ(SendMessageA(plain, WM_MOUSEACTIVATE, (WPARAM)plain, hitAndButton), MA_ACTIVATE);
  g_answer = 7;
  EXPECT_EQ(SendMessageA(child, WM_CONTEXTMENU, (WPARAM)child, MAKELONG(40, 50)), 7);
  EXPECT_EQ(SendMessageA(child, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, 120), MAKELONG(41, 51)), 7);
  EXPECT_EQ(SendMessageA(plain, WM_CONTEXTMENU, (WPARAM)plain, MAKELONG(40, 50)), 0);
  // The parent may set the cursor; otherwise the hit area chooses it.
  EXPECT_TRUE(SendMessageA(child, WM_SETCURSOR, (WPARAM)child, MAKELONG(HTRIGHT, WM_MOUSEMOVE)));
  g_answer = 0;
  EXPECT_FALSE(SendMessageA(child, WM_SETCURSOR, (WPARAM)child, MAKELONG(HTRIGHT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  EXPECT_FALSE(SendMessageA(plain, WM_SETCURSOR, (WPARAM)plain, MAKELONG(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_CROSS));  // the class cursor
  ASSERT_EQ(g_seen.size(), 6u);
  const Seen expected[] = {{WM_MOUSEACTIVATE, (WPARAM)frame, hitAndButton},
                           {WM_MOUSEACTIVATE, (WPARAM)frame, hitAndButton},
                           {WM_CONTEXTMENU, (WPARAM)child, MAKELONG(40, 50)},
                           {WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, 120), MAKELONG(41, 51)},
                           {WM_SETCURSOR, (WPARAM)child, MAKELONG(HTRIGHT, WM_MOUSEMOVE)},
                           {WM_SETCURSOR, (WPARAM)child, MAKELONG(HTRIGHT, WM_MOUSEMOVE)}};
  for (size_t i = 0; i < g_seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_seen[i].message, expected[i].message);
    EXPECT_EQ(g_seen[i].wParam, expected[i].wParam);
    EXPECT_EQ(g_seen[i].lParam, expected[i].lParam);
  }
}

TEST_F(DefaultWindowProc, TheClassBrushErasesTheBackground) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 50, -50, 1, 32};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetClassLongPtrA(plain, GCLP_HBRBACKGROUND, (LONG_PTR)brush);
  EXPECT_EQ(SendMessageA(plain, WM_ERASEBKGND, 0, 0), 0);  // no DC
  EXPECT_EQ(SendMessageA(plain, WM_ERASEBKGND, (WPARAM)dc, 0), 1);
  EXPECT_EQ(GetPixel(dc, 5, 5) & 0xFFFFFF, RGB(10, 20, 30));
  SetClassLongPtrA(plain, GCLP_HBRBACKGROUND, 0);
  EXPECT_EQ(SendMessageA(plain, WM_ERASEBKGND, (WPARAM)dc, 0), 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(DefaultWindowProc, ActivationFocusesTheWindowUnlessItIsMinimised) {
  ShowWindow(plain, SW_SHOW);
  SetFocus(frame);
  ASSERT_EQ(GetFocus(), frame);
  SendMessageA(plain, WM_ACTIVATE, (WPARAM)MAKELONG(WA_ACTIVE, 1), 0);
  EXPECT_EQ(GetFocus(), frame);
  SendMessageA(plain, WM_ACTIVATE, (WPARAM)MAKELONG(WA_INACTIVE, 0), 0);
  EXPECT_EQ(GetFocus(), frame);
  SendMessageA(plain, WM_ACTIVATE, (WPARAM)MAKELONG(WA_CLICKACTIVE, 0), 0);
  EXPECT_EQ(GetFocus(), plain);
}

TEST_F(DefaultWindowProc, SystemKeysOfAChildBecomeTheTopWindowsSystemCommands) {
  const LPARAM altHeld = 1 << 29;
  SendMessageA(child, WM_SYSCHAR, 'f', altHeld);
  SendMessageA(child, WM_SYSCHAR, VK_SPACE, altHeld);  // the system menu's key: nothing here
  // Alt pressed and released alone; Alt with a letter between opens only that letter's menu.
  SendMessageA(child, WM_SYSKEYDOWN, VK_MENU, altHeld);
  SendMessageA(child, WM_SYSKEYUP, VK_MENU, 0);
  SendMessageA(child, WM_SYSKEYDOWN, VK_MENU, altHeld);
  SendMessageA(child, WM_SYSCHAR, 'e', altHeld);
  SendMessageA(child, WM_SYSKEYUP, VK_MENU, 0);
  SendMessageA(child, WM_SYSKEYDOWN, VK_F10, 0);
  SendMessageA(child, WM_SYSKEYDOWN, VK_F4, 0);  // F4 without Alt: nothing
  SendMessageA(child, WM_SYSKEYDOWN, VK_F4, altHeld);
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {
      {SC_KEYMENU, 'f'}, {SC_KEYMENU, 0}, {SC_KEYMENU, 'e'}, {SC_KEYMENU, 0}, {SC_CLOSE, 0}};
  EXPECT_EQ(Commands(), expected);
}

TEST_F(DefaultWindowProc, TheRightButtonsReleaseShiftF10AndTheMenuKeyAskForTheContextMenu) {
  // A child that leaves them to the default procedure: the request is its
  // own (wParam) and travels up to the parent; the mouse gives the screen
  // point, the keys give (-1, -1).
  SetWindowPos(child, nullptr, 30, 20, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  POINT screen{7, 9};
  ClientToScreen(child, &screen);
  ASSERT_NE(screen.x, 7);  // the child's origin is not the screen's
  SendMessageA(child, WM_RBUTTONUP, 0, MAKELONG(7, 9));
  BYTE keys[256] = {};
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(child, WM_SYSKEYDOWN, VK_F10, 0);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  const WPARAM menuKey = 0x5D;
  SendMessageA(child, WM_KEYDOWN, menuKey, 0);  // the release asks, not the press
  SendMessageA(child, WM_KEYUP, menuKey, 0);
  SendMessageA(child, WM_KEYUP, VK_F10, 0);
  SendMessageA(child, WM_LBUTTONUP, 0, MAKELONG(7, 9));
  std::vector<std::pair<WPARAM, LPARAM>> menus;
  for (const Seen& s : g_seen)
    if (s.message == WM_CONTEXTMENU) menus.emplace_back(s.wParam, s.lParam);
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {
      {(WPARAM)child, MAKELONG(screen.x, screen.y)}, {(WPARAM)child, (LPARAM)-1}, {(WPARAM)child, (LPARAM)-1}};
  EXPECT_EQ(menus, expected);
  EXPECT_TRUE(Commands().empty());  // Shift+F10 does not select the menu bar
}

TEST_F(DefaultWindowProc, CaptionAndFrameClicksBecomeSystemCommands) {
  const LPARAM at = MAKELONG(120, 8);
  SendMessageA(frame, WM_NCLBUTTONDOWN, HTCAPTION, at);
  SendMessageA(frame, WM_NCLBUTTONDOWN, HTRIGHT, at);
  SendMessageA(frame, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, at);
  SendMessageA(frame, WM_NCLBUTTONDBLCLK, HTCAPTION, at);
  SendMessageA(frame, WM_NCLBUTTONDBLCLK, HTRIGHT, at);  // only the caption's double click
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {{SC_MOVE | HTCAPTION, at},
                                                           {SC_SIZE | (HTRIGHT - HTLEFT + 1), at},
                                                           {SC_SIZE | (HTBOTTOMRIGHT - HTLEFT + 1), at},
                                                           {SC_MAXIMIZE, at}};
  EXPECT_EQ(Commands(), expected);
  // Carried out by the default procedure: the low four bits do not count.
  SendMessageA(plain, WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
  EXPECT_TRUE(IsIconic(plain));
  SendMessageA(plain, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(plain));
  SendMessageA(plain, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(plain));
}

}  // namespace
