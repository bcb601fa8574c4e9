#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace {

struct Scroll {
  int code, pos, trackPos;
};

struct ScrollLog {
  static inline std::vector<Scroll>* s_log = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL && s_log) {
      SCROLLINFO si{sizeof si, SIF_TRACKPOS};
      GetScrollInfo((HWND)l, SB_CTL, &si);
      s_log->push_back(Scroll{LOWORD(w), (short)HIWORD(w), si.nTrackPos});
    }
    return DefWindowProcA(h, m, w, l);
  }
};

// A vertical bar 16 x 200: arrows of 16 at both ends, a track of 168 and, for
// a range of 101 with a page of 10, a thumb of 16.
TEST(ScrollBarControl, ArrowsPagesAndThumbNotifyTheParent) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = ScrollLog::Proc;
  wc.lpszClassName = "ScrollBarTestParent";
  RegisterClassExA(&wc);
  HWND parent = CreateWindowExA(0, "ScrollBarTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 300, 0, 0, 0, 0);
  HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 200, parent, 0, 0, 0);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, FALSE);
  std::vector<Scroll> log;
  ScrollLog::s_log = &log;
  auto click = [&](int y) {
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(8, y));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELONG(8, y));
  };
  struct Case {
    int y, code;
  } cases[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {100, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    log.clear();
    click(c.y);
    ASSERT_EQ(log.size(), 2u) << c.y;
    EXPECT_EQ(log[0].code, c.code) << c.y;
    EXPECT_EQ(log[1].code, SB_ENDSCROLL) << c.y;
  }
  SetScrollPos(bar, SB_CTL, 50, FALSE);  // the thumb now starts at 16 + 50 * 152 / 91 = 99
  log.clear();
  click(90);
  EXPECT_EQ(log[0].code, SB_PAGEUP);

  // The thumb taken 4 pixels into it and moved: every new position is
  // reported as it is tracked, then the final one.
  SetScrollPos(bar, SB_CTL, 0, FALSE);
  log.clear();
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(8, 20));
  EXPECT_EQ(GetCapture(), bar);
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(8, 96));   // 76 along a room of 152: 45
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(8, 96));   // no change, no message
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(8, 400));  // past the end: the last position
  SendMessageA(bar, WM_LBUTTONUP, 0, MAKELONG(8, 400));
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].code, SB_THUMBTRACK);
  EXPECT_EQ(log[0].pos, 45);
  EXPECT_EQ(log[0].trackPos, 45);
  EXPECT_EQ(log[1].code, SB_THUMBTRACK);
  EXPECT_EQ(log[1].trackPos, 91);
  EXPECT_EQ(log[2].code, SB_THUMBPOSITION);
  EXPECT_EQ(log[2].pos, 91);
  EXPECT_EQ(log[3].code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // the parent decides the position
  ScrollLog::s_log = nullptr;
  DestroyWindow(parent);
}

// Scroll bars draw their parts: an arrow button at each end, the track, and
// the thumb where the position puts it; so do a scroll bar control and the
// bar in the frame of a list box with WS_VSCROLL. Both bars are 200 high:
// arrows of 16, a track of 168 and, for 60 rows with 10 in view, a thumb of 28.
TEST(ScrollBarControl, BarsDrawArrowsTrackAndThumb) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  HWND control = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 200, parent, 0, 0, 0);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 59, 10, 0, 0};
  SetScrollInfo(control, SB_CTL, &si, TRUE);
  HWND list =
      CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 100, 0, 120, 200, parent, 0, 0, 0);
  for (int i = 0; i < 60; ++i) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "row");
  RECT client;
  GetClientRect(list, &client);
  ASSERT_EQ(client.right, 120 - GetSystemMetrics(SM_CXVSCROLL));
  const COLORREF track = GetSysColor(COLOR_SCROLLBAR), face = GetSysColor(COLOR_BTNFACE);
  struct Bar {
    const char* name;
    HWND window;
    int left;  // in window pixels
  } bars[] = {{"control", control, 0}, {"list box", list, (int)client.right}};
  for (const Bar& bar : bars) {
    SCOPED_TRACE(bar.name);
    auto look = [&](bool atEnd) {
      UpdateWindow(parent);
      UpdateWindow(bar.window);
      HDC dc = GetWindowDC(bar.window);
      auto at = [&](int y) { return GetPixel(dc, bar.left + 8, y) & 0xFFFFFF; };
      // The arrows' glyphs are dark inside their buttons.
      for (int top : {0, 184}) {
        int glyph = 0;
        for (int y = top + 3; y < top + 13; ++y)
          for (int x = bar.left + 3; x < bar.left + 13; ++x) glyph += (GetPixel(dc, x, y) & 0xFFFFFF) == 0;
        EXPECT_GE(glyph, 3) << "no arrow at " << top;
      }
      EXPECT_EQ(at(30), atEnd ? track : face) << "the thumb's top place";
      EXPECT_EQ(at(100), track) << "the track";
      EXPECT_EQ(at(170), atEnd ? face : track) << "the thumb's bottom place";
      ReleaseDC(bar.window, dc);
    };
    look(false);
    if (bar.window == control)
      SetScrollPos(control, SB_CTL, 50, TRUE);
    else
      SendMessageA(list, LB_SETCURSEL, 59, 0);  // brought into view
    look(true);
  }
  DestroyWindow(parent);
}

struct FrameBarLog {
  static inline std::vector<std::pair<UINT, Scroll>>* s_log = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if ((m == WM_VSCROLL || m == WM_HSCROLL) && s_log) {
      SCROLLINFO si{sizeof si, SIF_TRACKPOS};
      GetScrollInfo(h, m == WM_VSCROLL ? SB_VERT : SB_HORZ, &si);
      s_log->push_back({m, Scroll{LOWORD(w), (short)HIWORD(w), si.nTrackPos}});
    }
    return DefWindowProcA(h, m, w, l);
  }
};

// The bars in a window's frame (WS_VSCROLL, WS_HSCROLL) answer clicks as the
// control does, telling the window itself: with a client area of 200 square,
// each bar has arrows as long as the bar is thick (b), a track of 200 - 2b
// and, for a range of 101 with a page of 10, a thumb of a tenth of it. A
// press is hit-tested and handed to the default procedure as the window
// system would; the button is released at once, or after the thumb has moved.
TEST(ScrollBarControl, AWindowsOwnBarsScrollItOnClicks) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = FrameBarLog::Proc;
  wc.lpszClassName = "FrameBarTestWindow";
  RegisterClassExA(&wc);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND window = CreateWindowExA(0, "FrameBarTestWindow", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                200 + bar, 200 + GetSystemMetrics(SM_CYHSCROLL), 0, 0, 0, 0);
  RECT client;
  GetClientRect(window, &client);
  ASSERT_EQ(client.right, 200);
  ASSERT_EQ(client.bottom, 200);
  for (int which : {SB_VERT, SB_HORZ}) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
    SetScrollInfo(window, which, &si, FALSE);
  }
  std::vector<std::pair<UINT, Scroll>> log;
  FrameBarLog::s_log = &log;
  // A press `along` the bar (client pixels), in screen coordinates.
  auto press = [&](int which, int along, const std::vector<POINT>& moves) {
    POINT at = which == SB_VERT ? POINT{200 + bar / 2, along} : POINT{along, 200 + bar / 2};
    ClientToScreen(window, &at);
    for (POINT m : moves) PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(m.x, m.y));
    PostMessageA(window, WM_LBUTTONUP, 0, 0);
    const LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELONG(at.x, at.y));
    SendMessageA(window, WM_NCLBUTTONDOWN, (WPARAM)hit, MAKELONG(at.x, at.y));
    return hit;
  };
  struct Case {
    int which;
    UINT message;
    LRESULT hit;
  } bars[] = {{SB_VERT, WM_VSCROLL, HTVSCROLL}, {SB_HORZ, WM_HSCROLL, HTHSCROLL}};
  for (const Case& c : bars) {
    SCOPED_TRACE(c.which);
    struct Click {
      int along, code;
    } clicks[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {100, SB_PAGEDOWN}};
    for (const Click& k : clicks) {
      log.clear();
      EXPECT_EQ(press(c.which, k.along, {}), c.hit);
      ASSERT_EQ(log.size(), 2u) << k.along;
      EXPECT_EQ(log[0].first, c.message);
      EXPECT_EQ(log[0].second.code, k.code) << k.along;
      EXPECT_EQ(log[1].second.code, SB_ENDSCROLL) << k.along;
    }
    const int track = 200 - 2 * bar, thumb = std::max(8, track * 10 / 101), room = track - thumb;
    SetScrollPos(window, c.which, 50, FALSE);  // the thumb now starts at bar + 50 * room / 91
    log.clear();
    press(c.which, bar + 50 * room / 91 - 5, {});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].second.code, SB_PAGEUP);

    // The thumb taken 4 pixels into it and moved 76 along its room: position
    // 76 * 91 / room; then past the end: the last position.
    SetScrollPos(window, c.which, 0, FALSE);
    log.clear();
    auto to = [&](int along) { return c.which == SB_VERT ? POINT{100, along} : POINT{along, 100}; };
    press(c.which, bar + 4, {to(bar + 80), to(bar + 80), to(400)});
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].second.code, SB_THUMBTRACK);
    EXPECT_EQ(log[0].second.pos, 76 * 91 / room);
    EXPECT_EQ(log[0].second.trackPos, 76 * 91 / room);
    EXPECT_EQ(log[1].second.code, SB_THUMBTRACK);
    EXPECT_EQ(log[1].second.pos, 91);
    EXPECT_EQ(log[2].second.code, SB_THUMBPOSITION);
    EXPECT_EQ(log[2].second.pos, 91);
    EXPECT_EQ(log[3].second.code, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(window, c.which), 0);  // the window decides the position
  }
  // Nothing to scroll, or a disabled window: the bar does nothing.
  SCROLLINFO fits{sizeof fits, SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(window, SB_VERT, &fits, FALSE);
  log.clear();
  press(SB_VERT, 195, {});
  EXPECT_TRUE(log.empty());
  EnableWindow(window, FALSE);
  press(SB_HORZ, 195, {});
  EXPECT_TRUE(log.empty());
  MSG left;  // the releases no press took
  while (PeekMessageA(&left, window, WM_MOUSEMOVE, WM_LBUTTONUP, PM_REMOVE)) {
  }
  FrameBarLog::s_log = nullptr;
  DestroyWindow(window);
}

struct GripLog {
  static inline std::vector<WPARAM>* s_commands = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOMMAND && s_commands) {
      s_commands->push_back(w);
      return 0;  // the test does not run the sizing loop
    }
    return DefWindowProcA(h, m, w, l);
  }
};

// A size grip inside a child of a sizable window: a press asks that window
// (not the child) to size from its bottom-right corner, unless it is
// maximised; the grip paints its lines and shows the diagonal sizing cursor.
TEST(ScrollBarControl, SizeGripSizesTheFramedAncestor) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = GripLog::Proc;
  wc.lpszClassName = "SizeGripTestFrame";
  RegisterClassExA(&wc);
  HWND frame = CreateWindowExA(0, "SizeGripTestFrame", "", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 0, 0, 200, 200, 0,
                               0, 0, 0);
  HWND inner = CreateWindowExA(0, "SizeGripTestFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 150, frame, 0, 0, 0);
  HWND grip = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 134, 134, 16, 16, inner, 0, 0,
                              0);
  std::vector<WPARAM> commands;
  GripLog::s_commands = &commands;
  SendMessageA(grip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(8, 8));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], WPARAM(SC_SIZE | WMSZ_BOTTOMRIGHT));
  EXPECT_EQ(GetCapture(), nullptr);  // no scroll-bar tracking

  ShowWindow(frame, SW_MAXIMIZE);
  commands.clear();
  SendMessageA(grip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(8, 8));
  EXPECT_TRUE(commands.empty());
  GripLog::s_commands = nullptr;

  EXPECT_EQ(SendMessageA(grip, WM_SETCURSOR, (WPARAM)grip, HTCLIENT), TRUE);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENWSE));
  UpdateWindow(grip);
  HDC dc = GetDC(grip);
  int lines = 0;
  for (int d = 0; d < 16; ++d)
    if ((GetPixel(dc, 15 - d, 15) & 0xFFFFFF) != GetSysColor(COLOR_BTNFACE)) ++lines;
  EXPECT_GE(lines, 3);
  ReleaseDC(grip, dc);
  DestroyWindow(frame);
}

// An icon static holds the icon it is given, hands back the one before and
// draws it.
TEST(StaticControl, IconStaticShowsTheIconItIsGiven) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  HWND icon = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 32, 32, parent, 0, 0, 0);
  UpdateWindow(icon);
  HDC dc = GetDC(icon);
  auto pixels = [&] {
    std::vector<COLORREF> out;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) out.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    return out;
  };
  const std::vector<COLORREF> empty = pixels();
  HICON info = LoadIconA(nullptr, IDI_INFORMATION);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(SendMessageA(icon, STM_SETICON, (WPARAM)info, 0), 0);
  EXPECT_EQ((HICON)SendMessageA(icon, STM_GETICON, 0, 0), info);
  UpdateWindow(icon);
  const std::vector<COLORREF> shown = pixels();
  int changed = 0;
  for (size_t i = 0; i < empty.size(); ++i) changed += empty[i] != shown[i];
  EXPECT_GT(changed, 20);
  EXPECT_EQ((HICON)SendMessageA(icon, STM_SETICON, 0, 0), info);
  ReleaseDC(icon, dc);
  DestroyWindow(parent);
}

}  // namespace

namespace {

// A bitmap static takes the size of the picture it is given, draws it at its
// top left and hands back the picture before.
TEST(StaticControl, BitmapStaticShowsItsPictureAtItsSize) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  HWND still = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 5, 6, 40, 40, parent, 0, 0, 0);
  HDC screen = GetDC(parent);
  HBITMAP picture = CreateCompatibleBitmap(screen, 12, 10);
  HDC paint = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(paint, picture);
  RECT all{0, 0, 12, 10};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(paint, &all, red);
  SelectObject(paint, old);
  DeleteDC(paint);
  ReleaseDC(parent, screen);

  EXPECT_EQ(SendMessageA(still, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)picture), 0);
  EXPECT_EQ((HBITMAP)SendMessageA(still, STM_GETIMAGE, IMAGE_BITMAP, 0), picture);
  RECT r{};
  GetWindowRect(still, &r);
  EXPECT_EQ(r.right - r.left, 12);
  EXPECT_EQ(r.bottom - r.top, 10);
  UpdateWindow(still);
  HDC dc = GetDC(still);
  EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 11, 9) & 0xFFFFFF, RGB(255, 0, 0));
  ReleaseDC(still, dc);
  EXPECT_EQ((HBITMAP)SendMessageA(still, STM_SETIMAGE, IMAGE_BITMAP, 0), picture);
  DestroyWindow(parent);
  DeleteObject(picture);
  DeleteObject(red);
}

}  // namespace

namespace {

// A one-line static (SS_LEFTNOWORDWRAP) draws its text from the left.
TEST(StaticControl, OneLineStaticDrawsItsText) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  const DWORD style = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP;
  HWND line = CreateWindowExA(0, "STATIC", "8888", style, 0, 0, 40, 14, parent, 0, 0, 0);
  HWND empty = CreateWindowExA(0, "STATIC", "", style, 0, 50, 40, 14, parent, 0, 0, 0);
  UpdateWindow(line);
  UpdateWindow(empty);
  HDC a = GetDC(line), b = GetDC(empty);
  int ink = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) ink += (GetPixel(a, x, y) & 0xFFFFFF) != (GetPixel(b, x, y) & 0xFFFFFF);
  ReleaseDC(line, a);
  ReleaseDC(empty, b);
  EXPECT_GT(ink, 10) << "no text drawn";
  DestroyWindow(parent);
}

}  // namespace
