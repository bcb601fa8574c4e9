#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PkModalDriver.h"
#include "win32/codepage.h"
#include "win32/device_input.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_track.h"

namespace {

std::vector<UINT>* g_log = nullptr;

LRESULT LoggingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_log) g_log->push_back(m);
  return DefWindowProcA(h, m, w, l);
}

void RegisterOnce(const char* name, WNDPROC proc, UINT style = 0) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.style = style;
  wc.cbWndExtra = 16;
  RegisterClassExA(&wc);
}

// The logging class every test shares: registered once per process, so every
// user must ask for the same style whatever order the tests run in.
void RegisterLoggingClass() { RegisterOnce("TestLogWnd", LoggingProc, CS_DBLCLKS); }

// Dispatches everything that is waiting, timers and paints included.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

struct WindowSystem : ::testing::Test {
  std::vector<UINT> log;
  void SetUp() override {
    RegisterLoggingClass();
    g_log = &log;
  }
  void TearDown() override {
    g_log = nullptr;
    Pump();
  }
};

// A frame change (a style bit such as the minimise box given or taken) sends
// WM_SIZE only when the client area's size changed: a view that lays itself
// out on WM_SIZE must not move under a change of its caption's buttons.
TEST_F(WindowSystem, AFrameChangeSendsWmSizeOnlyWhenTheClientSizeChanges) {
  HWND w = CreateWindowExA(0, "TestLogWnd", "F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, 0, 0, 0, 0);
  ASSERT_TRUE(w);
  const auto sizes = [&] { return std::count(log.begin(), log.end(), (UINT)WM_SIZE); };
  struct Case {
    LONG remove, add;
    bool clientSizeChanges;
  } const cases[] = {
      {WS_MINIMIZEBOX, 0, false},  // a caption button: the client keeps its size
      {0, WS_MINIMIZEBOX, false},
      {0, WS_VSCROLL, true},  // a scroll bar takes client width
      {WS_VSCROLL, 0, true},
  };
  for (const Case& c : cases) {
    SetWindowLongA(w, GWL_STYLE, (GetWindowLongA(w, GWL_STYLE) & ~c.remove) | c.add);
    RECT before;
    GetClientRect(w, &before);
    log.clear();
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RECT after;
    GetClientRect(w, &after);
    EXPECT_EQ(before.right != after.right, c.clientSizeChanges) << c.remove << " " << c.add;
    EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_NCCALCSIZE), log.end());
    EXPECT_EQ(sizes(), c.clientSizeChanges ? 1 : 0) << c.remove << " " << c.add;
  }
  DestroyWindow(w);
}

TEST_F(WindowSystem, CreationAndDestructionMessagesComeInOrder) {
  HWND parent = CreateWindowExA(0, "TestLogWnd", "P", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, 0, 0);
  ASSERT_TRUE(parent);
  EXPECT_EQ(log.front(), (UINT)WM_NCCREATE);
  EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_CREATE), log.end());
  EXPECT_LT(std::find(log.begin(), log.end(), (UINT)WM_NCCALCSIZE), std::find(log.begin(), log.end(), (UINT)WM_CREATE));
  HWND child = CreateWindowExA(0, "TestLogWnd", "C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, (HMENU)7, 0, 0);
  ASSERT_TRUE(child);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  log.clear();
  DestroyWindow(parent);
  // Parent and child: WM_DESTROY parent first; WM_NCDESTROY last of all.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.back(), (UINT)WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
}

LRESULT RefuseCreate(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) return -1;
  return DefWindowProcA(h, m, w, l);
}

TEST_F(WindowSystem, ARefusedCreationLeavesNoWindow) {
  RegisterOnce("TestRefuse", RefuseCreate);
  EXPECT_EQ(CreateWindowExA(0, "TestRefuse", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "TestLogWnd", "", WS_CHILD, 0, 0, 10, 10, 0, 0, 0, 0), nullptr);
}

TEST_F(WindowSystem, WindowLongsArePointerSizedAndSubclassingWorks) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
  LONG_PTR big = (LONG_PTR)0x123456789ABCLL;
  SetWindowLongPtrA(h, GWLP_USERDATA, big);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), big);
  SetWindowLongPtrA(h, 8, big);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), big);
  EXPECT_EQ(GetWindowLongPtrA(h, 16), 0);  // past the extra bytes
  static WNDPROC saved;
  static int seen;
  seen = 0;
  saved = (WNDPROC)SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)+[](HWND hh, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 5) return ++seen, 42;
    return CallWindowProcA(saved, hh, m, w, l);
  });
  EXPECT_EQ(SendMessageA(h, WM_USER + 5, 0, 0), 42);
  EXPECT_EQ(seen, 1);
  char buf[8];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "x");
  DestroyWindow(h);
}

TEST_F(WindowSystem, QueueGivesPostedBeforeInputBeforeQuitBeforePaintAndTimers) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  Pump();
  SetFocus(h);
  InvalidateRect(h, nullptr, TRUE);
  keybd_event('A', 0, 0, 0);
  PostMessageA(h, WM_USER, 1, 2);
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_KEYDOWN);
  EXPECT_EQ((m.lParam >> 16) & 0xFF, 0x1E);  // the scan code of A
  EXPECT_TRUE(GetKeyState('A') & 0x8000);
  EXPECT_TRUE(TranslateMessage(&m));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_CHAR);
  EXPECT_EQ(m.wParam, (WPARAM)'a');
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.wParam, 3u);
  // Paint stays until validated; a range that excludes it skips it.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_PAINT);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  DispatchMessageA(&m);
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  Pump();
  DestroyWindow(h);
}

TEST_F(WindowSystem, TimersFireThroughTheQueue) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
  EXPECT_EQ(SetTimer(h, 5, 10, nullptr), 5u);
  MSG m;
  ASSERT_EQ(GetMessageA(&m, h, WM_TIMER, WM_TIMER), 1);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_TRUE(KillTimer(h, 5));
  EXPECT_FALSE(KillTimer(h, 5));
  // A timer whose handler outlasts its period is due again when the handler
  // ends, and so is the other timer: each fires in its turn all the same.
  SetTimer(h, 1, 10, nullptr);
  SetTimer(h, 2, 10, nullptr);
  int first = 0, second = 0;
  for (int ticks = 0; ticks < 10 && GetMessageA(&m, h, WM_TIMER, WM_TIMER); ++ticks) {
    ++(m.wParam == 1 ? first : second);
    const auto dueAgain = std::chrono::steady_clock::now() + std::chrono::milliseconds(11);
    while (std::chrono::steady_clock::now() < dueAgain) {
    }  // the tick's work, until the timer just fired is due again
  }
  EXPECT_GE(first, 4);
  EXPECT_GE(second, 4);
  KillTimer(h, 1);
  KillTimer(h, 2);
  DestroyWindow(h);
}

// The idle question is answered when the thread would wait: after the posted
// messages, the input and the paints that came before it, after the work a
// timer holds (set again while work is left, or fired once and killed) and a
// tick of a short clock (a timer that repeats by itself); a long clock does
// not hold it.
TEST_F(WindowSystem, TheIdleQuestionIsAnsweredOnceEverythingBeforeItIsHandled) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  Pump();
  EXPECT_FALSE(pkAskWhenIdle((HWND)0x7FFF0, [] {}));
  SetFocus(h);
  SetTimer(h, 6, 300, nullptr);    // work to come: fired once, then killed
  SetTimer(h, 7, 10, nullptr);     // a short clock
  SetTimer(h, 8, 60000, nullptr);  // a long one
  SetTimer(h, 9, 10, nullptr);     // slices: set again twice, then killed
  int slices = 0, clockTicks = 0, clockTicksAnswered = -1, slicesAnswered = -1;
  bool delayedDone = false, delayedDoneAnswered = false;
  std::vector<UINT> seen;
  PostMessageA(h, WM_USER, 0, 0);
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  InvalidateRect(h, nullptr, TRUE);
  ASSERT_TRUE(pkAskWhenIdle(h, [&] {
    seen = log;
    clockTicksAnswered = clockTicks;
    slicesAnswered = slices;
    delayedDoneAnswered = delayedDone;
    PostQuitMessage(0);
  }));
  log.clear();
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_TIMER && m.wParam == 6) KillTimer(h, 6), delayedDone = true;
    if (m.message == WM_TIMER && m.wParam == 7) ++clockTicks;
    if (m.message == WM_TIMER && m.wParam == 9) {
      if (++slices < 3) SetTimer(h, 9, 10, nullptr);
      else KillTimer(h, 9);
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(slicesAnswered, 3) << "answered before the last slice";
  EXPECT_TRUE(delayedDoneAnswered) << "answered before the work a timer held";
  EXPECT_GE(clockTicksAnswered, 1) << "answered before the clock ticked";
  for (UINT message : {(UINT)WM_USER, (UINT)WM_KEYUP, (UINT)WM_PAINT})
    EXPECT_NE(std::find(seen.begin(), seen.end(), message), seen.end()) << "answered before " << message;
  // The question is answered before a clock's next tick when only that tick is
  // left, so a tick may still be handled after the answer; nothing else may.
  ASSERT_GE(log.size(), seen.size());
  EXPECT_TRUE(std::equal(seen.begin(), seen.end(), log.begin())) << "the log changed behind the answer";
  for (size_t i = seen.size(); i < log.size(); ++i)
    EXPECT_EQ(log[i], (UINT)WM_TIMER) << "message " << log[i] << " handled after the answer";
  // The clock repeats and the long timer waits: neither holds a later question.
  bool answered = false;
  ASSERT_TRUE(pkAskWhenIdle(h, [&] {
    answered = true;
    PostQuitMessage(0);
  }));
  const auto asked = std::chrono::steady_clock::now();
  while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
  EXPECT_TRUE(answered);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  KillTimer(h, 7);
  KillTimer(h, 8);
  DestroyWindow(h);
}

// A sampling clock whose ticks take longer than its period leaves the thread
// no time to wait: the question is answered after one tick all the same.
TEST_F(WindowSystem, AClockBusierThanItsPeriodStillLetsTheIdleQuestionBeAnswered) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
  SetTimer(h, 5, 10, nullptr);
  MSG m;
  ASSERT_EQ(GetMessageA(&m, h, WM_TIMER, WM_TIMER), 1);  // it ticked once: a clock from now on
  int ticks = 0, ticksAnswered = -1;
  ASSERT_TRUE(pkAskWhenIdle(h, [&] { ticksAnswered = ticks; }));
  while (ticksAnswered < 0 && ticks < 20 && GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message != WM_TIMER) continue;
    ++ticks;
    while (!(GetQueueStatus(QS_TIMER) & QS_TIMER)) {
    }  // the tick's work lasts until the next is due
  }
  EXPECT_GE(ticksAnswered, 1);
  EXPECT_LE(ticksAnswered, 3);
  KillTimer(h, 5);
  DestroyWindow(h);
}

// A loop of the thread's own that follows a drag (it polls the held button
// and takes no message) answers the question too; one poll, as a handler
// makes, does not.
TEST_F(WindowSystem, ADragLoopPollingTheButtonAnswersTheIdleQuestion) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  Pump();
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, 50, 50, 0, 0);
  bool answered = false;
  ASSERT_TRUE(pkAskWhenIdle(h, [&] { answered = true; }));
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_FALSE(answered);
  for (int i = 0; i < 50 && !answered; ++i) GetAsyncKeyState(VK_LBUTTON);
  EXPECT_TRUE(answered);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 50, 50, 0, 0);
  Pump();
  DestroyWindow(h);
}

// A timer runs at the period it was given, also below 10 ms (the pen's stroke tick asks
// for 5 ms): the shortest of a run of intervals is near the period, never held to 10 ms.
TEST_F(WindowSystem, TimersKeepPeriodsBelowTenMilliseconds) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
  ASSERT_EQ(SetTimer(h, 7, 5, nullptr), 7u);
  using Clock = std::chrono::steady_clock;
  MSG m;
  ASSERT_EQ(GetMessageA(&m, h, WM_TIMER, WM_TIMER), 1);
  auto last = Clock::now();
  double shortest = 1e9;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(GetMessageA(&m, h, WM_TIMER, WM_TIMER), 1);
    const auto now = Clock::now();
    shortest = std::min(shortest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  EXPECT_GE(shortest, 4.5);
  EXPECT_LT(shortest, 9.0);
  KillTimer(h, 7);
  DestroyWindow(h);
}

TEST_F(WindowSystem, SendMessageAcrossThreadsWaitsForTheReply) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "T", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
  LRESULT got = 0;
  std::thread t([&] { got = SendMessageA(h, WM_GETTEXTLENGTH, 0, 0); });
  // The window's thread answers while it waits for messages.
  while (!got) {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::yield();
  }
  t.join();
  EXPECT_EQ(got, 1);
  DestroyWindow(h);
}

TEST_F(WindowSystem, FocusActivationAndEnabling) {
  HWND a = CreateWindowExA(0, "TestLogWnd", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, 0);
  HWND b = CreateWindowExA(0, "TestLogWnd", "B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, 0);
  EXPECT_EQ(GetActiveWindow(), b);
  HWND c = CreateWindowExA(0, "TestLogWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, a, (HMENU)1, 0, 0);
  SetFocus(c);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), c);
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_TRUE(EnableWindow(a, TRUE));  // answers that it was disabled
  DestroyWindow(a);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowSystem, ClientAreaFollowsStylesAndMenu) {
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 1, "File");
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_OVERLAPPEDWINDOW, 100, 50, 300, 200, 0, menu, 0, 0);
  RECT c, w;
  GetClientRect(h, &c);
  GetWindowRect(h, &w);
  const int frame = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  const int bar = GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(c.right, 300 - 2 * frame);
  EXPECT_EQ(c.bottom, 200 - 2 * frame - cap - bar);
  POINT p{0, 0};
  ClientToScreen(h, &p);
  EXPECT_EQ(p.x, 100 + frame);
  EXPECT_EQ(p.y, 50 + frame + cap + bar);
  RECT adj{0, 0, c.right, c.bottom};
  AdjustWindowRectEx(&adj, WS_OVERLAPPEDWINDOW, TRUE, 0);
  EXPECT_EQ(adj.right - adj.left, 300);
  EXPECT_EQ(adj.bottom - adj.top, 200);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(200, 60)), HTCAPTION);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(200, 50 + frame + cap + 5)), HTMENU);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(200, 150)), HTCLIENT);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(101, 150)), HTLEFT);
  DestroyWindow(h);
}

TEST_F(WindowSystem, DraggingTheCaptionMovesTheWindow) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, 0);
  Pump();
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 200, 110, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 200, 110, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 250, 140, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 250, 140, 0, 0);
  log.clear();
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 130);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_EXITSIZEMOVE), log.end());
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(h);
}

TEST_F(WindowSystem, LeavingTheFrameIsReportedWhenAsked) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, 0);
  Pump();
  auto leaves = [&] { return std::count(log.begin(), log.end(), (UINT)WM_NCMOUSELEAVE); };
  // On the caption: tracked; into the client area: the frame is left.
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 200, 110, 0, 0);
  Pump();
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, h, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&t));
  log.clear();
  Pump();
  EXPECT_EQ(leaves(), 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 200, 200, 0, 0);
  Pump();
  EXPECT_EQ(leaves(), 1);
  // Asked for while the pointer is off the frame: reported at once, once.
  log.clear();
  ASSERT_TRUE(TrackMouseEvent(&t));
  Pump();
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 210, 210, 0, 0);
  Pump();
  EXPECT_EQ(leaves(), 1);
  // From the caption off the window.
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 200, 110, 0, 0);
  Pump();
  ASSERT_TRUE(TrackMouseEvent(&t));
  log.clear();
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 700, 700, 0, 0);
  Pump();
  EXPECT_EQ(leaves(), 1);
  DestroyWindow(h);
}

// The left end of a caption is the window icon's and opens the system menu,
// except on a tool window, whose caption has no icon: there the caption drags
// from its left end (a narrow palette's caption is little more than that).
TEST_F(WindowSystem, AToolWindowsCaptionHasNoSystemMenuPlace) {
  for (DWORD ex : {DWORD(0), DWORD(WS_EX_TOOLWINDOW)}) {
    HWND h = CreateWindowExA(ex, "TestLogWnd", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 100,
                             100, 60, 200, 0, 0, 0, 0);
    ASSERT_TRUE(h);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const LPARAM nearLeft = MAKELONG(100 + frame + 5, 100 + frame + 8);
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, nearLeft), ex ? HTCAPTION : HTSYSMENU) << ex;
    DestroyWindow(h);
  }
}

// Two presses on a caption make a non-client double-click whatever the class
// style (palettes shade by it); in the client area only classes asking for
// double-clicks get them, and a press on the caption then one in the client
// area are two single presses.
TEST_F(WindowSystem, CaptionDoubleClicksComeWhateverTheClassStyle) {
  RegisterOnce("TestLogPlainWnd", LoggingProc, 0);
  struct Case {
    const char* cls;
    int x0, y0, x1, y1;  // the two presses, screen points
    UINT second;         // the second press's message
  } cases[] = {
      {"TestLogPlainWnd", 200, 110, 202, 111, WM_NCLBUTTONDBLCLK},
      {"TestLogWnd", 200, 110, 200, 110, WM_NCLBUTTONDBLCLK},
      {"TestLogPlainWnd", 200, 200, 200, 200, WM_LBUTTONDOWN},
      {"TestLogWnd", 200, 200, 200, 200, WM_LBUTTONDBLCLK},
      {"TestLogWnd", 200, 110, 200, 130, WM_LBUTTONDOWN},  // caption, then client
      {"TestLogWnd", 200, 130, 200, 110, WM_NCLBUTTONDOWN},  // client, then caption
  };
  for (const Case& c : cases) {
    HWND h = CreateWindowExA(0, c.cls, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300, 200, 0,
                             0, 0, 0);
    ASSERT_TRUE(h);
    // The caption runs from y 103 to 121 (frame and caption height).
    ASSERT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(200, 110)), HTCAPTION);
    ASSERT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(200, 130)), HTCLIENT);
    Pump();
    std::vector<UINT> presses;
    for (int i = 0; i < 2; ++i) {
      const int x = i ? c.x1 : c.x0, y = i ? c.y1 : c.y0;
      mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, x, y, 0, 0);
      mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
      mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, x, y, 0, 0);
      log.clear();
      Pump();
      for (UINT m : log)
        if (m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK || m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) {
          presses.push_back(m);
          break;
        }
    }
    ASSERT_EQ(presses.size(), 2u) << c.cls << " " << c.y0 << " " << c.y1;
    EXPECT_EQ(presses[1], c.second) << c.cls << " " << c.y0 << " " << c.y1;
    DestroyWindow(h);
    Pump();
  }
}

// Clicks stamped by the device: two presses the device gave 100 ms apart make
// a double-click however late the second is read (a busy reader, a loaded
// machine); presses it gave 700 ms apart are two clicks even when both are
// read at once.
TEST_F(WindowSystem, ADoubleClickGoesByTheDevicesTimesNotTheReading) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, 0);
  ASSERT_TRUE(h);
  Pump();
  // The device's own clock: real time on another origin.
  auto device = [] {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 7654321);
  };
  auto sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  struct Case {
    int sleepBetween;          // ms between giving the two presses
    DWORD firstAgo, secondAgo;  // how long before its giving each press happened
    UINT second;
  } cases[] = {
      {700, 0, 600, WM_LBUTTONDBLCLK},  // happened 100 ms apart, the second read 600 ms late
      {0, 800, 100, WM_LBUTTONDOWN},    // happened 700 ms apart, both read at once
      {0, 100, 0, WM_LBUTTONDBLCLK},
  };
  for (const Case& c : cases) {
    sleep(600);  // apart from the case before
    std::vector<UINT> presses;
    for (int i = 0; i < 2; ++i) {
      if (i == 1) sleep(c.sleepBetween);
      const DWORD t = device() - (i ? c.secondAgo : c.firstAgo);
      pkMouseEventAt(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 200, 200, 0, t);
      pkMouseEventAt(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 200, 200, 0, t);
      pkMouseEventAt(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 200, 200, 0, t);
    }
    log.clear();
    Pump();
    for (UINT m : log)
      if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) presses.push_back(m);
    ASSERT_EQ(presses.size(), 2u) << c.sleepBetween << " " << c.secondAgo;
    EXPECT_EQ(presses[0], (UINT)WM_LBUTTONDOWN) << c.sleepBetween << " " << c.secondAgo;
    EXPECT_EQ(presses[1], c.second) << c.sleepBetween << " " << c.secondAgo;
  }
  DestroyWindow(h);
  Pump();
}

TEST_F(WindowSystem, ClicksGoToTheCaptureAndLeavingIsReported) {
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  Pump();
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 10, 10, 0, 0);
  Pump();
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, h, 0};
  TrackMouseEvent(&t);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 500, 500, 0, 0);
  log.clear();
  Pump();
  EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_MOUSELEAVE), log.end());
  SetCapture(h);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 500, 500, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_LBUTTONDOWN);
  EXPECT_EQ(m.hwnd, h);
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 500);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 500, 500, 0, 0);
  ReleaseCapture();
  Pump();
  DestroyWindow(h);
}

// The windows that wait for a paint are handed out in the tree's order (a parent before its
// children, siblings in Z order), whatever order they were invalidated in; a filter takes its
// own subtree; a window under a hidden parent waits until it is shown; a window validated or
// destroyed before its turn is not asked.
TEST_F(WindowSystem, PaintsComeInTheTreesOrderParentsFirst) {
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  HWND top = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200, 0, 0, 0, 0);
  HWND a = CreateWindowExA(0, "TestLogWnd", "", child, 0, 0, 90, 90, top, 0, 0, 0);
  HWND b = CreateWindowExA(0, "TestLogWnd", "", child, 100, 0, 90, 90, top, 0, 0, 0);
  HWND inA = CreateWindowExA(0, "TestLogWnd", "", child, 10, 10, 40, 40, a, 0, 0, 0);
  HWND hidden = CreateWindowExA(0, "TestLogWnd", "", WS_CHILD | WS_CLIPCHILDREN, 0, 100, 90, 90, top, 0, 0, 0);
  HWND inHidden = CreateWindowExA(0, "TestLogWnd", "", child, 10, 10, 40, 40, hidden, 0, 0, 0);
  Pump();
  // The siblings' Z order as the window system keeps it.
  std::vector<HWND> siblings;
  for (HWND k = GetWindow(top, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) siblings.push_back(k);
  const auto before = [&](HWND x, HWND y) {
    return std::find(siblings.begin(), siblings.end(), x) < std::find(siblings.begin(), siblings.end(), y);
  };
  auto paints = [](HWND filter) {
    std::vector<HWND> order;
    MSG m;
    while (order.size() < 20 && PeekMessageA(&m, filter, WM_PAINT, WM_PAINT, PM_REMOVE)) {
      order.push_back(m.hwnd);
      DispatchMessageA(&m);
    }
    return order;
  };
  for (HWND h : {inHidden, b, inA, top, a}) InvalidateRect(h, nullptr, FALSE);
  std::vector<HWND> want = {top};
  for (HWND h : before(a, b) ? std::vector<HWND>{a, inA, b} : std::vector<HWND>{b, a, inA}) want.push_back(h);
  EXPECT_EQ(paints(nullptr), want);
  // A filter takes the first of its own subtree, though another window comes before it.
  InvalidateRect(inA, nullptr, FALSE);
  InvalidateRect(b, nullptr, FALSE);
  InvalidateRect(top, nullptr, FALSE);
  EXPECT_EQ(paints(b), std::vector<HWND>{b});
  EXPECT_EQ(paints(a), std::vector<HWND>{inA});
  EXPECT_EQ(paints(nullptr), std::vector<HWND>{top});
  // Validated, or destroyed with its parent, before its turn: not asked (the parent paints
  // what the destroyed child uncovered).
  InvalidateRect(b, nullptr, FALSE);
  InvalidateRect(inA, nullptr, FALSE);
  ValidateRect(b, nullptr);
  DestroyWindow(a);
  EXPECT_EQ(paints(nullptr), std::vector<HWND>{top});
  // Shown, the hidden parent is painted, then the child that waited under it.
  ShowWindow(hidden, SW_SHOWNA);
  const std::vector<HWND> shown = paints(nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), hidden);
  EXPECT_NE(std::find(shown.begin(), shown.end(), inHidden), shown.end());
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  DestroyWindow(top);
}

TEST(Rects, UpdateRegionSubtractsValidatedParts) {
  RegisterLoggingClass();
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  Pump();
  RECT a{10, 10, 30, 30};
  InvalidateRect(h, &a, FALSE);
  RECT v{10, 10, 30, 20};
  ValidateRect(h, &v);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u.top, 20);
  EXPECT_EQ(u.bottom, 30);
  ValidateRect(h, nullptr);
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  DestroyWindow(h);
}

const PkMenuItemDesc kEdit[] = {{0, 11, "Undo", nullptr, 0}, {MF_SEPARATOR, 0, nullptr, nullptr, 0},
                                {MF_GRAYED, 12, "Cut", nullptr, 0}, {0, 13, "Copy", nullptr, 0}};
const PkMenuItemDesc kBar[] = {{MF_POPUP, 0, "Edit", kEdit, 4}};

TEST_F(WindowSystem, MenusAndPopupTrackingByKeyboard) {
  HMENU bar = pkCreateMenuFromDesc(kBar, 1, FALSE);
  HMENU edit = GetSubMenu(bar, 0);
  ASSERT_TRUE(edit);
  EXPECT_EQ(GetMenuItemCount(edit), 4);
  EXPECT_EQ(GetMenuState(edit, 12, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
  CheckMenuItem(bar, 13, MF_BYCOMMAND | MF_CHECKED);  // found inside the pop-up
  EXPECT_TRUE(GetMenuState(edit, 3, MF_BYPOSITION) & MF_CHECKED);
  char text[16];
  EXPECT_EQ(GetMenuStringA(edit, 0, text, sizeof text, MF_BYPOSITION), 4);
  HWND owner = CreateWindowExA(0, "TestLogWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  SetFocus(owner);
  // Down moves to Undo, Down again skips the separator and the greyed Cut to Copy.
  for (BYTE k : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    keybd_event(k, 0, 0, 0);
    keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  }
  EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD | TPM_CENTERALIGN, 100, 100, 0, owner, nullptr), 13);
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 0);
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(edit));  // removing does not destroy the pop-up
  DestroyMenu(bar);
  DestroyMenu(edit);
  EXPECT_FALSE(IsMenu(edit));
  DestroyWindow(owner);
}

TEST_F(WindowSystem, AcceleratorsSendCommands) {
  ACCEL a[] = {{FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY, VK_F2, 101}};
  HACCEL t = CreateAcceleratorTableA(a, 2);
  HWND h = CreateWindowExA(0, "TestLogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
  SetFocus(h);
  Pump();
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event('S', 0, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // Ctrl
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // S
  log.clear();
  EXPECT_EQ(TranslateAcceleratorA(h, t, &m), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_COMMAND), log.end());
  keybd_event('S', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  keybd_event(VK_F2, 0, 0, 0);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.wParam, (WPARAM)VK_F2);
  EXPECT_EQ(TranslateAcceleratorA(h, t, &m), 1);
  keybd_event(VK_F2, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  DestroyAcceleratorTable(t);
  DestroyWindow(h);
}

// A window whose menu follows a state of its own: WM_INITMENU enables or greys
// item 100 by g_commandOn, as a program updates its menu before it is shown.
int g_commandOn = 0;
LRESULT MenuStateProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_log) g_log->push_back(m);
  if (m == WM_INITMENU) EnableMenuItem((HMENU)w, 100, MF_BYCOMMAND | (g_commandOn ? MF_ENABLED : MF_GRAYED));
  return DefWindowProcA(h, m, w, l);
}

// The accelerator reads its item's state after the window has brought its menu
// up to date: an item greyed when the menu last opened but enabled since runs
// its command, one the window greys now does not.
TEST_F(WindowSystem, AcceleratorAsksTheWindowToUpdateItsMenuFirst) {
  RegisterOnce("TestMenuStateWnd", MenuStateProc);
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING | MF_GRAYED, 100, "Undo");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "Edit");
  HWND h = CreateWindowExA(0, "TestMenuStateWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, bar, 0, 0);
  ACCEL a[] = {{FVIRTKEY, VK_F3, 100}};
  HACCEL t = CreateAcceleratorTableA(a, 1);
  SetFocus(h);
  Pump();
  for (int on : {1, 0}) {
    SCOPED_TRACE(on);
    g_commandOn = on;
    keybd_event(VK_F3, 0, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    log.clear();
    EXPECT_EQ(TranslateAcceleratorA(h, t, &m), 1);
    const auto init = std::find(log.begin(), log.end(), (UINT)WM_INITMENU);
    const auto command = std::find(log.begin(), log.end(), (UINT)WM_COMMAND);
    EXPECT_NE(init, log.end());
    EXPECT_EQ(command != log.end(), on == 1);
    if (on) { EXPECT_LT(init, command); }
    keybd_event(VK_F3, 0, KEYEVENTF_KEYUP, 0);
    Pump();
  }
  DestroyAcceleratorTable(t);
  DestroyWindow(h);
}

int g_initCount;
INT_PTR TestDlgProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    ++g_initCount;
    SetWindowLongPtrA(dlg, DWLP_USER, l);
    return TRUE;
  }
  if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(w) == IDOK ? 77 : 88);
    return TRUE;
  }
  return FALSE;
}

PkDialogTemplate MakeDialog() {
  PkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 100;
  t.cy = 50;
  t.caption = "Test";
  t.pointSize = 9;
  auto item = [&](DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, DWORD id, const char* cls, const char* text) {
    PkDialogItemTemplate it;
    it.style = style;
    it.x = x, it.y = y, it.cx = cx, it.cy = cy;
    it.id = id;
    it.className = cls;
    it.text = text;
    t.items.push_back(it);
  };
  item(WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 60, 12, 100, "EDIT", "abc");
  item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 30, 40, 14, IDOK, "BUTTON", "OK");
  item(WS_VISIBLE | WS_TABSTOP, 50, 30, 40, 14, IDCANCEL, "BUTTON", "Cancel");
  return t;
}
const PkDialogTemplate kDialog = MakeDialog();

TEST_F(WindowSystem, ModalDialogEndsOnEnterAndEscapeAndDisablesItsOwner) {
  HWND owner = CreateWindowExA(0, "TestLogWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  Pump();
  g_initCount = 0;
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(pkDialogBoxIndirect(nullptr, &kDialog, owner, TestDlgProc, 5), 77);
  EXPECT_EQ(g_initCount, 1);
  EXPECT_TRUE(IsWindowEnabled(owner));
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(pkDialogBoxIndirect(nullptr, &kDialog, owner, TestDlgProc, 5), 88);
  DestroyWindow(owner);
}

// A dialog whose OK refuses with a message (as a form does on a bad value):
// once the message is answered the focus is back on the dialog's control, so
// that Escape cancels it; 99 when the focus is elsewhere.
INT_PTR RefusingDlgProc(HWND dlg, UINT m, WPARAM w, LPARAM) {
  if (m == WM_INITDIALOG) return TRUE;
  if (m != WM_COMMAND) return FALSE;
  if (LOWORD(w) == IDOK) {
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    MessageBoxA(dlg, "The width is too large.", "Form", MB_OK);
    if (!GetFocus() || !IsChild(dlg, GetFocus())) {
      EndDialog(dlg, 99);
      return TRUE;
    }
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    return TRUE;
  }
  if (LOWORD(w) == IDCANCEL) EndDialog(dlg, 88);
  return TRUE;
}

TEST_F(WindowSystem, EscapeCancelsADialogAfterTheMessageItsOkShowed) {
  HWND owner = CreateWindowExA(0, "TestLogWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  Pump();
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(pkDialogBoxIndirect(nullptr, &kDialog, owner, RefusingDlgProc, 0), 88)
      << "after the message the focus was on no control of the dialog, so its keys were lost";
  DestroyWindow(owner);
}

TEST_F(WindowSystem, ModelessDialogNavigatesWithTab) {
  HWND dlg = pkCreateDialogIndirect(nullptr, &kDialog, nullptr, TestDlgProc, 9);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(GetWindowLongPtrA(dlg, DWLP_USER), 9);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));
  char buf[8];
  EXPECT_EQ(GetDlgItemTextA(dlg, 100, buf, sizeof buf), 3u);
  // Base units are the dialog font's own metrics: its height and the
  // rounded average width of the Latin letters.
  HFONT font = (HFONT)SendMessageA(dlg, WM_GETFONT, 0, 0);
  ASSERT_TRUE(font);
  EXPECT_EQ((HFONT)SendDlgItemMessageA(dlg, 100, WM_GETFONT, 0, 0), font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  SIZE letters{};
  GetTextMetricsA(dc, &tm);
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  SelectObject(dc, old);
  DeleteDC(dc);
  RECT r{0, 0, 4, 8};
  MapDialogRect(dlg, &r);
  EXPECT_EQ(r.right, (letters.cx / 26 + 1) / 2);
  EXPECT_EQ(r.bottom, tm.tmHeight);
  EXPECT_NE(r.bottom, 12) << "not the point size's pixel height alone";
  keybd_event(VK_TAB, 0, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_TRUE(IsDialogMessageA(dlg, &m));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  DestroyWindow(dlg);
}

// Alt and a letter marked with & in a control's text: a label hands the focus
// to the control after it (an edit with its text selected), a check box is
// clicked, a push button pressed; "&&" is no mnemonic. Without Alt the same
// while the focus is on a control that takes no typing.
int g_lastCommand;
INT_PTR CommandDlgProc(HWND, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND) g_lastCommand = LOWORD(w);
  return m == WM_INITDIALOG;
}

TEST_F(WindowSystem, AltAndAMarkedLetterReachesItsControl) {
  PkDialogTemplate t = MakeDialog();
  auto item = [&](DWORD style, DWORD id, const char* cls, const char* text) {
    PkDialogItemTemplate it;
    it.style = WS_VISIBLE | style;
    it.x = 5, it.y = 50 + SHORT(t.items.size() * 12), it.cx = 60, it.cy = 10;
    it.id = id;
    it.className = cls;
    it.text = text;
    t.items.push_back(it);
  };
  item(SS_LEFT, 200, "STATIC", "Tom && &Jerry:");
  item(WS_TABSTOP | ES_AUTOHSCROLL, 201, "EDIT", "25.70");
  item(WS_TABSTOP | BS_AUTOCHECKBOX, 202, "BUTTON", "&Only");
  item(WS_TABSTOP | BS_PUSHBUTTON, 203, "BUTTON", "&Go");
  HWND dlg = pkCreateDialogIndirect(nullptr, &t, nullptr, CommandDlgProc, 0);
  ASSERT_TRUE(dlg);
  SetFocus(GetDlgItem(dlg, 100));
  auto alt = [&](char c) {
    MSG m{GetFocus(), WM_SYSCHAR, WPARAM(c), 0};
    return IsDialogMessageA(dlg, &m);
  };
  g_lastCommand = 0;
  alt('J');
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 201));
  DWORD from = 0, to = 0;
  SendDlgItemMessageA(dlg, 201, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 5u);
  alt('o');
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 202));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 202), BST_CHECKED);
  alt('g');
  EXPECT_EQ(g_lastCommand, 203);
  // Without Alt the letter is a mnemonic too while the focus is on a control
  // that takes no typing (a message box's button); an edit takes it as text.
  auto plain = [&](char c) {
    MSG m{GetFocus(), WM_CHAR, WPARAM(c), 0};
    return IsDialogMessageA(dlg, &m);
  };
  SetFocus(GetDlgItem(dlg, 202));
  g_lastCommand = 0;
  plain('G');
  EXPECT_EQ(g_lastCommand, 203);
  SetFocus(GetDlgItem(dlg, 201));
  SendDlgItemMessageA(dlg, 201, EM_SETSEL, 0, -1);
  g_lastCommand = 0;
  plain('g');
  EXPECT_NE(g_lastCommand, 203);
  char typed[16] = "";
  GetDlgItemTextA(dlg, 201, typed, sizeof typed);
  EXPECT_STREQ(typed, "g");
  Pump();
  DestroyWindow(dlg);
}

// The controls of a child dialog made from a DS_CONTROL template take their
// place in the parent dialog's tab order.
INT_PTR CALLBACK QuietDlgProc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

TEST_F(WindowSystem, TabEntersAndLeavesAChildDialog) {
  HWND dlg = pkCreateDialogIndirect(nullptr, &kDialog, nullptr, TestDlgProc, 9);
  ASSERT_TRUE(dlg);
  PkDialogTemplate inner;
  inner.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
  inner.cx = 60;
  inner.cy = 20;
  PkDialogItemTemplate box;
  box.style = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  box.cx = 50, box.cy = 10, box.id = 300;
  box.className = "BUTTON";
  box.text = "Only this";
  inner.items.push_back(box);
  HWND child = pkCreateDialogIndirect(nullptr, &inner, dlg, QuietDlgProc, 0);
  ASSERT_TRUE(child);
  // Placed first in the Z order after the edit, as a hook dialog would be.
  SetWindowPos(child, GetDlgItem(dlg, 100), 0, 60, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  SetFocus(GetDlgItem(dlg, 100));
  std::vector<HWND> visited;
  for (int i = 0; i < 4; ++i) {
    keybd_event(VK_TAB, 0, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    IsDialogMessageA(dlg, &m);
    keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
    Pump();
    visited.push_back(GetFocus());
  }
  EXPECT_EQ(visited, (std::vector<HWND>{GetDlgItem(child, 300), GetDlgItem(dlg, IDOK), GetDlgItem(dlg, IDCANCEL),
                                        GetDlgItem(dlg, 100)}));
  DestroyWindow(dlg);
}

TEST_F(WindowSystem, MessageBoxAnswersItsDefaultButton) {
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Q", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(MessageBoxA(nullptr, "Note", "Q", MB_OK), IDOK);
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(MessageBoxA(nullptr, "Go?", "Q", MB_YESNOCANCEL), IDCANCEL);
}

// A message box labels its buttons in the interface's language and grows
// with its text: every line shows whole (long ones broken), the buttons sit
// under the text, each wide enough for its label.
TEST_F(WindowSystem, MessageBoxSpeaksTheInterfaceLanguageAndHoldsItsText) {
  struct Case {
    LANGID language;
    const char* yes;
    const char* no;
    std::string text;
    int leastLines;
  } cases[] = {
      {PK_LANG_ZH_CN, "是(&Y)", "否(&N)", pkUtf8ToAnsi("快捷键[Ctrl+N]\n[文件 > 新建]分配。\n替换分配吗？"), 3},
      {PK_LANG_EN_US, "&Yes", "&No", "Replace it?\n" + std::string(80, 'w') + " " + std::string(200, 'x') + " end",
       3},  // the long line is broken in two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    pkSetUILanguage(c.language);
    bool looked = false;
    PkModalDriver driver;
    driver.Then([&](HWND box) {
      if (!box || !GetDlgItem(box, IDNO)) return false;
      looked = true;
      char yes[64] = "", no[64] = "";
      GetDlgItemTextA(box, IDYES, yes, sizeof yes);
      GetDlgItemTextA(box, IDNO, no, sizeof no);
      EXPECT_EQ(std::string(yes), pkUtf8ToAnsi(c.yes));
      EXPECT_EQ(std::string(no), pkUtf8ToAnsi(c.no));
      HWND label = GetDlgItem(box, 0xFFFF);
      EXPECT_TRUE(label);
      if (!label) return true;
      RECT shown, client;
      GetWindowRect(label, &shown);
      GetClientRect(box, &client);
      HDC dc = GetDC(label);
      HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(label, WM_GETFONT, 0, 0));
      TEXTMETRICA tm{};
      GetTextMetricsA(dc, &tm);
      RECT need{0, 0, shown.right - shown.left, 0};
      DrawTextA(dc, c.text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
      EXPECT_GE(need.bottom, c.leastLines * tm.tmHeight) << "the text is not on its lines";
      EXPECT_GE(shown.bottom - shown.top, need.bottom) << "the text's last line is cut";
      for (int id : {IDYES, IDNO}) {
        RECT b;
        GetWindowRect(GetDlgItem(box, id), &b);
        EXPECT_GE(b.top, shown.bottom) << "a button lies over the text";
        char caption[64] = "";
        GetDlgItemTextA(box, id, caption, sizeof caption);
        RECT fit{0, 0, 0, 0};
        DrawTextA(dc, caption, -1, &fit, DT_CALCRECT | DT_SINGLELINE);
        EXPECT_GT(b.right - b.left, fit.right) << caption;
        POINT corner{b.right, b.bottom};
        ScreenToClient(box, &corner);
        EXPECT_LE(corner.x, client.right);
        EXPECT_LE(corner.y, client.bottom);
      }
      SelectObject(dc, old);
      ReleaseDC(label, dc);
      return true;
    });
    driver.Press(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, c.text.c_str(), "", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(looked);
  }
  pkSetUILanguage(PK_LANG_EN_US);
}

// A message box shows the icon its type names (error, question, warning,
// information) at its top left, the text beside it and not over it, and a
// box of no icon type shows none; the icon is painted on screen.
TEST_F(WindowSystem, MessageBoxShowsTheIconItsTypeNames) {
  const struct {
    UINT type;
    LPCSTR icon;
  } cases[] = {{MB_ICONHAND, IDI_HAND},
               {MB_ICONQUESTION, IDI_QUESTION},
               {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
               {MB_ICONASTERISK, IDI_ASTERISK},
               {0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    bool looked = false;
    PkModalDriver driver;
    driver.Then([&](HWND box) {
      if (!box || !GetDlgItem(box, IDOK)) return false;
      looked = true;
      HWND icon = GetDlgItem(box, 0xFFFE);
      if (!c.icon) {
        EXPECT_FALSE(icon) << "a box without an icon type shows an icon";
        return true;
      }
      EXPECT_TRUE(icon);
      if (!icon) return true;
      EXPECT_EQ((HICON)SendMessageA(icon, STM_GETICON, 0, 0), LoadIconA(nullptr, c.icon));
      RECT i, label;
      GetWindowRect(icon, &i);
      GetWindowRect(GetDlgItem(box, 0xFFFF), &label);
      EXPECT_EQ(i.right - i.left, GetSystemMetrics(SM_CXICON));
      EXPECT_LE(i.right, label.left) << "the text lies over the icon";
      RECT ok;
      GetWindowRect(GetDlgItem(box, IDOK), &ok);
      EXPECT_LE(i.bottom, ok.top) << "the icon lies over the button";
      // The icon's ring is drawn in black around its middle.
      UpdateWindow(box);
      HDC dc = GetDC(icon);
      int dark = 0;
      for (int x = 0; x < GetSystemMetrics(SM_CXICON); ++x) {
        const COLORREF p = GetPixel(dc, x, GetSystemMetrics(SM_CYICON) / 2);
        dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 96;
      }
      ReleaseDC(icon, dc);
      EXPECT_GT(dark, 0) << "the icon is not painted";
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Note", "Q", MB_OK | c.type), IDOK);
    EXPECT_TRUE(looked);
  }
}

// A message box with a short text and one button is still as wide as its
// caption needs: the title (the program's name on every alert) is drawn
// whole, not cut to an ellipsis. Read from the painted caption: its text
// reaches as far right as the whole title does in the caption's font.
TEST_F(WindowSystem, MessageBoxCaptionShowsTheWholeTitle) {
  const char* title = "Quillpage Max";
  HDC measure = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(measure, GetStockObject(DEFAULT_GUI_FONT));
  SIZE whole{};
  GetTextExtentPoint32A(measure, title, (int)std::strlen(title), &whole);
  SelectObject(measure, old);
  DeleteDC(measure);
  for (const char* text : {"OK", "", "\xCE\xC4\xBC\xFE"}) {
    SCOPED_TRACE(text);
    int inkRight = -1, captionLeft = 0;
    PkModalDriver driver;
    driver.Then([&](HWND box) {
      if (!box || !GetDlgItem(box, IDOK)) return false;
      RECT wr;
      GetWindowRect(box, &wr);
      UpdateWindow(box);
      RECT m{0, 0, 0, 0};
      AdjustWindowRectEx(&m, (DWORD)GetWindowLongA(box, GWL_STYLE), FALSE, (DWORD)GetWindowLongA(box, GWL_EXSTYLE));
      const int frame = -m.left, cap = -m.top - frame;
      captionLeft = frame;
      HDC dc = GetWindowDC(box);
      const COLORREF back = GetPixel(dc, frame + 1, frame + 1);
      // Left of the close button, the caption's pixels that are not its background.
      const int right = (wr.right - wr.left) - frame - GetSystemMetrics(SM_CXSIZE) - 1;
      for (int y = frame + 1; y < frame + cap - 1; ++y)
        for (int x = frame; x < right; ++x)
          if (GetPixel(dc, x, y) != back) inkRight = std::max(inkRight, x);
      ReleaseDC(box, dc);
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, text, title, MB_OK | MB_ICONWARNING), IDOK);
    // The title starts 4 pixels into the caption; cut to "Quillpa..." it would end well short.
    EXPECT_GE(inkRight, captionLeft + 4 + whole.cx - 2) << "the caption's title is cut";
  }
}

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefFrameProcA(h, GetWindow(h, GW_CHILD), m, w, l);
}

TEST_F(WindowSystem, MdiMaximisePutsTheChildsSystemItemsInTheFrameMenu) {
  RegisterOnce("TestFrame", FrameProc);
  RegisterOnce("TestMdiChild", DefMDIChildProcA);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "File");
  HWND frame = CreateWindowExA(0, "TestFrame", "F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, 0, bar, 0, 0);
  CLIENTCREATESTRUCT ccs{nullptr, 1000};
  HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, frame, (HMENU)1, 0, &ccs);
  ASSERT_TRUE(client);
  HWND a = CreateMDIWindowA("TestMdiChild", "A", 0, 0, 0, 200, 150, client, nullptr, 0);
  HWND b = CreateMDIWindowA("TestMdiChild", "B", 0, 10, 10, 200, 150, client, nullptr, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), b);
  SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
  BOOL max = FALSE;
  SendMessageA(client, WM_MDIGETACTIVE, 0, (LPARAM)&max);
  EXPECT_TRUE(max);
  EXPECT_EQ(GetMenuItemCount(bar), 5);  // system menu, File, minimise, restore, close
  MENUITEMINFOA mi{sizeof mi, MIIM_BITMAP};
  GetMenuItemInfoA(bar, 0, TRUE, &mi);
  EXPECT_EQ(mi.hbmpItem, HBMMENU_SYSTEM);
  SendMessageA(client, WM_MDIRESTORE, (WPARAM)b, 0);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), a);
  SendMessageA(client, WM_MDIDESTROY, (WPARAM)a, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), b);
  DestroyWindow(frame);
}

// Ctrl+F6 (WM_MDINEXT forwards) brings every child in turn, not only the last two.
TEST_F(WindowSystem, MdiNextVisitsEveryChildInTurnAndBackwardsBringsTheBottomOne) {
  RegisterOnce("TestFrame", FrameProc);
  RegisterOnce("TestMdiChild", DefMDIChildProcA);
  HWND frame = CreateWindowExA(0, "TestFrame", "F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0, 0);
  CLIENTCREATESTRUCT ccs{nullptr, 1000};
  HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, frame, (HMENU)1, 0, &ccs);
  ASSERT_TRUE(client);
  HWND a = CreateMDIWindowA("TestMdiChild", "A", 0, 0, 0, 200, 150, client, nullptr, 0);
  HWND b = CreateMDIWindowA("TestMdiChild", "B", 0, 10, 10, 200, 150, client, nullptr, 0);
  HWND c = CreateMDIWindowA("TestMdiChild", "C", 0, 20, 20, 200, 150, client, nullptr, 0);
  ASSERT_TRUE(a && b && c);
  auto active = [&] { return (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0); };
  ASSERT_EQ(active(), c);
  std::vector<HWND> visited;
  for (int i = 0; i < 3; ++i) {
    SendMessageA(client, WM_MDINEXT, 0, 0);
    visited.push_back(active());
  }
  EXPECT_EQ(visited, (std::vector<HWND>{b, a, c}));
  SendMessageA(client, WM_MDINEXT, 0, 1);
  EXPECT_EQ(active(), a);  // the bottom one: each forward step put the one it left there
  DestroyWindow(frame);
}

LRESULT LoggingMdiChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_log) g_log->push_back(m);
  return DefMDIChildProcA(h, m, w, l);
}

// A click on an MDI child that another one covers but for a strip, in a
// frame that already is the active window, brings that child up and makes it
// the active child; the click itself reaches it.
TEST_F(WindowSystem, AClickOnAnInactiveMdiChildOfTheActiveFrameActivatesAndRaisesIt) {
  RegisterOnce("TestFrame", FrameProc);
  RegisterOnce("TestLogMdiChild", LoggingMdiChildProc);
  HWND frame = CreateWindowExA(0, "TestFrame", "F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0, 0);
  CLIENTCREATESTRUCT ccs{nullptr, 1000};
  HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, frame, (HMENU)1, 0, &ccs);
  ASSERT_TRUE(client);
  HWND a = CreateMDIWindowA("TestLogMdiChild", "A", 0, 0, 0, 200, 150, client, nullptr, 0);
  HWND b = CreateMDIWindowA("TestLogMdiChild", "B", 0, 60, 60, 200, 150, client, nullptr, 0);
  ASSERT_TRUE(a && b);
  SetActiveWindow(frame);
  Pump();
  ASSERT_EQ(GetActiveWindow(), frame);
  ASSERT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), b);
  ASSERT_EQ(GetWindow(client, GW_CHILD), b);
  // A's client part left of B.
  POINT strip{30, 100};
  ClientToScreen(client, &strip);
  ASSERT_EQ(WindowFromPoint(strip), a);
  log.clear();
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, (DWORD)strip.x, (DWORD)strip.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, (DWORD)strip.x, (DWORD)strip.y, 0, 0);
  Pump();
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), a);
  EXPECT_EQ(GetWindow(client, GW_CHILD), a) << "the child clicked stayed below the other";
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_MDIACTIVATE), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), (UINT)WM_LBUTTONDOWN), log.end()) << "the click was eaten";
  DestroyWindow(frame);
}

TEST(Monitors, NearestMonitorAndWorkArea) {
  PkMonitorSpec two[] = {{{0, 0, 1000, 800}, {0, 0, 1000, 760}}, {{1000, 0, 2000, 800}, {1000, 0, 2000, 800}}};
  pkSetMonitors(two, 2);
  MONITORINFO mi{sizeof mi};
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONEAREST), &mi));
  EXPECT_EQ(mi.rcMonitor.left, 1000);
  EXPECT_EQ(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({5, 5}, MONITOR_DEFAULTTONULL), &mi));
  EXPECT_EQ(mi.rcWork.bottom, 760);
  EXPECT_EQ(mi.dwFlags, (DWORD)MONITORINFOF_PRIMARY);
  pkSetMonitors(nullptr, 0);
}

}  // namespace

namespace {

// A top-level window that counts the menu bar's selection by keys.
int g_keyMenus = 0;
LRESULT KeyMenuProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_KEYMENU) {
    ++g_keyMenus;
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// Alt released alone selects the menu bar; Alt released after another key
// does not, also when that key never reached the window's procedure (an
// accelerator table took it, as the program's shortcuts Ctrl+Alt+0 or
// Shift+Alt+S are taken).
TEST(AltKey, ReleasedAfterAKeyAnAcceleratorTookItSelectsNoMenu) {
  RegisterOnce("TestKeyMenuWnd", KeyMenuProc);
  HWND w = CreateWindowExA(0, "TestKeyMenuWnd", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  SetActiveWindow(w);
  SetFocus(w);
  Pump();
  // Dispatches what waits, but the key the accelerator takes.
  auto run = [](UINT takenKey) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if ((m.message == WM_SYSKEYDOWN || m.message == WM_KEYDOWN) && m.wParam == takenKey) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  };
  for (const auto& [between, menus] : {std::pair{0u, 1}, std::pair{UINT('S'), 0}, std::pair{UINT('0'), 0}}) {
    SCOPED_TRACE(between);
    g_keyMenus = 0;
    keybd_event(VK_MENU, 0, 0, 0);
    run(between);
    if (between) {
      keybd_event((BYTE)between, 0, 0, 0);
      run(between);
      keybd_event((BYTE)between, 0, KEYEVENTF_KEYUP, 0);
      run(between);
    }
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    run(between);
    EXPECT_EQ(g_keyMenus, menus);
  }
  DestroyWindow(w);
  Pump();
}

}  // namespace
