#include "PkX11Surfaces.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace {

// madvise's request to make a mapping's pages present and writable (Linux 5.14).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

}  // namespace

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

PkX11Surfaces::PkX11Surfaces(PkX11Link& link) : m_link(link), m_shmLink(std::make_shared<ShmLink>()) {}

PkX11Surfaces::~PkX11Surfaces() = default;

void PkX11Surfaces::Connected() { m_shmLink->dpy = m_link.pdpy; }

void PkX11Surfaces::MarkLost() { m_shmLink->lost = true; }

void PkX11Surfaces::Disconnect() {
  std::lock_guard<std::mutex> g(m_shmLink->lock);
  m_shmLink->dpy = nullptr;
}

void PkX11Surfaces::FreeImage(XWin& w) {
  if (!w.image) return;
  if (!m_link.lost) XShmDetach(m_link.pdpy, w.shm.get());
  if (w.shm->shmaddr) shmdt(w.shm->shmaddr);
  w.image->data = nullptr;
  XDestroyImage(w.image);
  w.image = nullptr;
  w.shm.reset();
}

void PkX11Surfaces::MakeImage(XWin& w, int width, int height) {
  FreeImage(w);
  if (!m_link.shm || width <= 0 || height <= 0) return;
  Display* pdpy = m_link.pdpy;
  auto info = std::make_shared<XShmSegmentInfo>();
  XImage* img = XShmCreateImage(pdpy, m_link.visual, m_link.depth, ZPixmap, nullptr, info.get(), width, height);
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

std::shared_ptr<void> PkX11Surfaces::MakeSegment(int width, int height) {
  Display* pdpy = m_link.pdpy;
  Visual* visual = m_link.visual;
  const int depth = m_link.depth;
  if (m_link.lost || !m_link.shm || width <= 0 || height <= 0) return nullptr;
  if (depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;
  auto seg = std::make_shared<SurfaceSegment>();
  seg->link = m_shmLink;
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
    std::lock_guard<std::mutex> g(m_segmentLock);
    for (auto it = m_segments.begin(); it != m_segments.end();)
      it = it->second.expired() ? m_segments.erase(it) : std::next(it);
    m_segments[addr] = seg;
  }
  return std::shared_ptr<void>(seg, addr);
}

std::shared_ptr<SurfaceSegment> PkX11Surfaces::SegmentOf(const void* bits) {
  std::lock_guard<std::mutex> g(m_segmentLock);
  auto it = m_segments.find(bits);
  return it == m_segments.end() ? nullptr : it->second.lock();
}

bool PkX11Surfaces::AddDamage(HWND hwnd, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  std::lock_guard<std::mutex> g(m_damageLock);
  const auto now = std::chrono::steady_clock::now();
  if (m_damage.empty()) m_damageSince = now;
  auto [it, fresh] = m_damage.try_emplace(hwnd, r);
  if (!fresh) UnionRect(&it->second, &it->second, &r);
  return now - m_damageSince >= kDamageDelay;
}

int PkX11Surfaces::DamageDueIn() {
  std::lock_guard<std::mutex> g(m_damageLock);
  if (m_damage.empty()) return -1;
  const auto left = kDamageDelay - (std::chrono::steady_clock::now() - m_damageSince);
  return std::max<int>(0, (int)std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void PkX11Surfaces::FlushDamage() {
  std::map<HWND, RECT> todo;
  {
    std::lock_guard<std::mutex> g(m_damageLock);
    todo.swap(m_damage);
  }
  for (auto& [hwnd, r] : todo) {
    std::unique_lock<std::mutex> g(m_link.mapLock);
    auto it = m_link.wins.find(hwnd);
    if (it == m_link.wins.end()) continue;
    XWin w = it->second;
    g.unlock();
    Present(w, r);
  }
}

void PkX11Surfaces::Forget(HWND hwnd) {
  std::lock_guard<std::mutex> d(m_damageLock);
  m_damage.erase(hwnd);
}

void PkX11Surfaces::Present(XWin& w, RECT r) {
  if (m_link.lost) return;
  Display* pdpy = m_link.pdpy;
  // Requests on the event connection (a window just made, mapped or
  // resized) go out before the pixels that refer to them. When none was made
  // since the last put, nothing is sent: a flush would still read that
  // connection's events (a system call each put), which are the event
  // thread's to read. The count is kept under the connection's lock.
  if (pdpy != m_link.dpy) {
    XLockDisplay(m_link.dpy);
    const unsigned long next = NextRequest(m_link.dpy);
    if (next != m_eventRequestsSent) {
      XFlush(m_link.dpy);
      m_eventRequestsSent = next;
    }
    XUnlockDisplay(m_link.dpy);
  }
  PkSurfaceBits bits;
  if (!pkGetWindowSurface(w.hwnd, &bits)) return;
  RECT all{0, 0, bits.width, bits.height};
  if (!IntersectRect(&r, &r, &all)) return;
  int rw = r.right - r.left, rh = r.bottom - r.top;
  const char* src = (const char*)bits.bits;
  std::shared_ptr<SurfaceSegment> direct = SegmentOf(bits.bits);
  const bool isDirect = direct && direct->image->width == bits.width && direct->image->height == bits.height &&
                        direct->image->bytes_per_line == bits.stride;
  if (!isDirect && m_link.shm && (!w.image || w.image->width != bits.width || w.image->height != bits.height)) {
    // A surface the window system allocated itself: a segment of the
    // window's own to copy it through, made on the first put that needs it.
    std::lock_guard<std::mutex> g(m_link.mapLock);
    auto it = m_link.wins.find(w.hwnd);
    if (it != m_link.wins.end()) {
      MakeImage(it->second, bits.width, bits.height);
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
    XImage* img =
        XCreateImage(pdpy, m_link.visual, m_link.depth, ZPixmap, 0, (char*)src, bits.width, bits.height, 32, bits.stride);
    if (!img) return;
    XPutImage(pdpy, w.xw, DefaultGC(pdpy, DefaultScreen(pdpy)), img, r.left, r.top, r.left, r.top, rw, rh);
    img->data = nullptr;
    XDestroyImage(img);
  }
  // The segment is reused for the next update: wait until the server has read it.
  XSync(pdpy, False);
}
