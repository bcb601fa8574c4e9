#include "x11/PkX11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "win32/codepage.h"
#include "win32/device_input.h"
#include "wintab/PkWintabDriver.h"
#include "x11/PkX11Clipboard.h"
#include "x11/PkX11Cursors.h"
#include "x11/PkX11DragDrop.h"
#include "x11/PkX11Keys.h"
#include "x11/PkX11Screens.h"
#include "x11/PkXiPens.h"
#include "PkX11Input.h"
#include "PkX11Link.h"
#include "PkX11PenInput.h"
#include "PkX11Surfaces.h"

namespace {

constexpr UINT kRunJobs = WM_APP + 0x3F11;

PkX11Display::Impl* g_current = nullptr;  // for the Xlib error handlers

int onXError(Display* dpy, XErrorEvent* e) {
  char text[256] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof text - 1);
  fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
          e->resourceid);
  return 0;
}

}  // namespace

// The connection's state and its event thread; the surfaces, the input and the
// pens are parts of their own.
struct PkX11Display::Impl : PkX11Link {
  PkX11Surfaces surfaces{*this};
  PkX11Input input{*this};
  PkX11PenInput pens{*this};
  // Atoms the windows are given, interned together when the display opens.
  std::map<std::string, Atom> atoms;
  int xiOpcode = -1;
  Atom wmProtocols, wmDelete, netWmName, utf8String, netWmType, motifHints, netWmPid, idleQuestion, idleAnswer, textQuestion,
      textAnswer;
  Cursor cursor = 0;  // under mapLock
  // The shape the program last asked for, made into an X cursor by the event
  // thread: looking a shape up in the cursor themes reads files and takes
  // milliseconds the program need not wait for.
  std::mutex cursorLock;
  HCURSOR cursorWanted = nullptr;
  bool cursorSet = false, cursorPending = false;
  // Titles beyond ASCII whose legacy name (WM_NAME, as compound text) the
  // event thread sets: Xlib's text conversion loads the locale's converters
  // when first used, about a millisecond the program need not wait for. Held
  // while a title is set, so a window is never destroyed in between.
  std::mutex titleLock;
  std::map<Window, std::string> titlesPending;
  // An unmapped window of our own: clipboard owner and requestor of transfers.
  Window helper = 0;
  std::unique_ptr<PkX11Clipboard> clipboard;
  std::unique_ptr<PkX11DragDrop> dnd;
  int randrEvent = -1;
  Atom workArea = 0, currentDesktop = 0, resourceManager = 0, serialIds = 0, clientStacking = 0;

  std::thread thread;
  int wake[2] = {-1, -1};
  std::atomic<bool> stopping{false};
  std::mutex roundLock;
  std::condition_variable roundCv;
  uint64_t rounds = 0;

  HWND runner = nullptr;
  std::mutex jobLock;
  std::deque<std::function<void()>> jobs;

  // --- helpers ------------------------------------------------------------------
  void post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> g(jobLock);
      jobs.push_back(std::move(job));
    }
    PostMessageA(runner, kRunJobs, 0, 0);
  }

  static LRESULT CALLBACK RunnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kRunJobs && g_current) {
      std::deque<std::function<void()>> todo;
      {
        std::lock_guard<std::mutex> g(g_current->jobLock);
        todo.swap(g_current->jobs);
      }
      for (auto& j : todo) j();
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  // Makes the shape last asked for into the windows' X cursor (event thread).
  void applyCursor() {
    HCURSOR wanted;
    {
      std::lock_guard<std::mutex> g(cursorLock);
      if (!cursorPending) return;
      cursorPending = false;
      wanted = cursorWanted;
    }
    Cursor made = PkX11Cursors::Make(dpy, wanted);
    if (!made) return;
    std::lock_guard<std::mutex> g(mapLock);
    for (auto& [h, w] : wins) XDefineCursor(dpy, w.xw, made);
    if (cursor) XFreeCursor(dpy, cursor);
    cursor = made;
    XFlush(dpy);
  }

  void setTitle(Window xw, const char* ansi) {
    std::string utf8 = pkAnsiToUtf8(ansi ? ansi : "");
    XChangeProperty(dpy, xw, netWmName, utf8String, 8, PropModeReplace, (const unsigned char*)utf8.data(),
                    (int)utf8.size());
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x80; });
    std::lock_guard<std::mutex> g(titleLock);
    if (ascii) {
      // A plain string, as Xlib's conversion makes it; it replaces a title still waiting.
      titlesPending.erase(xw);
      XChangeProperty(dpy, xw, XA_WM_NAME, XA_STRING, 8, PropModeReplace, (const unsigned char*)utf8.data(),
                      (int)utf8.size());
      return;
    }
    titlesPending[xw] = std::move(utf8);
    if (wake[1] >= 0) (void)!write(wake[1], "t", 1);
  }

  // Sets the legacy names of the titles waiting (event thread).
  void applyTitles() {
    std::lock_guard<std::mutex> g(titleLock);
    if (titlesPending.empty()) return;
    for (auto& [xw, utf8] : titlesPending) {
      XTextProperty tp;
      char* list[] = {utf8.data()};
      if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &tp) == Success) {
        XSetWMName(dpy, xw, &tp);
        XFree(tp.value);
      }
    }
    titlesPending.clear();
    XFlush(dpy);
  }

  // A window about to be destroyed has no title left to set.
  void dropTitle(Window xw) {
    std::lock_guard<std::mutex> g(titleLock);
    titlesPending.erase(xw);
  }

  Atom atom(const char* name) {
    auto it = atoms.find(name);
    return it != atoms.end() ? it->second : XInternAtom(dpy, name, False);
  }

  void setAtomProperty(Window xw, const char* prop, const char* value) {
    Atom a = atom(value);
    XChangeProperty(dpy, xw, atom(prop), XA_ATOM, 32, PropModeReplace, (unsigned char*)&a, 1);
  }

  void setIcon(Window xw, HWND hwnd) {
    HICON icon = (HICON)GetClassLongPtrA(hwnd, GCLP_HICON);
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii)) return;
    BITMAP bm{};
    if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight != 0) {
      int iw = bm.bmWidth, ih = std::abs((int)bm.bmHeight);
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      bi.bmiHeader.biWidth = iw;
      bi.bmiHeader.biHeight = -ih;
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      std::vector<uint32_t> px((size_t)iw * ih), mask((size_t)iw * ih);
      HDC dc = CreateCompatibleDC(nullptr);
      GetDIBits(dc, ii.hbmColor, 0, ih, px.data(), &bi, DIB_RGB_COLORS);
      bool haveMask = ii.hbmMask && GetDIBits(dc, ii.hbmMask, 0, ih, mask.data(), &bi, DIB_RGB_COLORS);
      DeleteDC(dc);
      std::vector<unsigned long> prop{(unsigned long)iw, (unsigned long)ih};
      for (size_t i = 0; i < px.size(); ++i) {
        bool transparent = haveMask && (mask[i] & 0xFFFFFF);
        prop.push_back(transparent ? 0 : (0xFF000000ul | (px[i] & 0xFFFFFF)));
      }
      XChangeProperty(dpy, xw, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                      (unsigned char*)prop.data(), (int)prop.size());
    }
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }

  // Menus, pop-ups and tooltips: pop-up windows without a caption.
  static bool isOverride(DWORD style, DWORD exStyle) {
    return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && !(exStyle & WS_EX_APPWINDOW);
  }

  XWin* create(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    DWORD style = (DWORD)GetWindowLongPtrA(hwnd, GWL_STYLE), ex = (DWORD)GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    XSetWindowAttributes a{};
    a.override_redirect = isOverride(style, ex);
    a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    a.background_pixmap = None;
    a.bit_gravity = NorthWestGravity;
    int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
    Window xw;
    {
      // The event thread replaces and frees the cursor under the same lock:
      // the window is asked for before the cursor it names can be freed.
      std::lock_guard<std::mutex> g(mapLock);
      a.cursor = cursor;
      xw = XCreateWindow(dpy, root, r.left, r.top, w, h, 0, depth, InputOutput, visual,
                         CWOverrideRedirect | CWEventMask | CWBackPixmap | CWBitGravity | (a.cursor ? CWCursor : 0), &a);
    }
    XSetWMProtocols(dpy, xw, &wmDelete, 1);
    XSizeHints sh{};
    sh.flags = USPosition | USSize;
    sh.x = r.left, sh.y = r.top, sh.width = w, sh.height = h;
    XSetWMNormalHints(dpy, xw, &sh);
    XClassHint ch{(char*)"pkmax", (char*)"PK_MAX"};
    XSetClassHint(dpy, xw, &ch);
    long pid = getpid();
    XChangeProperty(dpy, xw, netWmPid, XA_CARDINAL, 32, PropModeReplace, (unsigned char*)&pid, 1);
    // The window system draws its own frame and caption.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy, xw, motifHints, motifHints, 32, PropModeReplace, (unsigned char*)motif, 5);
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    HWND owner = GetWindow(hwnd, GW_OWNER);
    const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
    if (strcmp(cls, "#32768") == 0) type = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    else if (strcasecmp(cls, "tooltips_class32") == 0) type = "_NET_WM_WINDOW_TYPE_TOOLTIP";
    else if (ex & WS_EX_TOOLWINDOW) type = "_NET_WM_WINDOW_TYPE_UTILITY";
    else if (a.override_redirect) type = "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
    else if (owner) type = "_NET_WM_WINDOW_TYPE_DIALOG";
    setAtomProperty(xw, "_NET_WM_WINDOW_TYPE", type);
    if (owner) {
      std::lock_guard<std::mutex> g(mapLock);
      auto it = wins.find(GetAncestor(owner, GA_ROOT));
      if (it != wins.end()) XSetTransientForHint(dpy, xw, it->second.xw);
    }
    char title[512] = {};
    InternalTitle(hwnd, title, sizeof title);
    setTitle(xw, title);
    setIcon(xw, hwnd);
    XWin win;
    win.hwnd = hwnd;
    win.xw = xw;
    win.rect = r;
    win.overrideRedirect = a.override_redirect;
    if (dnd) dnd->MakeAware(xw);
    std::lock_guard<std::mutex> g(mapLock);
    if (cursor != a.cursor) XDefineCursor(dpy, xw, cursor);  // made by the event thread meanwhile
    byX[xw] = hwnd;
    return &(wins[hwnd] = win);
  }

  static void InternalTitle(HWND hwnd, char* buf, int size) {
    // The title is read without a message: the display is called from inside
    // the window system, possibly from a window procedure.
    GetWindowTextA(hwnd, buf, size);
  }

  // --- events (event thread) ----------------------------------------------------
  void loop() {
    int fd = ConnectionNumber(dpy);
    while (!stopping && !lost) {
      pollfd p[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      const int due = surfaces.DamageDueIn();
      poll(p, 2, due < 0 ? 200 : due);
      if (p[1].revents & POLLIN) {
        char buf[64];
        (void)!read(wake[0], buf, sizeof buf);
      }
      while (!lost && XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        // The input method's filter runs with the window's input context, which a
        // window destroyed on another thread frees under the same lock.
        bool filtered;
        {
          std::lock_guard<std::mutex> held(icLock);
          filtered = XFilterEvent(&ev, None);
        }
        if (filtered) continue;
        handle(ev);
      }
      if (!lost) applyCursor();
      if (!lost) applyTitles();
      // Changes the painting thread has not shown while busy.
      if (!lost && surfaces.DamageDueIn() == 0) {
        pkLockWindows(TRUE);
        surfaces.FlushDamage();
        pkLockWindows(FALSE);
      }
      std::lock_guard<std::mutex> g(roundLock);
      ++rounds;
      roundCv.notify_all();
    }
    std::lock_guard<std::mutex> g(roundLock);
    rounds = UINT64_MAX / 2;
    roundCv.notify_all();
  }

  void handle(XEvent& ev) {
    if (pens.Handle(ev)) return;
    if (clipboard && clipboard->Handle(ev)) return;
    if (dnd && dnd->Handle(ev)) return;
    if (randrEvent >= 0 && (ev.type == randrEvent + RRScreenChangeNotify || ev.type == randrEvent + RRNotify)) {
      if (ev.type == randrEvent + RRScreenChangeNotify) XRRUpdateConfiguration(&ev);
      PkX11Screens::Apply(dpy);
      return;
    }
    if (ev.type == PropertyNotify && ev.xproperty.window == root) {
      Atom a = ev.xproperty.atom;
      if (a == workArea || a == currentDesktop || a == resourceManager) PkX11Screens::Apply(dpy);
      if (a == clientStacking) followManagersStacking();
      return;
    }
    HWND hwnd = hwndOf(ev.xany.window);
    if (!hwnd) return;
    switch (ev.type) {
      case Expose: {
        RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
        surfaces.AddDamage(hwnd, r);
        // The client part is painted again too (its contents may be stale).
        RECT wr;
        POINT o{0, 0};
        GetWindowRect(hwnd, &wr);
        ClientToScreen(hwnd, &o);
        OffsetRect(&r, wr.left - o.x, wr.top - o.y);
        InvalidateRect(hwnd, &r, FALSE);
        break;
      }
      case ConfigureNotify: {
        XConfigureEvent& c = ev.xconfigure;
        // A window restacked: by the program (the server then stacks as the
        // window system does, and nothing changes there) or from outside.
        if (!c.send_event && restacked(hwnd, c.above)) followServersStacking();
        int x = c.x, y = c.y;
        if (!c.send_event) {
          Window child;
          XTranslateCoordinates(dpy, c.window, root, 0, 0, &x, &y, &child);
        }
        int w = c.width, h = c.height;
        unsigned long asked, change;
        {
          // Compared with what the display was last told, not with the window system's
          // rectangle: that one already holds a move the display has not been told yet.
          std::lock_guard<std::mutex> g(mapLock);
          auto it = wins.find(hwnd);
          if (it == wins.end()) break;
          XWin& xw = it->second;
          if ((long)(c.serial - xw.configureSerial) < 0) break;  // a place since left
          if (xw.rect.left == x && xw.rect.top == y && std::max<int>(xw.rect.right - xw.rect.left, 1) == w &&
              std::max<int>(xw.rect.bottom - xw.rect.top, 1) == h)
            break;  // the notice of the program's own move
          asked = xw.configureSerial;
          change = ++xw.outsideChanges;
        }
        // Moved or sized from outside (a window manager): the window system follows,
        // unless the program has moved the window again in the meantime or a newer
        // change from outside waits behind this one.
        post([this, hwnd, x, y, w, h, asked, change] {
          {
            std::lock_guard<std::mutex> g(mapLock);
            auto it = wins.find(hwnd);
            if (it == wins.end() || it->second.configureSerial != asked || it->second.outsideChanges != change)
              return;
            it->second.takingOutside = true;
            it->second.outside = RECT{x, y, x + w, y + h};
          }
          SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
          std::lock_guard<std::mutex> g(mapLock);
          auto it = wins.find(hwnd);
          if (it != wins.end()) it->second.takingOutside = false;
        });
        break;
      }
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols && (Atom)ev.xclient.data.l[0] == wmDelete)
          PostMessageA(hwnd, WM_CLOSE, 0, 0);
        else if (ev.xclient.message_type == idleQuestion && ev.xclient.format == 32)
          askWhenIdle(hwnd, ev.xclient.data.l[0]);
        else if (ev.xclient.message_type == textQuestion && ev.xclient.format == 32)
          describeWhenIdle(hwnd, ev.xclient.data.l[0]);
        break;
      case FocusIn:
        if (ev.xfocus.mode == NotifyNormal || ev.xfocus.mode == NotifyWhileGrabbed)
          post([hwnd] {
            if (IsWindow(hwnd) && IsWindowEnabled(hwnd) && GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
          });
        input.FocusGained(hwnd);
        break;
      case FocusOut: input.FocusLost(hwnd); break;
      case KeyPress:
      case KeyRelease: input.Key(hwnd, ev.xkey); break;
      case ButtonPress:
      case ButtonRelease: input.Button(ev.xbutton, ev.type == ButtonPress); break;
      case MotionNotify: input.Motion(ev.xmotion); break;
    }
  }

  // Whether the notice puts the window on another sibling than the last one did.
  bool restacked(HWND hwnd, Window above) {
    std::lock_guard<std::mutex> g(mapLock);
    auto it = wins.find(hwnd);
    if (it == wins.end() || it->second.stackedOn == above) return false;
    it->second.stackedOn = above;
    return true;
  }
  // The window system takes the stacking of the server's top-level windows,
  // read with its lock held, so that no order of the program's is sent in
  // between and undone: a window raised by another client is the one a click
  // at its place goes to.
  void followServersStacking() {
    pkLockWindows(TRUE);
    Window rootReturn, parent, *kids = nullptr;
    unsigned n = 0;
    std::vector<HWND> topFirst;
    if (XQueryTree(dpy, root, &rootReturn, &parent, &kids, &n)) {
      std::lock_guard<std::mutex> g(mapLock);
      for (unsigned i = n; i-- > 0;)
        if (auto it = byX.find(kids[i]); it != byX.end()) topFirst.push_back(it->second);
    }
    if (kids) XFree(kids);
    pkFollowDisplayStacking(topFirst.data(), (int)topFirst.size());
    pkLockWindows(FALSE);
  }
  // A window manager frames the windows, and its frames are what the server
  // stacks: the order it publishes (its clients from the bottom) is taken.
  void followManagersStacking() {
    pkLockWindows(TRUE);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<HWND> topFirst;
    if (XGetWindowProperty(dpy, root, clientStacking, 0, 4096, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
            Success &&
        data && type == XA_WINDOW && format == 32) {
      const auto* clients = reinterpret_cast<const unsigned long*>(data);
      std::lock_guard<std::mutex> g(mapLock);
      for (unsigned long i = n; i-- > 0;)
        if (auto it = byX.find((Window)clients[i]); it != byX.end()) topFirst.push_back(it->second);
    }
    if (data) XFree(data);
    pkFollowDisplayStacking(topFirst.data(), (int)topFirst.size());
    pkLockWindows(FALSE);
  }

  // Another program asks whether this one is idle (a client message of type
  // _PK_IDLE_QUESTION with a number, sent to one of its windows): once the
  // window's thread has handled everything that came before the question and
  // has nothing left to do, the number is written to the window's property
  // _PK_IDLE_ANSWER. The pixels painted meanwhile are on the server by then.
  void askWhenIdle(HWND hwnd, long number) {
    pkAskWhenIdle(hwnd, [this, hwnd, number] {
      if (g_current != this || lost) return;
      std::lock_guard<std::mutex> g(mapLock);
      auto it = wins.find(hwnd);
      if (it == wins.end()) return;
      XChangeProperty(dpy, it->second.xw, idleAnswer, XA_CARDINAL, 32, PropModeReplace, (const unsigned char*)&number,
                      1);
      XFlush(dpy);
    });
  }

  // Another program asks what a window shows (a client message of type
  // _PK_TEXT_QUESTION with a number): once the window's thread is idle, as
  // for the idle question, the window's texts (pkDescribeWindow, in UTF-8)
  // follow a first line with the number in the window's property
  // _PK_TEXT_ANSWER.
  void describeWhenIdle(HWND hwnd, long number) {
    pkAskWhenIdle(hwnd, [this, hwnd, number] {
      if (g_current != this || lost) return;
      const std::string text = std::to_string(number) + "\n" + pkAnsiToUtf8(pkDescribeWindow(hwnd));
      std::lock_guard<std::mutex> g(mapLock);
      auto it = wins.find(hwnd);
      if (it == wins.end()) return;
      XChangeProperty(dpy, it->second.xw, textAnswer, utf8String, 8, PropModeReplace,
                      (const unsigned char*)text.data(), int(text.size()));
      XFlush(dpy);
    });
  }

  void onLost() {
    if (lost.exchange(true)) return;
    surfaces.MarkLost();
    fprintf(stderr, "The X display was lost; closing the program's windows.\n");
    // The normal shut-down: every top-level window without an owner is asked to close.
    EnumWindows(
        [](HWND h, LPARAM) -> BOOL {
          if (IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) PostMessageA(h, WM_CLOSE, 0, 0);
          return TRUE;
        },
        0);
  }
};

namespace {
void onIOErrorExit(Display*, void* data) { static_cast<PkX11Display::Impl*>(data)->onLost(); }
int onIOError(Display*) { return 0; }
}  // namespace

PkX11Display::PkX11Display() : m(std::make_unique<Impl>()) {}

std::unique_ptr<PkX11Display> PkX11Display::Open(const char* name) {
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  // The painting connection is opened beside the first on its own thread:
  // each costs a round trip to the server and Xlib's own setup, and nothing
  // paints before the display is set up below.
  Display* painting = nullptr;
  // The shared-memory library keeps its extension record in a global it makes
  // on first use without a lock: the first connection asks first.
  std::promise<void> shmAsked;
  std::thread opener([&painting, name, asked = shmAsked.get_future()] {
    painting = XOpenDisplay(name);
    // Its shared-memory extension is set up now, not by the first paint.
    asked.wait();
    if (painting) XShmQueryExtension(painting);
  });
  Display* dpy = XOpenDisplay(name);
  if (!dpy) {
    shmAsked.set_value();
    opener.join();
    if (painting) XCloseDisplay(painting);
    return nullptr;
  }
  std::unique_ptr<PkX11Display> d(new PkX11Display);
  Impl& m = *d->m;
  m.dpy = dpy;
  g_current = &m;
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onIOError);
  XSetIOErrorExitHandler(dpy, onIOErrorExit, &m);
  int screen = DefaultScreen(dpy);
  m.root = RootWindow(dpy, screen);
  m.visual = DefaultVisual(dpy, screen);
  m.depth = DefaultDepth(dpy, screen);
  if (m.depth != 24 || m.visual->red_mask != 0xFF0000 || m.visual->blue_mask != 0xFF)
    fprintf(stderr, "X display: the default visual is not 24-bit BGRX; colours may be wrong\n");
  m.shm = XShmQueryExtension(dpy) && !getenv("PK_X11_NO_SHM");
  shmAsked.set_value();
  int opcode = -1, ev, err;
  if (XQueryExtension(dpy, "XInputExtension", &opcode, &ev, &err)) {
    int major = 2, minor = 2;
    m.xiOpcode = XIQueryVersion(dpy, &major, &minor) == Success ? opcode : -1;
  }
  Bool detectable;
  XkbSetDetectableAutoRepeat(dpy, True, &detectable);
  // Every atom the display uses, in one round trip.
  const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_WINDOW_TYPE",
                         "_MOTIF_WM_HINTS", "_NET_WM_PID", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "RESOURCE_MANAGER",
                         PkXiPens::kSerialProperty, "_NET_WM_ICON", "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_UTILITY",
                         "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_DIALOG",
                         // the clipboard's and drag and drop's, which Xlib then answers from its cache
                         "CLIPBOARD", "TARGETS", "INCR", "MULTIPLE", "TIMESTAMP", "PK_CLIPBOARD", "XdndAware",
                         "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop", "XdndFinished",
                         "XdndSelection", "XdndTypeList", "XdndActionCopy", "text/uri-list", "PK_XDND",
                         "_PK_IDLE_QUESTION", "_PK_IDLE_ANSWER", "_PK_TEXT_QUESTION", "_PK_TEXT_ANSWER",
                         "_NET_CLIENT_LIST_STACKING"};
  constexpr int kNames = (int)(sizeof names / sizeof names[0]);
  Atom interned[kNames] = {};
  if (XInternAtoms(dpy, (char**)names, kNames, False, interned))
    for (int i = 0; i < kNames; ++i) m.atoms[names[i]] = interned[i];
  m.wmProtocols = m.atom("WM_PROTOCOLS");
  m.wmDelete = m.atom("WM_DELETE_WINDOW");
  m.netWmName = m.atom("_NET_WM_NAME");
  m.utf8String = m.atom("UTF8_STRING");
  m.netWmType = m.atom("_NET_WM_WINDOW_TYPE");
  m.motifHints = m.atom("_MOTIF_WM_HINTS");
  m.netWmPid = m.atom("_NET_WM_PID");
  m.workArea = m.atom("_NET_WORKAREA");
  m.currentDesktop = m.atom("_NET_CURRENT_DESKTOP");
  m.resourceManager = m.atom("RESOURCE_MANAGER");
  m.clientStacking = m.atom("_NET_CLIENT_LIST_STACKING");
  m.serialIds = m.atom(PkXiPens::kSerialProperty);
  m.idleQuestion = m.atom("_PK_IDLE_QUESTION");
  m.idleAnswer = m.atom("_PK_IDLE_ANSWER");
  m.textQuestion = m.atom("_PK_TEXT_QUESTION");
  m.textAnswer = m.atom("_PK_TEXT_ANSWER");
  XSetWindowAttributes ha{};
  ha.event_mask = PropertyChangeMask;
  m.helper = XCreateWindow(dpy, m.root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &ha);
  m.clipboard = std::make_unique<PkX11Clipboard>(dpy, m.helper);
  m.dnd = std::make_unique<PkX11DragDrop>(
      dpy, m.helper,
      [&m](int x, int y, unsigned serial) {
        m.post([&m, x, y, serial] { m.dnd->Answer(serial, pkAcceptsFiles(POINT{x, y}) != FALSE); });
      },
      [&m](int x, int y, std::vector<std::string> paths) {
        m.post([x, y, paths] {
          std::vector<const char*> list;
          for (const std::string& p : paths) list.push_back(p.c_str());
          pkDropFiles(POINT{x, y}, list.data(), (int)list.size());
        });
      });
  // Monitors, work areas and the resolution now and whenever they change.
  XSelectInput(dpy, m.root, PropertyChangeMask);
  int rrError;
  if (XRRQueryExtension(dpy, &m.randrEvent, &rrError))
    XRRSelectInput(dpy, m.root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  else
    m.randrEvent = -1;
  PkX11Screens::Apply(dpy);
  m.pens.Connected(m.xiOpcode, m.serialIds);
  opener.join();
  m.pdpy = painting ? painting : dpy;
  m.surfaces.Connected();
  if (m.pdpy != dpy) XSetIOErrorExitHandler(m.pdpy, onIOErrorExit, &m);

  WNDCLASSA wc{};
  wc.lpfnWndProc = &Impl::RunnerProc;
  wc.lpszClassName = "PkX11Runner";
  RegisterClassA(&wc);
  m.runner = CreateWindowExA(0, "PkX11Runner", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (pipe(m.wake) != 0) m.wake[0] = m.wake[1] = -1;
  m.thread = std::thread([&m] { m.loop(); });
  return d;
}

PkX11Display::~PkX11Display() {
  if (pkGetDisplay() == this) pkSetDisplay(nullptr);
  m->stopping = true;
  if (m->wake[1] >= 0) (void)!write(m->wake[1], "x", 1);
  if (m->thread.joinable()) m->thread.join();
  {
    // Surfaces still in segments keep their memory; the server lets go of
    // them with the connection.
    m->surfaces.Disconnect();
  }
  if (!m->lost) {
    for (auto& [h, w] : m->wins) {
      m->surfaces.FreeImage(w);
      if (w.ic) XDestroyIC(w.ic);
      XDestroyWindow(m->dpy, w.xw);
    }
    m->input.Close();
    if (m->cursor) XFreeCursor(m->dpy, m->cursor);
    m->clipboard.reset();
    m->dnd.reset();
    XDestroyWindow(m->dpy, m->helper);
    if (m->pdpy != m->dpy) XCloseDisplay(m->pdpy);
    XCloseDisplay(m->dpy);
  } else {
    for (auto& [h, w] : m->wins) m->surfaces.FreeImage(w);
    // Closing a lost connection can wait on the dead server; its memory is
    // kept instead (once per lost display).
    static std::vector<Display*>* lostDisplays = new std::vector<Display*>;
    lostDisplays->push_back(m->dpy);
    if (m->pdpy != m->dpy) lostDisplays->push_back(m->pdpy);
  }
  if (m->runner) DestroyWindow(m->runner);
  for (int fd : m->wake)
    if (fd >= 0) close(fd);
  if (g_current == m.get()) g_current = nullptr;
  // Headless again: the window system's own screen.
  pkSetMonitors(nullptr, 0);
  pkSetScreenDpi(96);
}

void PkX11Display::WindowShown(HWND hwnd, BOOL shown) {
  if (m->lost || hwnd == m->runner) return;
  XWin* w;
  {
    std::unique_lock<std::mutex> g(m->mapLock);
    auto it = m->wins.find(hwnd);
    w = it == m->wins.end() ? nullptr : &it->second;
  }
  if (!shown) {
    if (w) XUnmapWindow(m->dpy, w->xw);
    XFlush(m->dpy);
    return;
  }
  if (!w) w = m->create(hwnd);
  // Mapping the window makes the server send an Expose of all of it, whose
  // handler puts the surface: putting it here too would have the server read
  // the whole surface twice before the window's first paint.
  XMapRaised(m->dpy, w->xw);
  // Windows owned by this one (palettes, dialogs) stay above it, as their
  // owner's children in the window system's stacking; no window manager may
  // be there to honour their transient hints.
  std::vector<std::pair<HWND, Window>> others;
  {
    std::unique_lock<std::mutex> g(m->mapLock);
    for (auto& entry : m->wins)
      if (entry.first != hwnd) others.emplace_back(entry.first, entry.second.xw);
  }
  for (const auto& other : others) {
    HWND owner = GetWindow(other.first, GW_OWNER);
    if (!owner || GetAncestor(owner, GA_ROOT) != hwnd) continue;
    // An owned window mapped before its owner had an X window lacks the hint.
    XSetTransientForHint(m->dpy, other.second, w->xw);
    if (IsWindowVisible(other.first)) XRaiseWindow(m->dpy, other.second);
  }
  XFlush(m->dpy);
}

void PkX11Display::WindowMoved(HWND hwnd, const RECT& r) {
  if (m->lost) return;
  std::unique_lock<std::mutex> g(m->mapLock);
  auto it = m->wins.find(hwnd);
  if (it == m->wins.end()) return;
  XWin& w = it->second;
  bool sized = r.right - r.left != w.rect.right - w.rect.left || r.bottom - r.top != w.rect.bottom - w.rect.top;
  w.rect = r;
  int width = std::max<int>(r.right - r.left, 1), height = std::max<int>(r.bottom - r.top, 1);
  // A change from outside taken as it came is already the server's: only a place the
  // program chose otherwise (its window procedure kept another size) goes to the server.
  const bool theServers = w.takingOutside && EqualRect(&r, &w.outside);
  w.takingOutside = false;
  if (!theServers) {
    // The display lock keeps another thread's request from taking the serial in between.
    XLockDisplay(m->dpy);
    w.configureSerial = NextRequest(m->dpy);
    XMoveResizeWindow(m->dpy, w.xw, r.left, r.top, width, height);
    XUnlockDisplay(m->dpy);
  }
  if (sized) m->surfaces.FreeImage(w);  // made again at the new size if a put needs it
  g.unlock();
  if (m->surfaces.AddDamage(hwnd, RECT{0, 0, width, height})) m->surfaces.FlushDamage();
}

void PkX11Display::WindowDestroyed(HWND hwnd) {
  std::unique_lock<std::mutex> g(m->mapLock);
  auto it = m->wins.find(hwnd);
  if (it == m->wins.end()) return;
  XWin w = it->second;
  m->wins.erase(it);
  m->surfaces.Forget(hwnd);
  m->byX.erase(w.xw);
  g.unlock();
  m->surfaces.FreeImage(w);  // local memory; nothing is sent once the connection is lost
  m->dropTitle(w.xw);
  if (m->lost) return;
  if (w.ic) {
    std::lock_guard<std::mutex> held(m->icLock);
    XDestroyIC(w.ic);
  }
  XDestroyWindow(m->dpy, w.xw);
  XFlush(m->dpy);
}

std::shared_ptr<void> PkX11Display::SurfaceMemory(HWND, int width, int height) {
  return m->surfaces.MakeSegment(width, height);
}

void PkX11Display::SurfaceChanged(HWND hwnd, const RECT& screenRect) {
  if (m->lost) return;
  std::unique_lock<std::mutex> g(m->mapLock);
  auto it = m->wins.find(hwnd);
  if (it == m->wins.end()) return;
  RECT r = screenRect;
  OffsetRect(&r, -it->second.rect.left, -it->second.rect.top);
  g.unlock();
  if (m->surfaces.AddDamage(hwnd, r)) m->surfaces.FlushDamage();
}

void PkX11Display::FlushSurfaces() {
  if (!m->lost) m->surfaces.FlushDamage();
}

void PkX11Display::TopLevelOrderChanged(const std::vector<HWND>& topFirst) {
  if (m->lost) return;
  std::vector<Window> order;
  {
    std::unique_lock<std::mutex> g(m->mapLock);
    for (HWND h : topFirst)
      if (h != m->runner)
        if (auto it = m->wins.find(h); it != m->wins.end()) order.push_back(it->second.xw);
  }
  if (order.size() < 2) return;
  XRestackWindows(m->dpy, order.data(), (int)order.size());
  XFlush(m->dpy);
}

void PkX11Display::CaptureChanged(HWND hwnd) {
  if (m->lost) return;
  if (!hwnd) {
    XUngrabPointer(m->dpy, CurrentTime);
    XFlush(m->dpy);
    return;
  }
  unsigned long xw = XWindowOf(GetAncestor(hwnd, GA_ROOT));
  if (!xw) return;
  XGrabPointer(m->dpy, xw, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  XFlush(m->dpy);
}

void PkX11Display::CursorChanged(HCURSOR cursor) {
  if (m->lost) return;
  {
    std::lock_guard<std::mutex> g(m->cursorLock);
    // Set for every mouse move: only a new shape makes a new X cursor.
    if (m->cursorSet && cursor == m->cursorWanted) return;
    m->cursorWanted = cursor;
    m->cursorSet = m->cursorPending = true;
  }
  if (m->wake[1] >= 0) (void)!write(m->wake[1], "c", 1);
}

void PkX11Display::ClipboardChanged(const char* ansiText) {
  if (!m->lost && m->clipboard) m->clipboard->SetText(ansiText);
}

int PkX11Display::ForeignClipboardText(std::string* ansi) {
  return m->lost || !m->clipboard ? -1 : m->clipboard->ForeignText(ansi);
}

void PkX11Display::SetTransferLimit(size_t bytes) {
  m->clipboard->SetLimit(bytes);
  m->dnd->SetLimit(bytes);
}

std::unique_ptr<PkX11Display> PkX11Display::StartIfPresent() {
  PkWintabDriver::Install();
  const char* name = getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  std::unique_ptr<PkX11Display> d = Open(name);
  if (!d) {
    fprintf(stderr, "Cannot open the X display \"%s\"; running without one\n", name);
    return nullptr;
  }
  pkSetDisplay(d.get());
  return d;
}

void PkX11Display::TextChanged(HWND hwnd, const char* text) {
  unsigned long xw = XWindowOf(hwnd);
  if (!xw || m->lost) return;
  m->setTitle(xw, text);
  XFlush(m->dpy);
}

unsigned long PkX11Display::XWindowOf(HWND hwnd) const {
  std::lock_guard<std::mutex> g(m->mapLock);
  auto it = m->wins.find(hwnd);
  return it == m->wins.end() ? 0 : it->second.xw;
}

bool PkX11Display::ReadBack(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height) {
  pkLockWindows(TRUE);
  FlushSurfaces();
  pkLockWindows(FALSE);
  unsigned long xw = XWindowOf(hwnd);
  if (!xw || m->lost) return false;
  XWindowAttributes wa;
  if (!XGetWindowAttributes(m->dpy, xw, &wa)) return false;
  XImage* img = XGetImage(m->dpy, xw, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
  if (!img) return false;
  pixels->resize((size_t)wa.width * wa.height);
  for (int y = 0; y < wa.height; ++y)
    for (int x = 0; x < wa.width; ++x) (*pixels)[(size_t)y * wa.width + x] = (uint32_t)XGetPixel(img, x, y) & 0xFFFFFF;
  XDestroyImage(img);
  *width = wa.width;
  *height = wa.height;
  return true;
}

bool PkX11Display::UsesShm() const { return m->shm; }
bool PkX11Display::Lost() const { return m->lost; }

void PkX11Display::Sync() {
  pkLockWindows(TRUE);
  FlushSurfaces();
  pkLockWindows(FALSE);
  if (!m->lost) XSync(m->dpy, False);
  std::unique_lock<std::mutex> g(m->roundLock);
  uint64_t target = m->rounds + 2;
  if (m->wake[1] >= 0) (void)!write(m->wake[1], "s", 1);
  m->roundCv.wait_for(g, std::chrono::seconds(5), [&] {
    if (m->rounds < target && m->wake[1] >= 0) (void)!write(m->wake[1], "s", 1);
    return m->rounds >= target;
  });
}
