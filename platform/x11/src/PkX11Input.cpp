#include "PkX11Input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "PkLibraryOnFirstUse.h"
#include "win32/codepage.h"
#include "win32/device_input.h"
#include "x11/PkX11Keys.h"

namespace {

// The keyboard library's keysym-to-text, for keys typed without an input
// context: loaded at the first such key (a start does without it); null when
// the library is missing, and the key then types nothing.
using KeysymToUtf8 = int (*)(xkb_keysym_t, char*, size_t);
KeysymToUtf8 keysymToUtf8() {
  static const KeysymToUtf8 function = [] {
    // The soname of the library the build found.
    const PkLibraryOnFirstUse library(PK_XKBCOMMON_SONAME, "Keyboard", "keys typed without an input method type nothing");
    KeysymToUtf8 f = nullptr;
    return library.Opened() && library.Take("xkb_keysym_to_utf8", f) ? f : nullptr;
  }();
  return function;
}

}  // namespace

XIC PkX11Input::ContextOf(HWND hwnd, bool make) {
  Window xw;
  {
    std::lock_guard<std::mutex> g(m_link.mapLock);
    auto it = m_link.wins.find(hwnd);
    if (it == m_link.wins.end() || it->second.ic || !make) return it == m_link.wins.end() ? nullptr : it->second.ic;
    xw = it->second.xw;
  }
  XIM method = InputMethod();
  if (!method) return nullptr;
  XIC ic = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xw, XNFocusWindow,
                     xw, nullptr);
  if (!ic) return nullptr;
  std::lock_guard<std::mutex> g(m_link.mapLock);
  auto it = m_link.wins.find(hwnd);
  if (it == m_link.wins.end() || it->second.ic || it->second.xw != xw) {
    XDestroyIC(ic);
    return it == m_link.wins.end() ? nullptr : it->second.ic;
  }
  return it->second.ic = ic;
}

XIM PkX11Input::InputMethod() {
  std::lock_guard<std::mutex> g(m_imLock);
  if (!m_imTried && !m_link.lost && XSupportsLocale()) {
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_link.dpy, nullptr, nullptr, nullptr);
  }
  m_imTried = true;
  return m_im;
}

void PkX11Input::Close() {
  if (m_im) XCloseIM(m_im);
  m_im = nullptr;
}

void PkX11Input::FocusGained(HWND hwnd) {
  std::lock_guard<std::mutex> g(m_link.icLock);
  if (XIC ic = ContextOf(hwnd, true)) XSetICFocus(ic);
}

void PkX11Input::FocusLost(HWND hwnd) {
  std::lock_guard<std::mutex> g(m_link.icLock);
  if (XIC ic = ContextOf(hwnd, false)) XUnsetICFocus(ic);
}

void PkX11Input::Key(HWND hwnd, XKeyEvent& k) {
  Display* dpy = m_link.dpy;
  bool down = k.type == KeyPress;
  KeySym base = XkbKeycodeToKeysym(dpy, (KeyCode)k.keycode, 0, 0);
  BYTE vk = PkX11Keys::VirtualKey(base);
  if (!vk) {
    // Keys whose unshifted symbol has no virtual key (layouts other than US): the shifted one.
    vk = PkX11Keys::VirtualKey(XkbKeycodeToKeysym(dpy, (KeyCode)k.keycode, 0, 1));
  }
  if (vk) keybd_event(vk, PkX11Keys::ScanCode(k.keycode), down ? 0 : KEYEVENTF_KEYUP, 0);
  if (!down) return;
  // Alt with a key (AltGr aside, which comes as Ctrl+Alt) is a menu or dialog key: the
  // key message becomes WM_SYSKEYDOWN and its character WM_SYSCHAR, never typed text.
  if ((k.state & Mod1Mask) && !(k.state & ControlMask)) return;
  std::string utf8;
  char buf[256];
  KeySym sym = 0;
  std::unique_lock<std::mutex> icHeld(m_link.icLock);
  XIC ic = ContextOf(hwnd, true);
  if (ic) {
    Status st;
    int n = Xutf8LookupString(ic, &k, buf, sizeof buf, &sym, &st);
    icHeld.unlock();
    if ((st == XLookupChars || st == XLookupBoth) && n > 0) utf8.assign(buf, n);
  } else {
    icHeld.unlock();
    int n = XLookupString(&k, buf, sizeof buf, &sym, nullptr);
    if (n == 1 && (unsigned char)buf[0] < 0x80) utf8.assign(buf, 1);
    else if (sym) {
      char u[8] = {};
      int m = keysymToUtf8() ? keysymToUtf8()((xkb_keysym_t)sym, u, sizeof u) : 0;
      if (m > 1) utf8.assign(u, m - 1);
    }
  }
  if (utf8.empty()) return;
  std::string ansi = pkUtf8ToAnsi(utf8);
  // A key's own text carries its scan code, so edits that filter typing see it
  // as typed; an input method's committed text comes without a key code.
  pkTypeText(ansi.data(), (int)ansi.size(), k.keycode ? (BYTE)PkX11Keys::ScanCode(k.keycode) : 0);
}

void PkX11Input::Button(const XButtonEvent& b, bool down) {
  DWORD f = 0, data = 0;
  switch (b.button) {
    case 1: f = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
    case 2: f = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
    case 3: f = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
    case 4: case 5: if (down) f = MOUSEEVENTF_WHEEL, data = (DWORD)(b.button == 4 ? 120 : -120); break;
    case 6: case 7: if (down) f = MOUSEEVENTF_HWHEEL, data = (DWORD)(b.button == 7 ? 120 : -120); break;
  }
  if (f) pkMouseEventAt(MOUSEEVENTF_ABSOLUTE | f, (DWORD)b.x_root, (DWORD)b.y_root, data, (DWORD)b.time);
}

void PkX11Input::Motion(const XMotionEvent& e) {
  pkMouseEventAt(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, (DWORD)e.x_root, (DWORD)e.y_root, 0, (DWORD)e.time);
}
