// Input: synthesised keyboard and mouse events, the key state, focus,
// activation, capture, enabling and mouse-leave tracking.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>

#include "UserState.h"
#include "win32/device_input.h"
#include "win32/user_track.h"
#include "win32/resources.h"

namespace pkuser {
namespace {

// Scan codes of the US layout (set 1), by virtual key.
BYTE ScanOf(UINT vk) {
  static const char* row1 = "QWERTYUIOP";
  static const char* row2 = "ASDFGHJKL";
  static const char* row3 = "ZXCVBNM";
  if (vk >= '1' && vk <= '9') return (BYTE)(2 + vk - '1');
  if (vk == '0') return 11;
  if (const char* p = vk >= 'A' && vk <= 'Z' ? strchr(row1, (int)vk) : nullptr) return (BYTE)(0x10 + (p - row1));
  if (const char* p = vk >= 'A' && vk <= 'Z' ? strchr(row2, (int)vk) : nullptr) return (BYTE)(0x1E + (p - row2));
  if (const char* p = vk >= 'A' && vk <= 'Z' ? strchr(row3, (int)vk) : nullptr) return (BYTE)(0x2C + (p - row3));
  if (vk >= VK_F1 && vk < VK_F1 + 10) return (BYTE)(0x3B + vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_RSHIFT: return 0x36;
    case VK_MULTIPLY: return 0x37;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
  }
  return 0;
}

bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_HOME: case VK_UP: case VK_PRIOR: case VK_LEFT: case VK_RIGHT: case VK_END: case VK_DOWN:
    case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
      return true;
  }
  return false;
}

void SetKey(BYTE* state, UINT vk, bool down) {
  if (down) {
    if (!(state[vk] & 0x80)) state[vk] ^= 0x01;  // toggle on each press
    state[vk] |= 0x80;
  } else {
    state[vk] &= (BYTE)~0x80;
  }
}

void UpdateKeyState(BYTE* state, UINT vk, bool down) {
  SetKey(state, vk, down);
  // The generic and the left/right keys move together.
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: SetKey(state, VK_SHIFT, down); break;
    case VK_LCONTROL: case VK_RCONTROL: SetKey(state, VK_CONTROL, down); break;
    case VK_LMENU: case VK_RMENU: SetKey(state, VK_MENU, down); break;
    case VK_SHIFT: SetKey(state, VK_LSHIFT, down); break;
    case VK_CONTROL: SetKey(state, VK_LCONTROL, down); break;
    case VK_MENU: SetKey(state, VK_LMENU, down); break;
  }
}

WPARAM MouseKeys(const BYTE* st) {
  WPARAM k = 0;
  if (st[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (st[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (st[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (st[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (st[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

}  // namespace

namespace {

using InputQueue = std::deque<InputEvent>;

// What one queued event gives the message retrieval.
enum class Taken {
  kSkip,     // not for this thread or outside the filter: the next event is looked at
  kNothing,  // the search ends without a message
  kMessage,  // *out holds the message
};

// The retrieval's filter, and whether a message found is taken off the queue.
struct InputWanted {
  HWND filter;
  UINT lo, hi;
  bool remove;
  bool Matches(const MSG& m) const { return MatchesFilterPublic(m.hwnd, filter, m.message, lo, hi); }
};

// A byte of text from the display's input method, for the focus window.
Taken TakeTypedCharEvent(State& s, InputQueue::iterator it, const InputEvent& e, const InputWanted& want, MSG& m,
                         MSG* out) {
  HWND target = s.focus ? s.focus : s.active;
  Window* tw = W(target);
  if (!tw) {
    if (want.remove) s.input.erase(it);
    return Taken::kNothing;
  }
  if (tw->thread != std::this_thread::get_id()) return Taken::kSkip;
  m.hwnd = target;
  m.message = WM_CHAR;
  m.wParam = e.vk;
  m.lParam = 1 | ((LPARAM)e.scan << 16);
  if (!want.Matches(m)) return Taken::kSkip;
  if (want.remove) s.input.erase(it);
  *out = m;
  return Taken::kMessage;
}

// The key message's repeat count, scan code, extended, Alt, previous-state and
// transition bits.
LPARAM KeyLParam(const State& s, const InputEvent& e, bool up, bool alt) {
  BYTE scan = e.scan ? e.scan : ScanOf(e.vk);
  DWORD lp = 1u | ((DWORD)scan << 16);
  if (IsExtendedKey(e.vk)) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (up || (s.keyState[e.vk] & 0x80)) lp |= 1u << 30;
  if (up) lp |= 1u << 31;
  return (LPARAM)lp;
}

// A key press or release, for the focus window (else the active one, as a system key).
Taken TakeKeyEvent(State& s, InputQueue::iterator it, const InputEvent& e, const InputWanted& want, MSG& m,
                   MSG* out) {
  bool up = e.flags & KEYEVENTF_KEYUP;
  bool alt = (s.keyState[VK_MENU] & 0x80) || e.vk == VK_MENU || e.vk == VK_LMENU || e.vk == VK_RMENU;
  HWND target = s.focus;
  // F10 is a system key as Alt combinations are: it selects the menu bar.
  bool sys = (alt && !(s.keyState[VK_CONTROL] & 0x80)) || e.vk == VK_F10;
  if (!target) {
    target = s.active;
    sys = true;
  }
  if (!target) {
    if (want.remove) {
      UpdateKeyState(s.keyState, e.vk, !up);
      s.input.erase(it);
    }
    return Taken::kNothing;
  }
  Window* tw = W(target);
  if (!tw || tw->thread != std::this_thread::get_id()) return Taken::kSkip;
  m.hwnd = target;
  m.message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  m.wParam = e.vk;
  m.lParam = KeyLParam(s, e, up, alt);
  if (!want.Matches(m)) return Taken::kSkip;
  if (want.remove) {
    UpdateKeyState(s.keyState, e.vk, !up);
    s.input.erase(it);
    if (!up && e.vk != VK_MENU && e.vk != VK_LMENU && e.vk != VK_RMENU) NoteKeyBesideAlt();
  }
  *out = m;
  return Taken::kMessage;
}

// The button message of a mouse event and its key; WM_MOUSEMOVE without a key for a move.
struct MouseButton {
  UINT msgId = WM_MOUSEMOVE;
  UINT vk = 0;
  bool down = false;
};

MouseButton MouseButtonOf(DWORD f) {
  MouseButton b;
  if (f & MOUSEEVENTF_LEFTDOWN) b.msgId = WM_LBUTTONDOWN, b.vk = VK_LBUTTON, b.down = true;
  else if (f & MOUSEEVENTF_LEFTUP) b.msgId = WM_LBUTTONUP, b.vk = VK_LBUTTON;
  else if (f & MOUSEEVENTF_RIGHTDOWN) b.msgId = WM_RBUTTONDOWN, b.vk = VK_RBUTTON, b.down = true;
  else if (f & MOUSEEVENTF_RIGHTUP) b.msgId = WM_RBUTTONUP, b.vk = VK_RBUTTON;
  else if (f & MOUSEEVENTF_MIDDLEDOWN) b.msgId = WM_MBUTTONDOWN, b.vk = VK_MBUTTON, b.down = true;
  else if (f & MOUSEEVENTF_MIDDLEUP) b.msgId = WM_MBUTTONUP, b.vk = VK_MBUTTON;
  else if (f & MOUSEEVENTF_WHEEL) b.msgId = WM_MOUSEWHEEL;
  else if (f & MOUSEEVENTF_HWHEEL) b.msgId = WM_MOUSEHWHEEL;
  return b;
}

// The window under the cursor and its hit-test code. Hit testing sends messages:
// done without the lock (the event stays queued); false when the event left the
// queue meanwhile, else it is found again.
bool FindWindowUnderMouse(State& s, InputQueue::iterator& it, const InputEvent& e, HWND& target, LRESULT& ht) {
  s.lock.unlock();
  target = WindowFromPoint(e.pt);
  if (target) ht = SendMessageA(target, WM_NCHITTEST, 0, MAKELONG((WORD)e.pt.x, (WORD)e.pt.y));
  s.lock.lock();
  it = std::find_if(s.input.begin(), s.input.end(), [&](const InputEvent& x) {
    return x.time == e.time && x.flags == e.flags && x.pt.x == e.pt.x && x.pt.y == e.pt.y;
  });
  return it != s.input.end();
}

// The tracked window (tracked, cleared) is told the mouse left it.
void PostMouseLeft(HWND& tracked, UINT message, POINT pt) {
  HWND left = tracked;
  tracked = nullptr;
  if (Window* lw = W(left)) Queue(lw->thread).posted.push_back({left, message, 0, 0, Now(), pt});
}

// The mouse message for target: the wheel for the focus window, the non-client
// form over a window's frame, else the client form. A press close in time and
// place to the last one, on the same window and the same part of it, is the
// second click of a double-click. Non-client double-clicks (a caption's) come
// whatever the class style; client ones only to classes asking for them.
// Returns whether the message became a double-click.
bool MakeMouseMessage(const State& s, const InputEvent& e, const MouseButton& b, HWND target, Window* tw, LRESULT ht,
                      LRESULT hit, MSG& m) {
  const bool nonClient = hit != HTCLIENT;
  const bool secondClick =
      b.down && s.lastClickMsg == b.msgId && s.lastClickWnd == target && s.lastClickHit == hit &&
      e.time - s.lastClickTime <= GetDoubleClickTime() &&
      std::abs(e.pt.x - s.lastClickPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
      std::abs(e.pt.y - s.lastClickPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  bool doubled = false;
  m.hwnd = target;
  if (b.msgId == WM_MOUSEWHEEL || b.msgId == WM_MOUSEHWHEEL) {
    HWND wheelTarget = s.focus ? s.focus : target;
    m.hwnd = wheelTarget;
    m.wParam = MAKELONG((WORD)MouseKeys(s.keyState), (WORD)e.data);
    m.lParam = MAKELONG((WORD)e.pt.x, (WORD)e.pt.y);
    m.message = b.msgId;
  } else if (nonClient) {
    doubled = secondClick;
    // The double-click form follows the down message, as in the client area.
    m.message = b.msgId - WM_MOUSEMOVE + WM_NCMOUSEMOVE + (doubled ? 2 : 0);
    m.wParam = (WPARAM)ht;
    m.lParam = MAKELONG((WORD)e.pt.x, (WORD)e.pt.y);
  } else {
    POINT o = ClientOrigin(tw);
    m.message = b.msgId;
    m.lParam = MAKELONG((WORD)(e.pt.x - o.x), (WORD)(e.pt.y - o.y));
    BYTE st[256];
    memcpy(st, s.keyState, sizeof st);
    if (b.vk) UpdateKeyState(st, b.vk, b.down);
    m.wParam = MouseKeys(st);
    doubled = secondClick && (tw->cls->style & CS_DBLCLKS);
    if (doubled) m.message = b.msgId + 2;
  }
  return doubled;
}

// A mouse message taken off the queue: the key state, the press remembered for
// the next double-click, and the tracked windows the mouse left told so.
void NoteMouseTaken(State& s, InputQueue::iterator it, const InputEvent& e, const MouseButton& b, HWND target,
                    LRESULT ht, LRESULT hit, bool doubled) {
  if (b.vk) UpdateKeyState(s.keyState, b.vk, b.down);
  s.input.erase(it);
  if (b.down) {
    if (doubled) s.lastClickMsg = 0;
    else {
      s.lastClickMsg = b.msgId;
      s.lastClickWnd = target;
      s.lastClickHit = hit;
      s.lastClickTime = e.time;
      s.lastClickPt = e.pt;
    }
  }
  // Leaving the tracked window tells it so.
  if (s.mouseTrack && s.mouseTrack != target) PostMouseLeft(s.mouseTrack, WM_MOUSELEAVE, e.pt);
  // Leaving the tracked window's frame, for its client area or another window.
  if (s.mouseTrackNc && (s.mouseTrackNc != target || ht == HTCLIENT))
    PostMouseLeft(s.mouseTrackNc, WM_NCMOUSELEAVE, e.pt);
  s.lastMouseTarget = target;
}

// A click in any window but the active one asks that window whether to
// activate (a child passes the question up to its parents): the top-level
// window it lands in becomes the active one, and an MDI child of an active
// frame the frame's active child. False when the window eats the click.
bool ActivateOnClick(State& s, HWND target, LRESULT ht, UINT msgId) {
  HWND topw = TopLevelOf(target);
  if (!topw || target == s.active) return true;
  s.lock.unlock();
  LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)topw, MAKELONG((WORD)ht, (WORD)msgId));
  if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) ActivateWindowInternal(topw, true);
  s.lock.lock();
  return ma != MA_ACTIVATEANDEAT && ma != MA_NOACTIVATEANDEAT;
}

// Mouse: the window with the capture, else the window under the cursor.
Taken TakeMouseEvent(State& s, InputQueue::iterator& it, const InputEvent& e, const InputWanted& want, MSG& m,
                     MSG* out) {
  s.cursor = e.pt;
  const MouseButton b = MouseButtonOf(e.flags & ~MOUSEEVENTF_ABSOLUTE);
  HWND target = s.capture;
  LRESULT ht = HTCLIENT;
  if (!target && !FindWindowUnderMouse(s, it, e, target, ht)) return Taken::kNothing;
  Window* tw = W(target);
  if (!tw) {
    if (want.remove) {
      if (b.vk) UpdateKeyState(s.keyState, b.vk, b.down);
      s.input.erase(it);
      if (s.mouseTrack) PostMouseLeft(s.mouseTrack, WM_MOUSELEAVE, e.pt);
      if (s.mouseTrackNc) PostMouseLeft(s.mouseTrackNc, WM_NCMOUSELEAVE, e.pt);
    }
    return Taken::kNothing;
  }
  if (tw->thread != std::this_thread::get_id()) return Taken::kSkip;
  // A disabled window (or one inside a disabled top-level window) gets no mouse input.
  Window* top = W(TopLevelOf(target));
  if (!s.capture && ((tw->style & WS_DISABLED) || (top && (top->style & WS_DISABLED)))) {
    if (want.remove) {
      if (b.vk) UpdateKeyState(s.keyState, b.vk, b.down);
      s.input.erase(it);
    }
    return Taken::kNothing;
  }
  const LRESULT hit = ht != HTCLIENT && !s.capture ? ht : HTCLIENT;
  const bool doubled = MakeMouseMessage(s, e, b, target, tw, ht, hit, m);
  if (!want.Matches(m)) return Taken::kSkip;
  if (want.remove) NoteMouseTaken(s, it, e, b, target, ht, hit, doubled);
  *out = m;
  if (want.remove && b.down && !ActivateOnClick(s, target, ht, b.msgId)) return Taken::kNothing;
  if (want.remove) {
    // The cursor shape is asked for before the mouse message is handed out.
    s.lock.unlock();
    if (IsWindow(m.hwnd) && m.message != WM_MOUSEWHEEL && m.message != WM_MOUSEHWHEEL)
      SendMessageA(m.hwnd, WM_SETCURSOR, (WPARAM)m.hwnd, MAKELONG((WORD)ht, (WORD)b.msgId));
    s.lock.lock();
  }
  return Taken::kMessage;
}

}  // namespace

// Called by message retrieval with the lock held; finds the window of the first
// raw input event that this thread may take and turns it into a message.
bool TakeInput(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& s = S();
  const InputWanted want{filter, lo, hi, remove};
  for (auto it = s.input.begin(); it != s.input.end(); ++it) {
    const InputEvent e = *it;
    MSG m{};
    m.time = e.time;
    m.pt = e.pt;
    Taken taken;
    if (e.keyboard && (e.flags & kTypedChar)) taken = TakeTypedCharEvent(s, it, e, want, m, out);
    else if (e.keyboard) taken = TakeKeyEvent(s, it, e, want, m, out);
    else taken = TakeMouseEvent(s, it, e, want, m, out);
    if (taken != Taken::kSkip) return taken == Taken::kMessage;
  }
  return false;
}

void ActivateWindowInternal(HWND hwnd, bool byMouse) {
  HWND old;
  {
    Lock lk(S().lock);
    if (hwnd) hwnd = TopLevelOf(hwnd);
    old = S().active;
    if (old == hwnd) return;
    S().active = hwnd;
  }
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, IsIconic(old)), (LPARAM)hwnd);
  }
  if (hwnd && IsWindow(hwnd)) {
    {
      Lock lk(S().lock);
      Window* w = W(hwnd);
      if (w)
        if (Window* p = W(w->parent)) {
          auto& c = p->children;
          const std::vector<HWND> before = c;
          c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
          size_t i = 0;
          if (!(w->exStyle & WS_EX_TOPMOST))
            while (i < c.size() && W(c[i]) && (W(c[i])->exStyle & WS_EX_TOPMOST)) ++i;
          c.insert(c.begin() + i, hwnd);
          KeepOwnedAbove(c, hwnd);
          if (p->handle == S().desktop && c != before) TellDisplayTopLevelOrder();
        }
    }
    {
      // The root owner remembers its last active pop-up.
      Lock lk(S().lock);
      HWND root = GetAncestor(hwnd, GA_ROOTOWNER);
      if (Window* rw = W(root); rw && root != hwnd) rw->lastActivePopup = hwnd;
    }
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(hwnd, WM_ACTIVATE, MAKELONG(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)), (LPARAM)old);
  } else {
    Lock lk(S().lock);
    if (S().focus) {
      lk.unlock();
      SetFocus(nullptr);
    }
  }
}

bool MatchesFilterPublic(HWND msgWnd, HWND filter, UINT message, UINT lo, UINT hi) {
  if (lo || hi)
    if (message < lo || message > hi) return false;
  if (!filter) return true;
  if (filter == (HWND)-1) return msgWnd == nullptr;
  return msgWnd == filter || IsChild(filter, msgWnd);
}

}  // namespace pkuser

using namespace pkuser;

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
  Lock lk(S().lock);
  S().input.push_back({true, vk, scan, flags, S().cursor, 0, Now()});
  UpdateKeyState(S().asyncState, vk, !(flags & KEYEVENTF_KEYUP));
  for (auto& [id, q] : S().queues) q->wake.notify_all();
}

void pkTypeText(const char* ansi, int length, BYTE scan) {
  if (!ansi || length <= 0) return;
  Lock lk(S().lock);
  for (int i = 0; i < length; ++i) S().input.push_back({true, (BYTE)ansi[i], scan, kTypedChar, S().cursor, 0, Now()});
  for (auto& [id, q] : S().queues) q->wake.notify_all();
}

namespace {

// Queues a mouse event (a move and each button change it carries) stamped `time`
// on the message clock.
void QueueMouse(DWORD flags, DWORD dx, DWORD dy, DWORD data, DWORD time) {
  POINT pt = S().cursor, old = pt;
  if (flags & MOUSEEVENTF_ABSOLUTE) pt = {(LONG)dx, (LONG)dy};
  else if (flags & MOUSEEVENTF_MOVE) pt = {pt.x + (LONG)(int)dx, pt.y + (LONG)(int)dy};
  S().cursor = pt;
  // One event per button change, as a device reports them.
  static const DWORD kinds[] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP,
                                MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_WHEEL,
                                MOUSEEVENTF_HWHEEL};
  if ((flags & MOUSEEVENTF_MOVE) || ((flags & MOUSEEVENTF_ABSOLUTE) && (pt.x != old.x || pt.y != old.y)))
    S().input.push_back({false, 0, 0, MOUSEEVENTF_MOVE, pt, 0, time});
  for (DWORD k : kinds)
    if (flags & k) {
      S().input.push_back({false, 0, 0, k, pt, data, time});
      switch (k) {
        case MOUSEEVENTF_LEFTDOWN: UpdateKeyState(S().asyncState, VK_LBUTTON, true); break;
        case MOUSEEVENTF_LEFTUP: UpdateKeyState(S().asyncState, VK_LBUTTON, false); break;
        case MOUSEEVENTF_RIGHTDOWN: UpdateKeyState(S().asyncState, VK_RBUTTON, true); break;
        case MOUSEEVENTF_RIGHTUP: UpdateKeyState(S().asyncState, VK_RBUTTON, false); break;
        case MOUSEEVENTF_MIDDLEDOWN: UpdateKeyState(S().asyncState, VK_MBUTTON, true); break;
        case MOUSEEVENTF_MIDDLEUP: UpdateKeyState(S().asyncState, VK_MBUTTON, false); break;
      }
    }
  for (auto& [id, q] : S().queues) q->wake.notify_all();
}

}  // namespace

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
  Lock lk(S().lock);
  QueueMouse(flags, dx, dy, data, Now());
}

void pkMouseEventAt(DWORD flags, DWORD dx, DWORD dy, DWORD data, DWORD deviceTime) {
  Lock lk(S().lock);
  // The shortest lag seen is the reading's own delay; an event read later
  // than that (its reader busy, the machine loaded) keeps the time it came.
  const DWORD now = Now();
  const int32_t lag = (int32_t)(now - deviceTime);
  if (!S().deviceClockKnown || lag < S().deviceLag) {
    S().deviceLag = lag;
    S().deviceClockKnown = true;
  }
  QueueMouse(flags, dx, dy, data, deviceTime + (DWORD)S().deviceLag);
}

SHORT GetKeyState(int vk) {
  Lock lk(S().lock);
  if (vk < 0 || vk > 255) return 0;
  BYTE b = S().keyState[vk];
  return (SHORT)(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  Lock lk(S().lock);
  if (vk < 0 || vk > 255) return 0;
  const bool down = S().asyncState[vk] & 0x80;
  if (down && (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON)) NoteButtonPoll(lk);
  return down ? (SHORT)0x8000 : 0;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  Lock lk(S().lock);
  memcpy(state, S().keyState, 256);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  Lock lk(S().lock);
  memcpy(S().keyState, state, 256);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  Lock lk(S().lock);
  *point = S().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Lock lk(S().lock);
  S().cursor = {x, y};
  return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT type) {
  switch (type) {
    case MAPVK_VK_TO_VSC: return ScanOf(code);
    case MAPVK_VSC_TO_VK:
      for (UINT vk = 1; vk < 256; ++vk)
        if (ScanOf(vk) == code && code) return vk;
      return 0;
    case MAPVK_VK_TO_CHAR: {
      unsigned char ch = (unsigned char)pkuser::LayoutChar(code, false);
      return (ch >= 'a' && ch <= 'z') ? ch - 32u : ch;
    }
  }
  return 0;
}

UINT GetDoubleClickTime() { return 500; }

HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    Lock lk(S().lock);
    old = S().focus;
    if (hwnd && !W(hwnd)) {
      SetLastError(1400);
      return nullptr;
    }
    if (old == hwnd) return old;
  }
  if (hwnd) {
    // Focus in a window of an inactive top-level window activates that window first.
    HWND top = TopLevelOf(hwnd);
    bool needActivate;
    {
      Lock lk(S().lock);
      needActivate = top != S().active;
    }
    if (needActivate) ActivateWindowInternal(top, false);
    Lock lk(S().lock);
    old = S().focus;
    if (old == hwnd) return old;
  }
  {
    Lock lk(S().lock);
    S().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
  Lock lk(S().lock);
  if (hwnd && S().focus == hwnd && W(hwnd)) {
    lk.unlock();
    SendMessageA(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
  }
  return old;
}

HWND GetFocus() {
  Lock lk(S().lock);
  return S().focus;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  ActivateWindowInternal(hwnd, false);
  return old;
}

HWND GetActiveWindow() {
  Lock lk(S().lock);
  return S().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  ActivateWindowInternal(hwnd, false);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    Lock lk(S().lock);
    old = S().capture;
    if (hwnd && !W(hwnd)) return old;
    S().capture = hwnd;
    if (S().display && old != hwnd) S().display->CaptureChanged(hwnd);
  }
  if (old && old != hwnd && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
  return old;
}

HWND GetCapture() {
  Lock lk(S().lock);
  return S().capture;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock lk(S().lock);
    old = S().capture;
    S().capture = nullptr;
    if (S().display && old) S().display->CaptureChanged(nullptr);
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  if (!enable) {
    Lock lk(S().lock);
    HWND f = S().focus;
    if (f && (f == hwnd || IsChild(hwnd, f))) {
      lk.unlock();
      SetFocus(nullptr);
    }
    lk = Lock(S().lock);
    if (S().capture == hwnd) {
      lk.unlock();
      ReleaseCapture();
    }
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* t) {
  if (!t || t->cbSize != sizeof *t) return FALSE;
  Lock lk(S().lock);
  if (t->dwFlags & TME_CANCEL) {
    if (t->dwFlags & TME_NONCLIENT) {
      if (S().mouseTrackNc == t->hwndTrack) S().mouseTrackNc = nullptr;
    } else if (S().mouseTrack == t->hwndTrack) {
      S().mouseTrack = nullptr;
    }
    return TRUE;
  }
  Window* w = W(t->hwndTrack);
  if (!w) return FALSE;
  if ((t->dwFlags & TME_LEAVE) && (t->dwFlags & TME_NONCLIENT)) {
    // A cursor outside the window's frame (off the window, or in its client
    // area) gives the leave message at once.
    RECT r = ScreenRect(w);
    POINT o = ClientOrigin(w);
    RECT cr{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
    if (!PtInRect(&r, S().cursor) || PtInRect(&cr, S().cursor)) {
      Queue(w->thread).posted.push_back({t->hwndTrack, WM_NCMOUSELEAVE, 0, 0, Now(), S().cursor});
      return TRUE;
    }
    S().mouseTrackNc = t->hwndTrack;
    return TRUE;
  }
  if (t->dwFlags & TME_LEAVE) {
    // A cursor already outside the window gives the leave message at once.
    RECT r = ScreenRect(w);
    POINT o = ClientOrigin(w);
    RECT cr{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
    (void)r;
    if (!PtInRect(&cr, S().cursor)) {
      Queue(w->thread).posted.push_back({t->hwndTrack, WM_MOUSELEAVE, 0, 0, Now(), S().cursor});
      return TRUE;
    }
    S().mouseTrack = t->hwndTrack;
  }
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  Lock lk(S().lock);
  HCURSOR old = S().currentCursor;
  S().currentCursor = cursor;
  if (S().display && old != cursor) S().display->CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() {
  Lock lk(S().lock);
  return S().currentCursor;
}

int ShowCursor(BOOL show) {
  Lock lk(S().lock);
  return show ? ++S().cursorCount : --S().cursorCount;
}

// LoadCursorA and LoadIconA live with the resources (src/res/Images.cpp).

namespace {
std::atomic<PkBeepSink> g_beepSink{nullptr};
}

BOOL MessageBeep(UINT type) {
  if (PkBeepSink sink = g_beepSink.load()) sink(type);
  return TRUE;
}

PkBeepSink pkSetBeepSink(PkBeepSink sink) { return g_beepSink.exchange(sink); }
