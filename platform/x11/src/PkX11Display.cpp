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
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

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

#include "PkLibraryOnFirstUse.h"
#include "win32/codepage.h"
#include "wintab/PkWintabDriver.h"
#include "x11/PkX11Clipboard.h"
#include "x11/PkX11Cursors.h"
#include "x11/PkX11DragDrop.h"
#include "x11/PkX11Keys.h"
#include "x11/PkX11Screens.h"
#include "x11/PkXiPens.h"

namespace {

constexpr UINT kRunJobs = WM_APP + 0x3F11;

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
// madvise's request to make a mapping's pages present and writable (Linux 5.14).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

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
  bool overrideRedirect = false;
};

PkX11Display::Impl* g_current = nullptr;  // for the Xlib error handlers

// The connection as the surface segments see it: cleared when the display
// closes or is lost, after which a segment only unmaps its memory.
struct ShmLink {
  std::mutex lock;
  Display* dpy = nullptr;
  std::atomic<bool> lost{false};  // set without the lock, from the I/O error handler
};

// A top-level window's surface living in a shared-memory segment that the
// server has attached: the server reads the window system's pixels from it
// directly. Freed with the last pointer to the surface memory.
struct SurfaceSegment {
  std::shared_ptr<ShmLink> link;
  XShmSegmentInfo info{};
  XImage* image = nullptr;  // describes the segment; destroying it leaves the memory alone
  bool attached = false;

  SurfaceSegment() { info.shmid = -1; }
  ~SurfaceSegment() {
    if (attached) {
      std::lock_guard<std::mutex> g(link->lock);
      if (link->dpy && !link->lost) {
        XShmDetach(link->dpy, &info);
        XSync(link->dpy, False);
      }
    }
    if (info.shmaddr) shmdt(info.shmaddr);
    if (image) {
      image->data = nullptr;
      XDestroyImage(image);
    }
  }
};

int onXError(Display* dpy, XErrorEvent* e) {
  char text[256] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof text - 1);
  fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
          e->resourceid);
  return 0;
}

}  // namespace

struct PkX11Display::Impl {
  Display* dpy = nullptr;
  // A second connection that only puts surface pixels (and owns the shared
  // segments): the replies to its syncs never wake the event thread, which
  // reads events from `dpy`. Equal to `dpy` when it cannot be opened.
  Display* pdpy = nullptr;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool shm = false;
  // The input method, opened when a window first takes the focus or a key, if
  // the locale supports one (asking reads the locale database, opening it the
  // locale's compose table).
  XIM im = nullptr;
  bool imTried = false;
  std::mutex imLock;
  // Atoms the windows are given, interned together when the display opens.
  std::map<std::string, Atom> atoms;
  int xiOpcode = -1;
  Atom wmProtocols, wmDelete, netWmName, utf8String, netWmType, motifHints, netWmPid;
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
  Atom workArea = 0, currentDesktop = 0, resourceManager = 0, serialIds = 0;

  // Surfaces in shared memory, by their first pixel's address.
  std::shared_ptr<ShmLink> shmLink = std::make_shared<ShmLink>();
  std::mutex segmentLock;
  std::map<const void*, std::weak_ptr<SurfaceSegment>> segments;

  mutable std::mutex mapLock;
  std::map<HWND, XWin> wins;
  std::map<Window, HWND> byX;

  PkXiPens pens{PkWintabDriver::Instance()};

  std::thread thread;
  int wake[2] = {-1, -1};
  std::atomic<bool> stopping{false};
  std::atomic<bool> lost{false};
  std::mutex roundLock;
  std::condition_variable roundCv;
  uint64_t rounds = 0;

  // Parts of the surfaces changed since they were last shown (window
  // coordinates). They are put together when the painting thread runs out of
  // messages, or after kDamageDelay when it keeps painting (or is busy and the
  // event thread shows them), so a start or a redraw of many windows puts each
  // top-level window once instead of once per painted control.
  static constexpr std::chrono::milliseconds kDamageDelay{16};
  std::mutex damageLock;
  std::map<HWND, RECT> damage;
  std::chrono::steady_clock::time_point damageSince;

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

  void freeImage(XWin& w) {
    if (!w.image) return;
    if (!lost) XShmDetach(pdpy, w.shm.get());
    if (w.shm->shmaddr) shmdt(w.shm->shmaddr);
    w.image->data = nullptr;
    XDestroyImage(w.image);
    w.image = nullptr;
    w.shm.reset();
  }

  void makeImage(XWin& w, int width, int height) {
    freeImage(w);
    if (!shm || width <= 0 || height <= 0) return;
    auto info = std::make_shared<XShmSegmentInfo>();
    XImage* img = XShmCreateImage(pdpy, visual, depth, ZPixmap, nullptr, info.get(), width, height);
    if (!img) return;
    info->shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * height, IPC_CREAT | 0600);
    void* addr = info->shmid < 0 ? (void*)-1 : shmat(info->shmid, nullptr, 0);
    if (addr == (void*)-1) {
      if (info->shmid >= 0) shmctl(info->shmid, IPC_RMID, nullptr);
      XDestroyImage(img);
      return;
    }
    info->shmaddr = img->data = (char*)addr;
    info->readOnly = False;
    XShmAttach(pdpy, info.get());
    XSync(pdpy, False);
    shmctl(info->shmid, IPC_RMID, nullptr);  // freed once both sides detach
    w.image = img;
    w.shm = info;
  }

  // A surface of width x height in a new shared segment the server has
  // attached; null when the server or the visual cannot take one (the window
  // system then allocates the surface itself and present copies from it).
  std::shared_ptr<void> makeSurfaceSegment(int width, int height) {
    if (lost || !shm || width <= 0 || height <= 0) return nullptr;
    if (depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
      return nullptr;
    auto seg = std::make_shared<SurfaceSegment>();
    seg->link = shmLink;
    seg->image = XShmCreateImage(pdpy, visual, depth, ZPixmap, nullptr, &seg->info, width, height);
    if (!seg->image || seg->image->bits_per_pixel != 32 || seg->image->bytes_per_line != width * 4) return nullptr;
    seg->info.shmid = shmget(IPC_PRIVATE, (size_t)width * 4 * height, IPC_CREAT | 0600);
    if (seg->info.shmid < 0) return nullptr;
    void* addr = shmat(seg->info.shmid, nullptr, 0);
    if (addr == (void*)-1) {
      shmctl(seg->info.shmid, IPC_RMID, nullptr);
      return nullptr;
    }
    // The whole surface is painted at once when its window is first shown:
    // its pages are made present in one call rather than one fault each,
    // which is most of the cost of that first paint. (Kernels without the
    // call fault the pages in as before.)
    madvise(addr, (size_t)width * 4 * height, kPopulateWrite);
    seg->info.shmaddr = seg->image->data = (char*)addr;
    seg->info.readOnly = True;
    XShmAttach(pdpy, &seg->info);
    XSync(pdpy, False);
    shmctl(seg->info.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    seg->attached = true;
    {
      std::lock_guard<std::mutex> g(segmentLock);
      for (auto it = segments.begin(); it != segments.end();)
        it = it->second.expired() ? segments.erase(it) : std::next(it);
      segments[addr] = seg;
    }
    return std::shared_ptr<void>(seg, addr);
  }

  std::shared_ptr<SurfaceSegment> segmentOf(const void* bits) {
    std::lock_guard<std::mutex> g(segmentLock);
    auto it = segments.find(bits);
    return it == segments.end() ? nullptr : it->second.lock();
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

  // Marks `r` (window coordinates) of the window to be shown; true when the
  // oldest change waiting has waited kDamageDelay.
  bool addDamage(HWND hwnd, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return false;
    std::lock_guard<std::mutex> g(damageLock);
    const auto now = std::chrono::steady_clock::now();
    if (damage.empty()) damageSince = now;
    auto [it, fresh] = damage.try_emplace(hwnd, r);
    if (!fresh) UnionRect(&it->second, &it->second, &r);
    return now - damageSince >= kDamageDelay;
  }

  // How long the event thread may wait before changes are due (-1: none waiting).
  int damageDueIn() {
    std::lock_guard<std::mutex> g(damageLock);
    if (damage.empty()) return -1;
    const auto left = kDamageDelay - (std::chrono::steady_clock::now() - damageSince);
    return std::max<int>(0, (int)std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

  // Shows every change waiting. Called with the window system's lock held.
  void flushDamage() {
    std::map<HWND, RECT> todo;
    {
      std::lock_guard<std::mutex> g(damageLock);
      todo.swap(damage);
    }
    for (auto& [hwnd, r] : todo) {
      std::unique_lock<std::mutex> g(mapLock);
      auto it = wins.find(hwnd);
      if (it == wins.end()) continue;
      XWin w = it->second;
      g.unlock();
      present(w, r);
    }
  }

  // Shows the part `r` (window coordinates) of the window's surface. Called with
  // the window system's lock held.
  void present(XWin& w, RECT r) {
    if (lost) return;
    // Requests on the event connection (a window just made, mapped or
    // resized) go out before the pixels that refer to them.
    if (pdpy != dpy) XFlush(dpy);
    PkSurfaceBits bits;
    if (!pkGetWindowSurface(w.hwnd, &bits)) return;
    RECT all{0, 0, bits.width, bits.height};
    if (!IntersectRect(&r, &r, &all)) return;
    int rw = r.right - r.left, rh = r.bottom - r.top;
    const char* src = (const char*)bits.bits;
    std::shared_ptr<SurfaceSegment> direct = segmentOf(bits.bits);
    const bool isDirect = direct && direct->image->width == bits.width && direct->image->height == bits.height &&
                          direct->image->bytes_per_line == bits.stride;
    if (!isDirect && shm && (!w.image || w.image->width != bits.width || w.image->height != bits.height)) {
      // A surface the window system allocated itself: a segment of the
      // window's own to copy it through, made on the first put that needs it.
      std::lock_guard<std::mutex> g(mapLock);
      auto it = wins.find(w.hwnd);
      if (it != wins.end()) {
        makeImage(it->second, bits.width, bits.height);
        w.image = it->second.image;
        w.shm = it->second.shm;
      }
    }
    if (isDirect) {
      // The surface is the segment: the server reads the rectangle from it.
      XShmPutImage(pdpy, w.xw, DefaultGC(pdpy, DefaultScreen(pdpy)), direct->image, r.left, r.top, r.left, r.top, rw,
                   rh, False);
    } else if (w.image && w.image->width == bits.width && w.image->height == bits.height) {
      for (int y = r.top; y < r.bottom; ++y)
        memcpy(w.image->data + (size_t)y * w.image->bytes_per_line + r.left * 4, src + (size_t)y * bits.stride + r.left * 4,
               (size_t)rw * 4);
      XShmPutImage(pdpy, w.xw, DefaultGC(pdpy, DefaultScreen(pdpy)), w.image, r.left, r.top, r.left, r.top, rw, rh,
                   False);
    } else {
      // Straight from the surface: an image that borrows its rows.
      XImage* img = XCreateImage(pdpy, visual, depth, ZPixmap, 0, (char*)src, bits.width, bits.height, 32, bits.stride);
      if (!img) return;
      XPutImage(pdpy, w.xw, DefaultGC(pdpy, DefaultScreen(pdpy)), img, r.left, r.top, r.left, r.top, rw, rh);
      img->data = nullptr;
      XDestroyImage(img);
    }
    // The segment is reused for the next update: wait until the server has read it.
    XSync(pdpy, False);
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

  HWND hwndOf(Window xw) {
    std::lock_guard<std::mutex> g(mapLock);
    auto it = byX.find(xw);
    return it == byX.end() ? nullptr : it->second;
  }

  // --- events (event thread) ----------------------------------------------------
  void loop() {
    int fd = ConnectionNumber(dpy);
    while (!stopping && !lost) {
      pollfd p[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      const int due = damageDueIn();
      poll(p, 2, due < 0 ? 200 : due);
      if (p[1].revents & POLLIN) {
        char buf[64];
        (void)!read(wake[0], buf, sizeof buf);
      }
      while (!lost && XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (XFilterEvent(&ev, None)) continue;
        handle(ev);
      }
      if (!lost) applyCursor();
      if (!lost) applyTitles();
      // Changes the painting thread has not shown while busy.
      if (!lost && damageDueIn() == 0) {
        pkLockWindows(TRUE);
        flushDamage();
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
    if (ev.type == GenericEvent) {
      if (ev.xcookie.extension == xiOpcode && XGetEventData(dpy, &ev.xcookie)) {
        int type = ev.xcookie.evtype;
        if (type == XI_HierarchyChanged) findPens();
        else if (type == XI_PropertyEvent) penProperty((XIPropertyEvent*)ev.xcookie.data);
        else penEvent((XIDeviceEvent*)ev.xcookie.data, type);
        XFreeEventData(dpy, &ev.xcookie);
      }
      return;
    }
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
      return;
    }
    HWND hwnd = hwndOf(ev.xany.window);
    if (!hwnd) return;
    switch (ev.type) {
      case Expose: {
        RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
        addDamage(hwnd, r);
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
          }
          SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        });
        break;
      }
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols && (Atom)ev.xclient.data.l[0] == wmDelete)
          PostMessageA(hwnd, WM_CLOSE, 0, 0);
        break;
      case FocusIn:
        if (ev.xfocus.mode == NotifyNormal || ev.xfocus.mode == NotifyWhileGrabbed)
          post([hwnd] {
            if (IsWindow(hwnd) && IsWindowEnabled(hwnd) && GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
          });
        if (XIC ic = icOf(hwnd, true)) XSetICFocus(ic);
        break;
      case FocusOut:
        if (XIC ic = icOf(hwnd, false)) XUnsetICFocus(ic);
        break;
      case KeyPress:
      case KeyRelease: key(hwnd, ev.xkey); break;
      case ButtonPress:
      case ButtonRelease: {
        XButtonEvent& b = ev.xbutton;
        bool down = ev.type == ButtonPress;
        DWORD f = 0, data = 0;
        switch (b.button) {
          case 1: f = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
          case 2: f = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
          case 3: f = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
          case 4: case 5: if (down) f = MOUSEEVENTF_WHEEL, data = (DWORD)(b.button == 4 ? 120 : -120); break;
          case 6: case 7: if (down) f = MOUSEEVENTF_HWHEEL, data = (DWORD)(b.button == 7 ? 120 : -120); break;
        }
        if (f) mouse_event(MOUSEEVENTF_ABSOLUTE | f, (DWORD)b.x_root, (DWORD)b.y_root, data, 0);
        break;
      }
      case MotionNotify:
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, (DWORD)ev.xmotion.x_root, (DWORD)ev.xmotion.y_root, 0, 0);
        break;
    }
  }

  // The window's input context; with `make`, made (and the input method opened)
  // when it has none yet. Contexts cost the server round trips each, so a window
  // gets one only once it takes the focus or a key.
  XIC icOf(HWND hwnd, bool make) {
    Window xw;
    {
      std::lock_guard<std::mutex> g(mapLock);
      auto it = wins.find(hwnd);
      if (it == wins.end() || it->second.ic || !make) return it == wins.end() ? nullptr : it->second.ic;
      xw = it->second.xw;
    }
    XIM method = inputMethod();
    if (!method) return nullptr;
    XIC ic = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xw, XNFocusWindow,
                       xw, nullptr);
    if (!ic) return nullptr;
    std::lock_guard<std::mutex> g(mapLock);
    auto it = wins.find(hwnd);
    if (it == wins.end() || it->second.ic || it->second.xw != xw) {
      XDestroyIC(ic);
      return it == wins.end() ? nullptr : it->second.ic;
    }
    return it->second.ic = ic;
  }

  XIM inputMethod() {
    std::lock_guard<std::mutex> g(imLock);
    if (!imTried && !lost && XSupportsLocale()) {
      XSetLocaleModifiers("");
      im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    imTried = true;
    return im;
  }

  void key(HWND hwnd, XKeyEvent& k) {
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
    XIC ic = icOf(hwnd, true);
    if (ic) {
      Status st;
      int n = Xutf8LookupString(ic, &k, buf, sizeof buf, &sym, &st);
      if ((st == XLookupChars || st == XLookupBoth) && n > 0) utf8.assign(buf, n);
    } else {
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

  void penEvent(XIDeviceEvent* e, int type) {
    if (type != XI_Motion && type != XI_ButtonPress && type != XI_ButtonRelease) return;
    pens.Event(e->sourceid, *e, type);
  }

  void penProperty(XIPropertyEvent* e) {
    if (e->property != serialIds || !pens.IsPen(e->deviceid)) return;
    std::vector<long> values;
    if (e->what != XIPropertyDeleted) {
      Atom type;
      int format;
      unsigned long count = 0, after;
      unsigned char* data = nullptr;
      if (XIGetProperty(dpy, e->deviceid, serialIds, 0, 16, False, AnyPropertyType, &type, &format, &count, &after,
                        &data) == Success &&
          data && format == 32)
        for (unsigned long i = 0; i < count; ++i) values.push_back(((int32_t*)data)[i]);
      if (data) XFree(data);
    }
    pens.SerialIds(e->deviceid, values);
  }

  // Reads the device list again (at start and when devices come and go).
  void findPens() {
    int n = 0;
    XIDeviceInfo* info = XIQueryDevice(dpy, XIAllDevices, &n);
    std::vector<PkXiDevice> devices;
    for (int i = 0; i < n; ++i) {
      if (info[i].use != XISlavePointer || !info[i].enabled) continue;
      PkXiDevice d;
      d.id = info[i].deviceid;
      d.name = info[i].name ? info[i].name : "";
      for (int c = 0; c < info[i].num_classes; ++c) {
        if (info[i].classes[c]->type != XIValuatorClass) continue;
        auto* vc = (XIValuatorClassInfo*)info[i].classes[c];
        char* label = vc->label ? XGetAtomName(dpy, vc->label) : nullptr;
        d.valuators.push_back({label ? label : "", vc->number, vc->min, vc->max});
        if (label) XFree(label);
      }
      devices.push_back(d);
    }
    if (info) XIFreeDeviceInfo(info);
    std::vector<int> ids = pens.Update(devices);
    // Pen events are taken from the pen devices themselves, so the pointer's
    // core events (the mouse messages) are left as they are.
    for (int id : ids) {
      unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(mask, XI_Motion);
      XISetMask(mask, XI_ButtonPress);
      XISetMask(mask, XI_ButtonRelease);
      XISetMask(mask, XI_PropertyEvent);
      XIEventMask em{id, (int)sizeof mask, mask};
      XISelectEvents(dpy, root, &em, 1);
    }
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_HierarchyChanged);
    XIEventMask em{XIAllDevices, (int)sizeof mask, mask};
    XISelectEvents(dpy, root, &em, 1);
    XFlush(dpy);
  }

  void onLost() {
    if (lost.exchange(true)) return;
    shmLink->lost = true;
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
                         "XdndSelection", "XdndTypeList", "XdndActionCopy", "text/uri-list", "PK_XDND"};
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
  m.serialIds = m.atom(PkXiPens::kSerialProperty);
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
  if (m.xiOpcode >= 0) m.findPens();
  PkWintabDriver::Install();
  opener.join();
  m.pdpy = painting ? painting : dpy;
  m.shmLink->dpy = m.pdpy;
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
    std::lock_guard<std::mutex> g(m->shmLink->lock);
    m->shmLink->dpy = nullptr;
  }
  if (!m->lost) {
    for (auto& [h, w] : m->wins) {
      m->freeImage(w);
      if (w.ic) XDestroyIC(w.ic);
      XDestroyWindow(m->dpy, w.xw);
    }
    if (m->im) XCloseIM(m->im);
    if (m->cursor) XFreeCursor(m->dpy, m->cursor);
    m->clipboard.reset();
    m->dnd.reset();
    XDestroyWindow(m->dpy, m->helper);
    if (m->pdpy != m->dpy) XCloseDisplay(m->pdpy);
    XCloseDisplay(m->dpy);
  } else {
    for (auto& [h, w] : m->wins) m->freeImage(w);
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
  // The display lock keeps another thread's request from taking the serial in between.
  XLockDisplay(m->dpy);
  w.configureSerial = NextRequest(m->dpy);
  XMoveResizeWindow(m->dpy, w.xw, r.left, r.top, width, height);
  XUnlockDisplay(m->dpy);
  if (sized) m->freeImage(w);  // made again at the new size if a put needs it
  g.unlock();
  if (m->addDamage(hwnd, RECT{0, 0, width, height})) m->flushDamage();
}

void PkX11Display::WindowDestroyed(HWND hwnd) {
  std::unique_lock<std::mutex> g(m->mapLock);
  auto it = m->wins.find(hwnd);
  if (it == m->wins.end()) return;
  XWin w = it->second;
  m->wins.erase(it);
  {
    std::lock_guard<std::mutex> d(m->damageLock);
    m->damage.erase(hwnd);
  }
  m->byX.erase(w.xw);
  g.unlock();
  m->freeImage(w);  // local memory; nothing is sent once the connection is lost
  m->dropTitle(w.xw);
  if (m->lost) return;
  if (w.ic) XDestroyIC(w.ic);
  XDestroyWindow(m->dpy, w.xw);
  XFlush(m->dpy);
}

std::shared_ptr<void> PkX11Display::SurfaceMemory(HWND, int width, int height) {
  return m->makeSurfaceSegment(width, height);
}

void PkX11Display::SurfaceChanged(HWND hwnd, const RECT& screenRect) {
  if (m->lost) return;
  std::unique_lock<std::mutex> g(m->mapLock);
  auto it = m->wins.find(hwnd);
  if (it == m->wins.end()) return;
  RECT r = screenRect;
  OffsetRect(&r, -it->second.rect.left, -it->second.rect.top);
  g.unlock();
  if (m->addDamage(hwnd, r)) m->flushDamage();
}

void PkX11Display::FlushSurfaces() {
  if (!m->lost) m->flushDamage();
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
