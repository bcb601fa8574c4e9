// Internal state of the window system, shared by the sources of src/user.
//
// One process-wide table of windows, classes, menus and timers under one
// recursive lock. The lock is never held while a window procedure runs: callers
// copy what they need, unlock and then call. Windows are addressed by handle
// everywhere, so a window destroyed by a procedure is simply no longer found.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "win32/user.h"

namespace pkuser {

struct WndClass {
  std::string name;  // as registered; looked up without regard to case
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  bool system = false;  // registered by the window system, found for every module
  ATOM atom = 0;
  std::vector<BYTE> extra;
};

struct Window {
  HWND handle = nullptr;
  WndClass* cls = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // the desktop for top-level windows
  HWND owner = nullptr;
  HWND lastActivePopup = nullptr;  // of a window that owns pop-ups
  std::vector<HWND> children;  // Z order, topmost first
  RECT rect{};                 // window rectangle in the parent's client coordinates
  RECT client{};               // client rectangle relative to the window's top-left
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;  // menu bar of a top-level window
  HMENU sysMenu = nullptr;
  std::vector<BYTE> extra;
  std::thread::id thread;
  std::map<std::string, HANDLE> props;
  bool destroying = false;
  bool created = false;  // WM_NCCREATE answered
  // Update region in client coordinates (a union of rectangles).
  std::vector<RECT> update;
  bool erasePending = false;
  bool framePending = false;
  bool internalPaint = false;
  // On State::paintPending (set by NotePaintPending, taken off when found clean).
  bool paintListed = false;
  WINDOWPLACEMENT placement{};  // normal position while minimised or maximised
  bool placementValid = false;
  // Scroll bars of the window (WS_HSCROLL / WS_VSCROLL) or of a scroll-bar control.
  SCROLLINFO scroll[3]{};
  UINT scrollArrows[3]{};
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  std::thread::id thread;
  std::chrono::steady_clock::time_point due;
  bool pending = false;  // a WM_TIMER has been handed out and not yet re-armed
  // When it was last set and last handed out, on the window system's clock
  // of such events (SetTimer, WM_TIMER, idle questions): a timer set and not
  // fired since is work to come; one fired and left as it was is a clock.
  uint64_t armed = 0, fired = 0;
};

// A question whether the thread is idle (pkAskWhenIdle) and when it came.
struct IdleQuestion {
  std::function<void()> answer;
  uint64_t asked;
};

struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  bool notify = false;  // SendNotifyMessage: nobody waits
};

struct ThreadQueue {
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  std::condition_variable_any wake;
  LONG lastTime = 0;
  DWORD lastPos = 0;
  int inSend = 0;  // nesting of cross-thread sent messages being handled
  // Questions whether the thread is idle (pkAskWhenIdle), answered when it
  // next waits with nothing left to do.
  std::vector<IdleQuestion> idleQuestions;
  // Polls of a held mouse button since the last message taken or question
  // asked: a loop of the thread's own that follows a drag.
  int buttonPolls = 0;
  // When the sampling clock whose tick was just handed out last ticked (0 for
  // any other message).
  uint64_t clockTickedAt = 0;
};

// Flag of a keyboard input event that carries a typed byte (vk) for WM_CHAR.
constexpr DWORD kTypedChar = 0x80000000u;

// A raw input event; its target window is found when it is taken from the queue.
struct InputEvent {
  bool keyboard;
  BYTE vk;
  BYTE scan;
  DWORD flags;  // KEYEVENTF_* or MOUSEEVENTF_*
  POINT pt;
  DWORD data;
  DWORD time;
};

struct MenuItem {
  UINT type = 0;   // MFT_*
  UINT state = 0;  // MFS_*
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  HBITMAP bitmap = nullptr;
  ULONG_PTR data = 0;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
  HWND window = nullptr;  // the window whose bar this is
};

struct Accel {
  std::vector<ACCEL> entries;
};

struct State {
  std::recursive_mutex lock;
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<WndClass>> classes;
  std::map<std::thread::id, std::unique_ptr<ThreadQueue>> queues;
  std::vector<Timer> timers;
  std::deque<InputEvent> input;
  // The device clock's place on the message clock: the shortest lag seen
  // between a device's own time of an event and its arrival here.
  bool deviceClockKnown = false;
  int32_t deviceLag = 0;
  std::map<uintptr_t, std::unique_ptr<Menu>> menus;
  std::map<uintptr_t, std::unique_ptr<Accel>> accels;
  uintptr_t nextHandle = 0x10020;
  ATOM nextAtom = 0xC000;
  UINT_PTR nextTimerId = 0x7F00;
  uint64_t timerClock = 0;  // Timer::armed, Timer::fired, IdleQuestion::asked
  HWND desktop = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND mouseTrack = nullptr;  // window asking for WM_MOUSELEAVE
  HWND mouseTrackNc = nullptr;  // window asking for WM_NCMOUSELEAVE
  HWND lastMouseTarget = nullptr;
  POINT cursor{0, 0};
  BYTE keyState[256]{};  // thread-visible state, updated as input is taken from the queue
  BYTE asyncState[256]{};
  HCURSOR currentCursor = nullptr;
  int cursorCount = 0;
  // Double-click detection: the last press, with its hit-test code (HTCLIENT
  // for a press in the client area or under the capture).
  UINT lastClickMsg = 0;
  HWND lastClickWnd = nullptr;
  LRESULT lastClickHit = HTCLIENT;
  DWORD lastClickTime = 0;
  POINT lastClickPt{};
  std::vector<PkMonitorSpec> monitors;
  PkDisplay* display = nullptr;
  HWND trackedMenu = nullptr;
  // Windows that may need painting: every window given an update region, a frame to draw
  // or an internal paint since it was last found clean. Message retrieval looks here
  // instead of walking the window tree, and drops the ones validated meanwhile.
  std::vector<HWND> paintPending;
};

State& S();
using Lock = std::unique_lock<std::recursive_mutex>;

// Lookups (caller holds the lock). Null for unknown or destroyed handles.
Window* W(HWND hwnd);
WndClass* FindClass(LPCSTR name, HINSTANCE instance);
ThreadQueue& Queue(std::thread::id thread);
Menu* M(HMENU menu);
HWND NewHandle();
DWORD Now();
DWORD ThreadIdOf(std::thread::id id);

// Geometry helpers (caller holds the lock).
POINT ClientOrigin(Window* w);  // screen position of the client area's top-left
RECT ScreenRect(Window* w);     // window rectangle in screen coordinates
bool IsChildStyle(const Window* w);
bool ReallyVisible(Window* w);
HWND TopLevelOf(HWND hwnd);
void ComputeNonClient(DWORD style, DWORD exStyle, bool hasMenu, RECT* margins);
// A tool window has the small caption and small caption buttons.
int CaptionHeightOf(DWORD exStyle);
int CaptionButtonWidthOf(DWORD exStyle);
// The width a window of the styles must have for its caption to show the
// title whole (in the caption's font), beside the caption's buttons.
int CaptionWidthFor(const char* title, DWORD style, DWORD exStyle);

// Delivery.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ProcessSentMessages(ThreadQueue& q, Lock& lk);
void WakeThread(std::thread::id thread);
// The calling thread polled a mouse button it found held (GetAsyncKeyState).
void NoteButtonPoll(Lock& lk);
void AddUpdate(Window* w, const RECT& rc);
// The window now has something to paint (an update region, its frame, an internal paint):
// it goes on the list message retrieval searches (lock held).
void NotePaintPending(Window* w);
// Sets the frame's pending paint and lists the window (lock held).
inline void SetFramePending(Window* w) {
  w->framePending = true;
  NotePaintPending(w);
}
// Moves the windows that hwnd owns above it in its siblings' z-order c.
void KeepOwnedAbove(std::vector<HWND>& c, HWND hwnd);
// Tells the display the top-level windows' order (lock held).
void TellDisplayTopLevelOrder();
bool HasUpdate(const Window* w);

// Input taken from the raw input queue by message retrieval (lock held).
bool TakeInput(MSG* out, HWND filter, UINT lo, UINT hi, bool remove);
// A key other than Alt went down on this thread: the release of an Alt held
// meanwhile no longer selects the menu bar, whoever takes the key (an
// accelerator table consumes it before the default window procedure sees it).
void NoteKeyBesideAlt();
bool MatchesFilterPublic(HWND msgWnd, HWND filter, UINT message, UINT lo, UINT hi);

// Window surfaces and DCs (surface.cpp).
HDC MakeWindowDC(HWND hwnd, bool client, const RECT* clip);
bool ReleaseWindowDCInternal(HDC dc);
void DropSurface(HWND hwnd);
void PaintNonClient(HWND hwnd);
// A scroll bar's arrows, track and thumb in `r` (controls.cpp); the frame's
// bars of WS_VSCROLL and WS_HSCROLL windows and the scroll bar control share it.
void DrawScrollBar(HDC dc, const RECT& r, bool vertical, const SCROLLINFO& si, UINT disabledArrows);
// A press at `screen` on a window's own scroll bar `bar` (SB_VERT or SB_HORZ,
// in its frame), followed until the button is released: an arrow scrolls a
// line, the track beside the thumb a page, the thumb is dragged. The window
// hears WM_VSCROLL or WM_HSCROLL (with no bar handle), then SB_ENDSCROLL; a
// disabled window or a bar with nothing to scroll hears nothing (controls.cpp).
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

// Stand-ins for top-level windows of the running instance (instance.cpp).
bool IsRemote(HWND hwnd);
HWND FindRemoteWindow(LPCSTR className);
long long RemoteCall(HWND hwnd, const char* verb, long long a = 0, long long b = 0, long long c = 0);

// Parts that other sources call.
void ResetDestroyedState(HWND hwnd);
void ActivateWindowInternal(HWND hwnd, bool byMouse);
void KillWindowTimers(HWND hwnd);
void DestroyMenuTree(HMENU menu);
void EnsureSystemClasses();
// A class of the window system itself, found for every module.
void AddSystemClass(const char* name, WNDPROC proc, UINT style, int extra, HCURSOR cursor, int bg);
void RegisterCommonControlClasses();  // src/comctl
// The window system's own message for changes a second instance asks of a
// top-level window (served from the hand-off socket's thread): the default
// window procedure carries them out on the window's thread.
constexpr UINT PK_WM_REMOTECALL = 0x03FE;
constexpr WPARAM kRemoteBringToTop = 1;
constexpr WPARAM kRemoteShow = 2;  // lParam: the show command
LRESULT MenuTrackLoop(HMENU menu, UINT flags, int x, int y, HWND owner);
// The menu bar: its items' rectangles (window coordinates, with their
// positions in the menu), the highlighted one, and menu-bar mode from an
// item (an index into the rectangles), its menu open or not.
std::vector<std::pair<int, RECT>> MenuBarItemRects(HWND hwnd);
int MenuBarHotItem(HWND hwnd);
int MenuBarItemAt(HWND hwnd, POINT screen);
int MenuBarItemForKey(HWND hwnd, int ch);
void MenuBarLoop(HWND hwnd, int start, bool open, bool byKeyboard);
LRESULT DefDlgProcInternal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Centres a dialog over its visible owner, else on the work area, kept inside the work area.
void CenterDialog(HWND dialog, HWND owner);
LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DropListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT MenuWindowProc(HWND, UINT, WPARAM, LPARAM);
// The items of an open menu window, one line each, appended to out (the
// form is pkDescribeWindow's); false for a window that is no menu window.
bool DescribeMenuWindow(HWND hwnd, std::string* out);
// The character the keyboard layout (US) types for a virtual key; 0 for none.
char LayoutChar(UINT vk, bool shift);

}  // namespace pkuser
