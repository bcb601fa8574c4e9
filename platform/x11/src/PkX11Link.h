// What the parts of the X11 back end share: the connections, the default visual,
// whether the connection is lost, and the table of top-level windows with the X
// window each is shown in. Owned by PkX11Display's state; the surfaces, the input
// and the pens each keep a reference to it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "win32/windows.h"

// A top-level window as the X server has it.
struct XWin {
  HWND hwnd = nullptr;
  Window xw = 0;
  XImage* image = nullptr;  // shared-memory image of the window's size
  // The image keeps the segment's address (obdata), so it lives apart from the
  // record, which is copied.
  std::shared_ptr<XShmSegmentInfo> shm;
  XIC ic = nullptr;
  RECT rect{};
  // Serial of the last move or resize the program asked for: configure notices the
  // server produced before handling it describe a place the program has since left.
  unsigned long configureSerial = 0;
  // Count of the moves and resizes made from outside: while the program is busy
  // several may wait, and only the newest is taken (an older one taken last would
  // move the window back from where it has been put since).
  unsigned long outsideChanges = 0;
  // While the window system takes a change from outside: its place, which the server
  // already has and which is therefore not sent back (sent back, it would undo a newer
  // change from outside that the server has made and the program not yet read).
  bool takingOutside = false;
  RECT outside{};
  bool overrideRedirect = false;
  // The sibling the server last said the window lies on (its configure
  // notice's `above`); ~0 before the first notice.
  Window stackedOn = ~0ul;
};

struct PkX11Link {
  Display* dpy = nullptr;
  // A second connection that only puts surface pixels (and owns the shared
  // segments): the replies to its syncs never wake the event thread, which
  // reads events from `dpy`. Equal to `dpy` when it cannot be opened.
  Display* pdpy = nullptr;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool shm = false;
  std::atomic<bool> lost{false};

  mutable std::mutex mapLock;
  // Held while a window's input context is used (on the event thread: a key
  // read, the input method's filter of every event) or destroyed (with its
  // window, on any thread), so that no event is handled with a context freed
  // under it.
  std::mutex icLock;
  std::map<HWND, XWin> wins;
  std::map<Window, HWND> byX;

  HWND hwndOf(Window xw) const {
    std::lock_guard<std::mutex> g(mapLock);
    auto it = byX.find(xw);
    return it == byX.end() ? nullptr : it->second;
  }
};
