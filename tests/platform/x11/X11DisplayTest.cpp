// The X11 display under a private Xvfb: window contents match the headless
// surface, keys and mouse driven by xdotool become messages, the close
// button, title, and a lost display.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "PkWait.h"
#include "PkXvfb.h"
#include "win32/commctrl.h"
#include "win32/windows.h"
#include "x11/PkX11Display.h"

namespace {

std::vector<MSG> g_seen;

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      // Four coloured quarters, so that an offset or a swapped channel shows.
      HBRUSH b[4] = {CreateSolidBrush(RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 200, 0)),
                     CreateSolidBrush(RGB(0, 0, 255)), CreateSolidBrush(RGB(250, 220, 10))};
      for (int i = 0; i < 4; ++i) {
        RECT q{i % 2 ? rc.right / 2 : 0, i / 2 ? rc.bottom / 2 : 0, i % 2 ? rc.right : rc.right / 2,
               i / 2 ? rc.bottom : rc.bottom / 2};
        FillRect(dc, &q, b[i]);
        DeleteObject(b[i]);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSCHAR: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL: case WM_CLOSE:
      g_seen.push_back({hwnd, msg, wp, lp});
      if (msg == WM_CLOSE) return 0;
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class X11Display : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    display = PkX11Display::Open(xvfb.Display().c_str());
    ASSERT_TRUE(display) << "cannot connect to " << xvfb.Display();
    pkSetDisplay(display.get());
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = TestProc;
      wc.lpszClassName = "X11Test";
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_seen.clear();
    hwnd = CreateWindowExA(0, "X11Test", "\xd6\xd0\xce\xc4 title", WS_OVERLAPPEDWINDOW, 200, 100, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    Pump();
  }
  void TearDown() override {
    if (hwnd) DestroyWindow(hwnd);
    pkSetDisplay(nullptr);
    display.reset();
  }
  // Lets the display deliver what it has and the window handle it.
  void Pump(int ms = 50) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      if (display) display->Sync();
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
  }
  void Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args;
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
    Pump(100);
  }
  const MSG* Find(UINT msg, size_t from = 0) {
    for (size_t i = from; i < g_seen.size(); ++i)
      if (g_seen[i].message == msg) return &g_seen[i];
    return nullptr;
  }

  PkXvfb xvfb;
  std::unique_ptr<PkX11Display> display;
  HWND hwnd = nullptr;
};

TEST_F(X11Display, WindowContentsMatchTheSurface) {
  ASSERT_NE(display->XWindowOf(hwnd), 0u);
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadBack(hwnd, &shown, &w, &h));
  PkSurfaceBits bits;
  ASSERT_TRUE(pkGetWindowSurface(hwnd, &bits));
  ASSERT_EQ(w, bits.width);
  ASSERT_EQ(h, bits.height);
  int diff = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t s = ((const uint32_t*)((const char*)bits.bits + (size_t)y * bits.stride))[x] & 0xFFFFFF;
      diff += s != shown[(size_t)y * w + x];
    }
  EXPECT_EQ(diff, 0);
  // The client's first quarter is red on screen.
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  EXPECT_EQ(shown[(size_t)(o.y - wr.top + 5) * w + (o.x - wr.left + 5)], 0xFF0000u);
}

TEST_F(X11Display, DrawingThroughAWindowDCIsShown) {
  HDC dc = GetDC(hwnd);
  RECT r{10, 10, 60, 40};
  HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(hwnd, dc);
  display->Sync();
  std::vector<uint32_t> shown;
  int w, h;
  ASSERT_TRUE(display->ReadBack(hwnd, &shown, &w, &h));
  POINT o{20, 20};
  ClientToScreen(hwnd, &o);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  EXPECT_EQ(shown[(size_t)(o.y - wr.top) * w + (o.x - wr.left)], 0x010203u);
}

// Changes are shown when the painting thread next runs out of messages; one
// that stays busy still has them shown shortly, by the event thread. Read here
// through a connection of the test's own, so nothing of the display's is asked
// to show them.
TEST_F(X11Display, DrawingOfABusyThreadIsShownWithoutItsMessageLoop) {
  Display* other = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(other);
  const Window xw = display->XWindowOf(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT o{30, 25};
  ClientToScreen(hwnd, &o);
  auto pixelOnServer = [&] {
    XImage* img = XGetImage(other, xw, o.x - wr.left, o.y - wr.top, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0ul;
    unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  };
  HDC dc = GetDC(hwnd);
  RECT r{10, 10, 60, 40};
  HBRUSH b = CreateSolidBrush(RGB(4, 5, 6));
  FillRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(hwnd, dc);
  unsigned long seen = 0;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       seen != 0x040506 && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(5)))
    seen = pixelOnServer();
  EXPECT_EQ(seen, 0x040506u);
  XCloseDisplay(other);
}

TEST_F(X11Display, KeysBecomeVirtualKeysScanCodesAndCharacters) {
  POINT o{50, 50};
  ClientToScreen(hwnd, &o);
  SetFocus(hwnd);
  Xdotool("mousemove " + std::to_string(o.x) + " " + std::to_string(o.y));
  Xdotool("key a");
  const MSG* down = Find(WM_KEYDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->wParam, (WPARAM)'A');
  EXPECT_EQ((down->lParam >> 16) & 0xFF, 0x1E);  // the PC scan code of A
  const MSG* ch = Find(WM_CHAR);
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->wParam, (WPARAM)'a');
  // The character carries its key's scan code, as typed characters do (edits tell
  // typing from pasted or composed text by it).
  EXPECT_EQ((ch->lParam >> 16) & 0xFF, 0x1E);
  EXPECT_TRUE(Find(WM_KEYUP));
  g_seen.clear();
  Xdotool("key shift+b");
  ch = Find(WM_CHAR);
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->wParam, (WPARAM)'B');
  // Alt and a letter is a menu or dialog key: a system character, never typed
  // text (an edit with the focus would take the letter as well).
  g_seen.clear();
  Xdotool("key alt+p");
  ch = Find(WM_SYSCHAR);
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->wParam, (WPARAM)'p');
  EXPECT_FALSE(Find(WM_CHAR));
  // A key state is kept for GetAsyncKeyState while it is held.
  Xdotool("keydown Left");
  EXPECT_TRUE(GetAsyncKeyState(VK_LEFT) & 0x8000);
  Xdotool("keyup Left");
  EXPECT_FALSE(GetAsyncKeyState(VK_LEFT) & 0x8000);
}

// Another program's question whether this one is idle (the test driver's
// wait for the program to have taken its input) is answered on the window's
// property with the question's number, only after the keys that came before
// it were handled and their paint shown.
TEST_F(X11Display, AnOutsideIdleQuestionIsAnsweredAfterTheInputBeforeIt) {
  POINT o{50, 50};
  ClientToScreen(hwnd, &o);
  SetFocus(hwnd);
  Xdotool("mousemove " + std::to_string(o.x) + " " + std::to_string(o.y));
  g_seen.clear();
  ASSERT_EQ(system("xdotool key a key b"), 0);
  Display* asker = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(asker);
  const Window xw = display->XWindowOf(hwnd);
  const Atom question = XInternAtom(asker, "_PK_IDLE_QUESTION", False);
  const Atom answer = XInternAtom(asker, "_PK_IDLE_ANSWER", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xw;
  e.xclient.message_type = question;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 4711;
  ASSERT_TRUE(XSendEvent(asker, xw, False, NoEventMask, &e));
  XSync(asker, False);
  InvalidateRect(hwnd, nullptr, FALSE);
  std::atomic<long> number{-1};
  auto read = [&] {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(asker, xw, answer, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data && n == 1)
      number = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return number != -1;
  };
  // The display has read the question; the window's thread has handled nothing yet.
  display->Sync();
  EXPECT_FALSE(read()) << "answered before the window's thread took its input";
  // The asker reads the answer on a thread of its own and then posts a
  // message, which comes ahead of any input still waiting.
  std::thread reader([&] {
    pktest::WaitFor(read, 20000);
    PostMessageA(hwnd, WM_CLOSE, 1, 0);
  });
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) && !(m.message == WM_CLOSE && m.wParam == 1)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  reader.join();
  XCloseDisplay(asker);
  EXPECT_EQ(number, 4711);
  std::string typed;
  for (const MSG& seen : g_seen)
    if (seen.message == WM_CHAR) typed += char(seen.wParam);
  EXPECT_EQ(typed, "ab");
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "answered before the paint";
}

// A tool window owned by the main window (a palette) with an edit: a click
// into the edit gives it the keyboard, and what is typed arrives there.
TEST_F(X11Display, AClickIntoAToolWindowsEditTakesTheKeys) {
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "X11Test", "Tool", WS_POPUPWINDOW | WS_CAPTION, 700, 120, 220, 120,
                              hwnd, nullptr, nullptr, nullptr);
  ASSERT_TRUE(tool);
  HWND box = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 24, tool, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(box);
  ShowWindow(tool, SW_SHOWNOACTIVATE);
  Pump(200);
  // The main window first has the keyboard.
  POINT m{60, 60};
  ClientToScreen(hwnd, &m);
  Xdotool("mousemove " + std::to_string(m.x) + " " + std::to_string(m.y) + " click 1");
  EXPECT_EQ(GetActiveWindow(), hwnd);
  RECT r;
  GetWindowRect(box, &r);
  Xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
          " click 1");
  Pump(200);
  EXPECT_EQ(GetActiveWindow(), tool);
  EXPECT_EQ(GetFocus(), box);
  Xdotool("type --delay 50 ab");
  Pump(300);
  char text[16] = "";
  GetWindowTextA(box, text, sizeof text);
  EXPECT_STREQ(text, "ab");
  DestroyWindow(tool);
}

// The server stacks the windows as the window system does, whatever order they
// were shown or raised in: a click lands in the window seen at its place.
TEST_F(X11Display, ServerStackingFollowsTheWindowOrder) {
  // `later` is made after `first`, so it lies above it, but is shown first.
  HWND first = CreateWindowExA(WS_EX_TOOLWINDOW, "X11Test", "First", WS_POPUPWINDOW | WS_CAPTION, 700, 120, 220, 160,
                               hwnd, nullptr, nullptr, nullptr);
  HWND later = CreateWindowExA(WS_EX_TOOLWINDOW, "X11Test", "Later", WS_POPUPWINDOW | WS_CAPTION, 780, 180, 220, 160,
                               hwnd, nullptr, nullptr, nullptr);
  ASSERT_TRUE(first && later);
  ShowWindow(later, SW_SHOWNOACTIVATE);
  ShowWindow(first, SW_SHOWNOACTIVATE);
  Pump(200);
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  // Where each lies in the server's stacking, bottom first.
  auto serverPlace = [&](HWND w) {
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
    int place = -1;
    for (unsigned i = 0; i < n; ++i)
      if (kids[i] == display->XWindowOf(w)) place = (int)i;
    if (kids) XFree(kids);
    return place;
  };
  auto clickOverlap = [&] {
    g_seen.clear();
    Xdotool("mousemove 850 220 click 1");
    Pump(100);
    const MSG* down = Find(WM_LBUTTONDOWN);
    return down ? down->hwnd : nullptr;
  };
  EXPECT_GT(serverPlace(later), serverPlace(first));
  EXPECT_EQ(clickOverlap(), later);
  // Brought to the top by SetWindowPos, and by activation.
  SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Pump(100);
  EXPECT_GT(serverPlace(first), serverPlace(later));
  EXPECT_EQ(clickOverlap(), first);
  SetActiveWindow(later);
  Pump(100);
  EXPECT_GT(serverPlace(later), serverPlace(first));
  EXPECT_EQ(clickOverlap(), later);
  XCloseDisplay(dpy);
  DestroyWindow(later);
  DestroyWindow(first);
}

// The window system stacks the windows as the server shows them when another
// client (a window manager, a test tool) restacks them: a click lands in the
// window seen at its place, not in the one the program had put there last.
// Owned windows stay above their owner, on the server too; and where a window
// manager frames the windows, the order it publishes is taken.
TEST_F(X11Display, WindowOrderFollowsARestackFromOutside) {
  HWND first = CreateWindowExA(WS_EX_TOOLWINDOW, "X11Test", "First", WS_POPUPWINDOW | WS_CAPTION, 500, 120, 220, 160,
                               hwnd, nullptr, nullptr, nullptr);
  HWND later = CreateWindowExA(WS_EX_TOOLWINDOW, "X11Test", "Later", WS_POPUPWINDOW | WS_CAPTION, 580, 180, 220, 160,
                               hwnd, nullptr, nullptr, nullptr);
  ASSERT_TRUE(first && later);
  ShowWindow(first, SW_SHOWNOACTIVATE);
  ShowWindow(later, SW_SHOWNOACTIVATE);
  Pump(100);
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  const POINT both{650, 220}, mainAndLater{590, 300};
  auto topAt = [&](POINT p) { return GetAncestor(WindowFromPoint(p), GA_ROOT); };
  auto comesToTop = [&](HWND w, POINT p) {
    return pktest::WaitFor(
        [&] {
          Pump(0);
          return topAt(p) == w;
        },
        10000);
  };
  ASSERT_EQ(topAt(both), later);
  // Raised by another client: the click at the overlap is the raised window's.
  XRaiseWindow(dpy, display->XWindowOf(first));
  XSync(dpy, False);
  EXPECT_TRUE(comesToTop(first, both)) << "the window system kept its own order";
  g_seen.clear();
  Xdotool("mousemove " + std::to_string(both.x) + " " + std::to_string(both.y) + " click 1");
  const MSG* down = Find(WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->hwnd, first);
  // The owner raised from outside: its owned windows come back above it.
  XRaiseWindow(dpy, display->XWindowOf(hwnd));
  XSync(dpy, False);
  auto serverAbove = [&](HWND upper, HWND lower) {
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
    int u = -1, l = -1;
    for (unsigned i = 0; i < n; ++i) {
      if (kids[i] == display->XWindowOf(upper)) u = (int)i;
      if (kids[i] == display->XWindowOf(lower)) l = (int)i;
    }
    if (kids) XFree(kids);
    return u > l && l >= 0;
  };
  EXPECT_TRUE(pktest::WaitFor(
      [&] {
        Pump(0);
        return serverAbove(later, hwnd) && serverAbove(first, hwnd);
      },
      10000))
      << "the owner stayed above its owned windows on the server";
  EXPECT_EQ(topAt(mainAndLater), later);
  // A window manager's stacking, bottom first: `later` over `first`, then back.
  const Atom stacking = XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False);
  auto publish = [&](HWND bottom, HWND top) {
    const unsigned long order[] = {display->XWindowOf(hwnd), display->XWindowOf(bottom), display->XWindowOf(top)};
    XChangeProperty(dpy, DefaultRootWindow(dpy), stacking, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(order), 3);
    XSync(dpy, False);
  };
  publish(first, later);
  EXPECT_TRUE(comesToTop(later, both)) << "the window manager's order was not taken";
  publish(later, first);
  EXPECT_TRUE(comesToTop(first, both)) << "the window manager's second order was not taken";
  XCloseDisplay(dpy);
  DestroyWindow(later);
  DestroyWindow(first);
}

TEST_F(X11Display, MouseButtonsDoubleClicksAndWheels) {
  POINT o{30, 40};
  ClientToScreen(hwnd, &o);
  Xdotool("mousemove " + std::to_string(o.x) + " " + std::to_string(o.y));
  Xdotool("click 1");
  const MSG* down = Find(WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 40);
  g_seen.clear();
  Xdotool("click --repeat 2 --delay 50 1");
  EXPECT_TRUE(Find(WM_LBUTTONDBLCLK));
  struct Case {
    int button;
    UINT msg;
    int delta;
  } wheels[] = {{4, WM_MOUSEWHEEL, 120}, {5, WM_MOUSEWHEEL, -120}, {6, WM_MOUSEHWHEEL, -120}, {7, WM_MOUSEHWHEEL, 120}};
  for (const Case& c : wheels) {
    g_seen.clear();
    Xdotool("click " + std::to_string(c.button));
    const MSG* m = Find(c.msg);
    ASSERT_TRUE(m) << c.button;
    EXPECT_EQ((short)HIWORD(m->wParam), c.delta) << c.button;
  }
}

TEST_F(X11Display, CloseButtonTitleAndWindowType) {
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  Window xw = display->XWindowOf(hwnd);
  // The title arrives as UTF-8.
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False), type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(dpy, xw, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 64, False, utf8, &type, &format, &n, &after,
                     &data);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string((char*)data, n), "\xe4\xb8\xad\xe6\x96\x87 title");
  XFree(data);
  // The legacy name for window managers without the UTF-8 one (set by the
  // display's event thread when the title goes beyond ASCII).
  auto legacyName = [&] {
    std::string name;
    XTextProperty tp{};
    if (XGetWMName(dpy, xw, &tp) && tp.value) {
      char** list = nullptr;
      int count = 0;
      if (Xutf8TextPropertyToTextList(dpy, &tp, &list, &count) >= Success && count > 0) name = list[0];
      if (list) XFreeStringList(list);
      XFree(tp.value);
    }
    return name;
  };
  std::string legacy;
  for (int i = 0; i < 100 && (legacy = legacyName()) != "\xe4\xb8\xad\xe6\x96\x87 title"; ++i) Pump(20);
  EXPECT_EQ(legacy, "\xe4\xb8\xad\xe6\x96\x87 title");
  SetWindowTextA(hwnd, "next");
  // The title goes out on the program's own connection: wait until the server has it.
  display->Sync();
  XGetWindowProperty(dpy, xw, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 64, False, utf8, &type, &format, &n, &after,
                     &data);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string((char*)data, n), "next");
  XFree(data);
  EXPECT_EQ(legacyName(), "next");
  // A window manager's close request.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xw;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSendEvent(dpy, xw, False, NoEventMask, &ev);
  XCloseDisplay(dpy);
  Pump(100);
  EXPECT_TRUE(Find(WM_CLOSE));
}

TEST_F(X11Display, OwnedPopupsAreTransientAndMenusOverrideRedirect) {
  HWND dlg = CreateWindowExA(0, "X11Test", "dialog", WS_POPUP | WS_CAPTION, 10, 10, 100, 80, hwnd, nullptr, nullptr,
                             nullptr);
  HWND menu = CreateWindowExA(0, "X11Test", "", WS_POPUP | WS_BORDER, 20, 20, 60, 90, hwnd, nullptr, nullptr, nullptr);
  ShowWindow(dlg, SW_SHOWNOACTIVATE);
  ShowWindow(menu, SW_SHOWNOACTIVATE);
  Pump();
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  Window owner = 0;
  XGetTransientForHint(dpy, display->XWindowOf(dlg), &owner);
  EXPECT_EQ(owner, display->XWindowOf(hwnd));
  XWindowAttributes a;
  XGetWindowAttributes(dpy, display->XWindowOf(menu), &a);
  EXPECT_TRUE(a.override_redirect);
  XGetWindowAttributes(dpy, display->XWindowOf(dlg), &a);
  EXPECT_FALSE(a.override_redirect);
  XCloseDisplay(dpy);
  DestroyWindow(menu);
  DestroyWindow(dlg);
}

// A combo box's list opens as a window of its own on the server, and the
// server's clicks choose from it.
TEST_F(X11Display, ComboBoxListOpensOnTheServerAndTakesClicks) {
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 150, 200, hwnd,
                               (HMENU)7, nullptr, nullptr);
  ASSERT_TRUE(combo);
  for (const char* text : {"A4", "B4", "B5"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
  Pump();
  RECT box{};
  GetWindowRect(combo, &box);
  Xdotool("mousemove " + std::to_string(box.left + 10) + " " + std::to_string(box.top + 5) + " click 1");
  HWND list = FindWindowA("ComboLBox", nullptr);
  ASSERT_TRUE(list);
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, display->XWindowOf(list), &a));
  EXPECT_EQ(a.map_state, IsViewable);
  XCloseDisplay(dpy);
  RECT shown{};
  GetWindowRect(list, &shown);
  const int row = (shown.bottom - shown.top - 2) / 3;
  Xdotool("mousemove " + std::to_string(shown.left + 10) + " " + std::to_string(shown.top + 1 + row + row / 2) +
          " click 1");
  EXPECT_FALSE(FindWindowA("ComboLBox", nullptr));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  DestroyWindow(combo);
}

// Two moves in a row reach the server before the program hears of the first: the
// first one's notice must not put the window back where the program no longer wants it.
TEST_F(X11Display, QuickGeometryChangesEndAtTheLastOne) {
  // The notices race the program's event handling; a few rounds make a loss show.
  for (int round = 0; round < 20; ++round) {
    SetWindowPos(hwnd, nullptr, 150, 120, 420, 310, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(hwnd, nullptr, 260, 180, 380, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(60);
  }
  Pump(200);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 260);
  EXPECT_EQ(r.top, 180);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 440);
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  Window xw = display->XWindowOf(hwnd), child;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy, xw, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, xw, &a);
  EXPECT_EQ(x, 260);
  EXPECT_EQ(y, 180);
  EXPECT_EQ(a.width, 380);
  EXPECT_EQ(a.height, 260);
  // A move from outside (as a window manager makes) is still followed.
  XMoveResizeWindow(dpy, xw, 90, 70, 300, 200);
  XSync(dpy, False);
  XCloseDisplay(dpy);
  Pump(300);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right, 390);
  EXPECT_EQ(r.bottom, 270);
}

// Two changes from outside in quick succession (a size, then a place, as a window manager or
// xdotool makes them), the first taken by the window system while the second is already the
// server's: taking the first must not send it back, where it would undo the second (a palette
// sized and moved went back to its old place). The server is held by the outside connection
// while the window system takes the first change, so that anything the program sends then
// reaches the server after the second change.
TEST_F(X11Display, ATakenChangeFromOutsideDoesNotUndoANewerOne) {
  Display* dpy = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_TRUE(dpy);
  const Window xw = display->XWindowOf(hwnd);
  XResizeWindow(dpy, xw, 240, 420);
  XSync(dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the event thread reads the size
  XGrabServer(dpy);
  XSync(dpy, False);
  std::thread outside([dpy, xw] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    XMoveWindow(dpy, xw, 700, 30);
    XSync(dpy, False);
    XUngrabServer(dpy);
    XSync(dpy, False);
  });
  // The size taken (messages only: the display's own sync would wait for the held server).
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  MSG m;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  outside.join();
  Pump(400);
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy, xw, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, xw, &a);
  XCloseDisplay(dpy);
  EXPECT_EQ(x, 700) << "the window went back on the server";
  EXPECT_EQ(y, 30);
  EXPECT_EQ(a.width, 240);
  EXPECT_EQ(a.height, 420);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 700);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 940);
  EXPECT_EQ(r.bottom, 450);
}

TEST_F(X11Display, LostDisplayClosesThroughTheNormalShutDown) {
  xvfb.Stop();
  for (int i = 0; i < 100 && !display->Lost(); ++i) Pump(20);
  EXPECT_TRUE(display->Lost());
  Pump(50);
  EXPECT_TRUE(Find(WM_CLOSE));
  // Later drawing goes nowhere and does not fail.
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

}  // namespace

// A tooltip shown over a window, as the palettes' hints are, is painted on the
// server: its background and its text, not a black box.
TEST_F(X11Display, AShownToolTipIsPaintedWithItsText) {
  // Owned by a button of the window, as a palette's flat buttons own their tips.
  HWND button = CreateWindowExA(0, "X11Test", "", WS_CHILD | WS_VISIBLE, 10, 10, 120, 60, hwnd, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(button);
  HWND tip = CreateWindowExA(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr, nullptr, nullptr);
  ASSERT_TRUE(tip);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = button;
  ti.uId = 1;
  ti.rect = RECT{0, 0, 100, 100};
  ti.lpszText = (LPSTR) "Lock the layer";
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
  SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
  POINT at{30, 30};
  ClientToScreen(button, &at);
  MSG move{button, WM_MOUSEMOVE, 0, (LPARAM)MAKELONG(30, 30), 0, at};
  SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&move);
  // Shown by the tip's own timer, after the initial delay.
  Pump(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) + 300);
  ASSERT_TRUE(IsWindowVisible(tip));
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadBack(tip, &shown, &w, &h));
  RECT wr;
  GetWindowRect(tip, &wr);
  ASSERT_EQ(w, wr.right - wr.left);
  ASSERT_EQ(h, wr.bottom - wr.top);
  const uint32_t back = GetSysColor(COLOR_INFOBK), ink = GetSysColor(COLOR_INFOTEXT);
  const uint32_t backRgb = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
  const uint32_t inkRgb = (GetRValue(ink) << 16) | (GetGValue(ink) << 8) | GetBValue(ink);
  ASSERT_NE(backRgb, inkRgb);
  int background = 0, text = 0;
  for (int y = 3; y < h - 3; ++y)
    for (int x = 4; x < w - 4; ++x) {
      uint32_t p = shown[(size_t)y * w + x];
      background += p == backRgb;
      text += p != backRgb;
    }
  const int inside = (w - 8) * (h - 6);
  EXPECT_GT(background, inside / 2) << "the tip's background is not shown";
  EXPECT_GT(text, 20) << "the tip's text is not shown";
  // The frame is drawn in the text's colour.
  EXPECT_EQ(shown[(size_t)(h / 2) * w], inkRgb);
  DestroyWindow(tip);
  DestroyWindow(button);
}
