// The X11 display under a private Xvfb (wall time: the server does the work in its own
// process): showing a 256 x 256 damaged rectangle
// of a 1920 x 1080 window, beside XShmPutImage of that rectangle alone; and
// the time from a pen event to the page window's pen packet at 200 packets/s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/support/PkXvfb.h"
#include "PKDigiManager.h"
#include "win32/windows.h"
#include "wintab/PkWintabDriver.h"
#include "x11/PkX11Display.h"
#include "x11/PkXiPenDecoder.h"

namespace {

struct Server {
  PkXvfb xvfb;
  std::unique_ptr<PkX11Display> display;
  HWND window = nullptr;
  Server() {
    if (!xvfb.Started()) return;
    display = PkX11Display::Open(xvfb.Display().c_str());
    if (!display) return;
    pkSetDisplay(display.get());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchWindow";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "BenchWindow", "bench", WS_POPUP | WS_CAPTION, 0, 0, 1920, 1080, nullptr, nullptr,
                             nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
  }
};

Server& server() {
  static Server* s = new Server;  // one server for the run; its Xvfb ends with the process
  return *s;
}

const RECT kDamage{800, 400, 1056, 656};

// The damaged rectangle announced and put: the display puts what was damaged and waits until
// the server has read it (the window's segment is reused by the next put).
void Update(Server& s) {
  s.display->SurfaceChanged(s.window, kDamage);
  pkLockWindows(TRUE);
  s.display->FlushSurfaces();
  pkLockWindows(FALSE);
}

// Once per process: a rectangle painted into the window's surface and announced as damaged
// reaches the screen (read back from the server).
bool DamageShows(Server& s) {
  static const bool shown = [&] {
    HDC dc = GetWindowDC(s.window);
    HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
    FillRect(dc, &kDamage, brush);
    DeleteObject(brush);
    ReleaseDC(s.window, dc);
    Update(s);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!s.display->ReadBack(s.window, &pixels, &w, &h) || w < kDamage.right || h < kDamage.bottom) return false;
    for (int y = kDamage.top; y < kDamage.bottom; ++y)
      for (int x = kDamage.left; x < kDamage.right; ++x)
        if (pixels[size_t(y) * w + x] != 0x204060u) return false;
    return true;
  }();
  return shown;
}

// The damaged rectangle put on the screen and the server synced, as the reference does.
void X11DamagedRect(benchmark::State& state) {
  Server& s = server();
  if (!s.display) return state.SkipWithError("no Xvfb");
  if (!DamageShows(s)) return state.SkipWithError("the painted rectangle did not reach the screen");
  for (auto _ : state) Update(s);
}
BENCHMARK(X11DamagedRect)->UseRealTime();

// The reference: a shared-memory image of the rectangle alone, put and synced.
void X11DamagedRect_Ref(benchmark::State& state) {
  Server& s = server();
  if (!s.display) return state.SkipWithError("no Xvfb");
  Display* dpy = XOpenDisplay(s.xvfb.Display().c_str());
  XShmSegmentInfo shm{};
  XImage* img = XShmCreateImage(dpy, DefaultVisual(dpy, 0), 24, ZPixmap, nullptr, &shm, 256, 256);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * 256, IPC_CREAT | 0600);
  shm.shmaddr = img->data = (char*)shmat(shm.shmid, nullptr, 0);
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  memset(img->data, 0x80, (size_t)img->bytes_per_line * 256);
  Window xw = s.display->XWindowOf(s.window);
  GC gc = DefaultGC(dpy, 0);
  // The rectangle reaches the screen: its grey read back from the server.
  XShmPutImage(dpy, xw, gc, img, 0, 0, kDamage.left, kDamage.top, 256, 256, False);
  XImage* back = XGetImage(dpy, xw, kDamage.left, kDamage.top, 256, 256, AllPlanes, ZPixmap);
  const bool shown = back && (XGetPixel(back, 0, 0) & 0xFFFFFF) == 0x808080 && (XGetPixel(back, 255, 255) & 0xFFFFFF) == 0x808080;
  if (back) XDestroyImage(back);
  if (!shown) state.SkipWithError("the put rectangle did not reach the screen");
  for (auto _ : state) {
    if (!shown) break;
    XShmPutImage(dpy, xw, gc, img, 0, 0, kDamage.left, kDamage.top, 256, 256, False);
    XSync(dpy, False);
  }
  XShmDetach(dpy, &shm);
  shmdt(shm.shmaddr);
  img->data = nullptr;
  XDestroyImage(img);
  XCloseDisplay(dpy);
}
BENCHMARK(X11DamagedRect_Ref)->UseRealTime();

// Pen latency: a feeder thread decodes pen events (as the display's event thread
// does) at 200 a second; the page window's procedure notes when each packet
// arrives. The median of those delays is reported as "median_us".
std::atomic<int64_t> g_sent[4096];
std::vector<double> g_delays;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

LRESULT CALLBACK PenPage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == PKWM_PENPACKETS) {
    auto* p = reinterpret_cast<const PKPenPacket*>(wp);
    int64_t t = nowNs();
    for (int i = 0; i < (int)lp; ++i) g_delays.push_back((t - g_sent[p[i].x & 4095].load()) / 1000.0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void PenEventToPacket(benchmark::State& state) {
  Server& s = server();
  if (!s.display) return state.SkipWithError("no Xvfb");
  PkXiDevice dev{99, "Bench Pen stylus", {{"Abs Pressure", 2, 0, 65535}, {"Abs Tilt X", 3, -64, 63}, {"Abs Tilt Y", 4, -64, 63}}};
  PkXiPenDecoder decoder(dev);
  PkWintabDriver::Instance().AttachTablet(decoder.Info());
  WNDCLASSA wc{};
  wc.lpfnWndProc = PenPage;
  wc.lpszClassName = "BenchPenPage";
  RegisterClassA(&wc);
  HWND page = CreateWindowExA(0, "BenchPenPage", "", WS_POPUP, 0, 0, 4096, 100, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(page, SW_SHOW);
  PKDigiManager manager;
  manager.Open(1, 0);
  manager.Attach(page);
  manager.Enable(1);
  manager.DigitizingMode(1);
  for (auto _ : state) {
    g_delays.clear();
    SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    std::atomic<bool> done{false};
    std::thread feeder([&] {
      auto next = std::chrono::steady_clock::now();
      for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(5);
        g_sent[i].store(nowNs());
        PkWintabDriver::Instance().Inject(decoder.Decode(i, 10, {0, 0, 30000, 5, 5}, 1));
      }
      done = true;
    });
    MSG m;
    while (!done || g_delays.size() < 200) {
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      else if (done) break;
      else std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    feeder.join();
    SendMessageA(page, WM_LBUTTONUP, 0, 0);
    std::sort(g_delays.begin(), g_delays.end());
    state.counters["median_us"] = g_delays.empty() ? -1 : g_delays[g_delays.size() / 2];
    state.counters["packets"] = (double)g_delays.size();
  }
  manager.Close();
  DestroyWindow(page);
}
BENCHMARK(PenEventToPacket)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
