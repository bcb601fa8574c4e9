// Pen to pixels on the screen, end to end, under a private Xvfb (wall time): a synthetic
// pointer event (XTest: a button press and motions, as a device sends them) goes to the X
// server; the program's page window takes it through the display's event path and the
// digitizer, the pen tool draws the segment into an 8-bit layer, the view converts it, the
// display puts the damaged rectangle and syncs. The time is from the event sent to the first
// moment the ink of the stroke's row is read back from the server further on than before the
// event (the probe reads the row every 50 us from a connection of its own). The program's pen
// draws the average of its last six samples, so its ink follows the pointer some pixels
// behind; the figure is the delay of the screen's answer, not of the ink reaching the pointer.
// Beside pk_bench_xidab (bench/pen/XiDab.c): a minimal XInput2 program that stamps a round dab
// of the same size into an 8-bit buffer and puts the damaged rectangle with MIT-SHM on each
// motion event. Both windows show 100 %, are of the same size and get the same events: each
// stroke is a press, two untimed motions and 20 timed motions 12 pixels apart on a row no
// stroke has touched; its figure is the median delay of its 20 motions. Before the timing each
// side draws one stroke, whose pixels on the screen are checked: the row under the stroke
// inked from its first motion to its last, the ink as thick as the reference's to two pixels,
// and white above and below. PK_BENCH_PEN_SHOT names a PPM file that takes the screen after
// that check.
#include <benchmark/benchmark.h>

#ifdef PK_BENCH_PEN_PIXELS

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/PkXvfb.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKBrushGeneralParam.h"
#include "PKBrushParam.h"
#include "PKBrushTool.h"
#include "PKDigiManager.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageWindowHost.h"
#include "PKServices.h"
#include "PKServicesWiring.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKWPageWindow.h"
#include "kxwWindowState.h"
#include "win32/windows.h"
#include "x11/PkX11Display.h"

extern char** environ;

using namespace PKTOOL;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRadius = 6;       // the dab: 12 pixels across at 100 %
constexpr int kStep = 12;        // pixels between two motions (the reference's dabs touch)
constexpr int kMotions = 20;     // timed motions a stroke
constexpr int kLeadIn = 2;       // untimed motions before them
constexpr int kRowPitch = 20;    // rows of strokes
constexpr int kViewW = 800, kViewH = 560;

// The server, the probe's connection (which also sends the events) and the two sides.
struct Screen {
  PkXvfb xvfb;
  Display* probe = nullptr;
  Screen() {
    if (!xvfb.Started()) return;
    probe = XOpenDisplay(xvfb.Display().c_str());
    int ev, err, major, minor;
    if (probe && !XTestQueryExtension(probe, &ev, &err, &major, &minor)) {
      XCloseDisplay(probe);
      probe = nullptr;
    }
  }
};

Screen& screen() {
  static Screen* s = new Screen;  // one server for the run; it ends with the process
  return *s;
}

// The rightmost dark pixel of the screen row y between x0 and x1, or x0 - 1.
int InkFront(int x0, int x1, int y) {
  Display* d = screen().probe;
  XImage* img = XGetImage(d, DefaultRootWindow(d), x0, y, unsigned(x1 - x0), 1, AllPlanes, ZPixmap);
  if (!img) return x0 - 1;
  int front = x0 - 1;
  for (int x = x1 - x0 - 1; x >= 0 && front < x0; --x)
    if ((XGetPixel(img, x, 0) & 0xFF) < 128) front = x0 + x;
  XDestroyImage(img);
  return front;
}

// Waits until the ink front of row y passes `front`; the seconds since t0, or -1 after 500 ms.
double WaitFront(int x0, int x1, int y, int front, Clock::time_point t0) {
  for (;;) {
    const int f = InkFront(x0, x1, y);
    const auto now = Clock::now();
    if (f > front) return std::chrono::duration<double>(now - t0).count();
    if (now - t0 > std::chrono::milliseconds(500)) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// One side: where its view lies on the screen and the rows its strokes have used.
struct Side {
  int left = 0, top = 0;  // the view's top-left pixel on the screen
  int nextRow = 0;
  bool Ready() const { return left > 0 || top > 0; }
  // The screen row of the next stroke and the x of its first event; false when all are used.
  bool NextStroke(int* x, int* y) {
    const int rows = (kViewH - 2 * kRowPitch) / kRowPitch;
    if (nextRow >= 2 * rows) return false;
    const int column = nextRow / rows, row = nextRow % rows;
    ++nextRow;
    *x = left + 24 + column * (kViewW / 2);
    *y = top + kRowPitch + row * kRowPitch;
    return true;
  }
};

// Sends one stroke to the screen at (x, y) and measures each motion's delay; the median, or -1.
double Stroke(int x, int y, std::vector<double>* delays) {
  Display* d = screen().probe;
  XTestFakeMotionEvent(d, -1, x - kStep, y, 0);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  // The press and the first two motions are not timed: the program's pen takes the stroke's
  // first sample as a thin start and draws its first segment at the second.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int i = 1; i <= kLeadIn; ++i) {
    XTestFakeMotionEvent(d, -1, x + i * kStep, y, 0);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  const int x1 = x + (kLeadIn + kMotions) * kStep + 2 * kRadius;
  std::vector<double> out;
  // A pause of 0 to 10 ms before each motion (the same sequence for both sides), so that the
  // events do not fall in step with a side's own timers.
  uint32_t seed = 12345u;
  for (int i = kLeadIn + 1; i <= kLeadIn + kMotions; ++i) {
    seed = seed * 1664525u + 1013904223u;
    std::this_thread::sleep_for(std::chrono::microseconds((seed >> 8) % 10000));
    const int at = x + i * kStep;
    const int front = InkFront(x, x1, y);
    const auto t0 = Clock::now();
    XTestFakeMotionEvent(d, -1, at, y, 0);
    XFlush(d);
    const double s = WaitFront(x, x1, y, front, t0);
    if (s < 0) break;
    out.push_back(s);
  }
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (delays) *delays = out;
  if (out.size() != size_t(kMotions)) return -1;
  std::sort(out.begin(), out.end());
  return out[out.size() / 2];
}

// The stroke's ink on the screen: the number of dark pixels across it at its middle, or -1 when
// the row along it is not inked from the first event to the last or its surroundings are not white.
int InkAcross(int x, int y) {
  Display* d = screen().probe;
  const int w = (kLeadIn + kMotions) * kStep + 2 * kRadius + 8, h = 4 * kRadius;
  XImage* img = XGetImage(d, DefaultRootWindow(d), x - kRadius - 4, y - h / 2, w, h, AllPlanes, ZPixmap);
  if (!img) return -1;
  auto dark = [&](int sx, int sy) { return (XGetPixel(img, sx - (x - kRadius - 4), sy - (y - h / 2)) & 0xFF) < 128; };
  bool ok = true;
  for (int sx = x + kStep; sx <= x + (kLeadIn + kMotions) * kStep; ++sx) ok = ok && dark(sx, y);
  for (int sx = x - kRadius - 4; sx < x - kRadius - 4 + w; ++sx) ok = ok && !dark(sx, y - h / 2) && !dark(sx, y + h / 2 - 1);
  int across = 0;
  const int mid = x + (kLeadIn + kMotions) * kStep / 2;
  for (int sy = y - h / 2; sy < y + h / 2; ++sy) across += dark(mid, sy);
  XDestroyImage(img);
  return ok ? across : -1;
}

// ---- the reference: pk_bench_xidab ----------------------------------------------------------

struct Reference {
  Side side;
  pid_t pid = -1;
  Reference() {
    Screen& s = screen();
    if (!s.probe) return;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = 0;
    const std::string program = (std::filesystem::path(self).parent_path() / "pk_bench_xidab").string();
    side.left = 1000, side.top = 100;
    std::vector<std::string> args = {program, std::to_string(side.left), std::to_string(side.top),
                                     std::to_string(kViewW), std::to_string(kViewH), std::to_string(kRadius)};
    std::vector<std::string> env = {"DISPLAY=" + s.xvfb.Display()};
    for (char** e = environ; *e; ++e)
      if (strncmp(*e, "DISPLAY=", 8)) env.push_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char line[16] = {};
    if (pid > 0 && read(out[0], line, 5) != 5) pid = -1;
    close(out[0]);
    if (std::string(line) != "ready") side = Side{};
  }
  ~Reference() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

Reference& reference() {
  static Reference* r = new Reference;
  return *r;
}

// ---- the program: a page window of this process on the same server --------------------------

// The page window host of the program as far as the pen needs it: the digitizer attached to the
// active page window.
struct PenHost : PKPageWindowHost {
  PKDigiManager digi;
  void AttachDigitizer(HWND w) override { digi.Attach(w); }
  void EnableDigitizer(int on) override { digi.Enable(on); }
  void SetDigitizingMode(int mode) override { digi.DigitizingMode(mode); }
};

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProcA(h, kxwGetClientWnd(), m, w, l); }

struct Program {
  Side side;
  std::unique_ptr<PkX11Display> display;
  PenHost host;
  std::unique_ptr<PKServicesScope> scope;
  PKWPageWindow* window = nullptr;
  std::string folder;
  std::string error;
  std::unique_ptr<PKBrushParam> param;
  HWND frame = nullptr;

  // The program's message loop until done (whoever sets done posts a message to wake it).
  void Pump(const std::atomic<bool>& done) {
    MSG m;
    while (!done.load() && GetMessageA(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Sets done and wakes the loop.
  void Finish(std::atomic<bool>& done) {
    done = true;
    PostMessageA(frame, WM_NULL, 0, 0);
  }
  void PumpFor(int ms) {
    std::atomic<bool> done{false};
    std::thread t([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      Finish(done);
    });
    Pump(done);
    t.join();
  }

  Program() { error = Start(); }

  // Opens the page in a window of its own frame on the server; what failed, or "".
  std::string Start() {
    Screen& s = screen();
    if (!s.probe) return "no Xvfb";
    display = PkX11Display::Open(s.xvfb.Display().c_str());
    if (!display) return "no display";
    pkSetDisplay(display.get());
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    pkWireServices();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& sv) {
      pkWireTools(sv);
      sv.pageWindow = &host;
    }));
    host.digi.Open(1, 0);
    // An 8-bit page of 2000 x 1500 pixels at 600 dpi, white.
    char tmpl[] = "/tmp/pk-penpixelsXXXXXX";
    if (!mkdtemp(tmpl)) return "no folder";
    folder = tmpl;
    const std::string path = folder + "/page.qpg";
    {
      PKPageDocument doc;
      doc.SetNoThumbnail(1);
      *doc.GetPageInfo() = PKPageInfo(600, 2000, 1500);
      doc.GetLayers().InsertLayer(
          doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
      PKLayer* l = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
      dynamic_cast<PKBitmapLayer*>(l)->CreateImage(2000, 1500, 8, 600, "ink");
      doc.GetLayers().InsertLayer(l, 1, -1);
      KxFilePath file(path.c_str());
      if (doc.OnSaveDocument(&file) != 1) return "the page was not saved";
    }
    WNDCLASSEXA wc{sizeof wc};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PKPenBenchFrame";
    RegisterClassExA(&wc);
    frame = CreateWindowExA(0, "PKPenBenchFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 960, 800,
                                 nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    RECT fc;
    GetClientRect(frame, &fc);
    HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, fc.right, fc.bottom, frame,
                                  (HMENU)1, nullptr, &ccs);
    kxwSetMainWnd(frame, client);
    window = NewPageWindow();
    if (window->OpenDocument(KxFilePath(path.c_str())) != 1) return "the page did not open";
    PKPageEditView& view = window->view;
    // The window is sized until its view is kViewW x kViewH.
    int ww = kViewW + 60, wh = kViewH + 80;
    for (int attempt = 0; attempt < 3; ++attempt) {
      MoveWindow(window->GetHandle(), 0, 0, ww, wh, TRUE);
      PumpFor(200);
      const KxRect vr = view.GetViewRect(1);
      if (vr.Width() == kViewW && vr.Height() == kViewH) break;
      ww += kViewW - vr.Width();
      wh += kViewH - vr.Height();
    }
    const KxRect vr = view.GetViewRect(1);
    if (vr.Width() != kViewW || vr.Height() != kViewH) return "the view has another size";
    view.SetZoom(1.0, nullptr, 1);
    // The pen: 12 pixels, no correction, no tapers; the ink layer the current one.
    PKToolManager* manager = pkGetToolManager();
    PKTool* pen = manager ? manager->CreateTool(kToolKindPen) : nullptr;
    auto* brush = dynamic_cast<PKBrushTool*>(pen);
    if (!brush) return "no pen tool";
    // A record of its own, as the pen's settings start (the curves at their defaults).
    param = std::make_unique<PKBrushParam>(kToolKindPen);
    brush->SetParam(param.get());
    param->general.brushSize = KxLength(2.0 * kRadius, KxLength::kUnitPixel, 600.0);
    param->general.correctionOn = 0;
    param->general.taperInOn = param->general.taperOutOn = 0;
    manager->SelectTool(pen);
    manager->SetViewOfAllTools(&view);
    PKLayerArray& layers = view.viewLayers;
    for (int i = 1; i < layers.GetCount(); ++i) {
      if (layers.GetLayer(i)->GetName() == "ink") layers.SetCurrentLayer(i, 1, 0), layers.GetLayer(i)->SetSelected(1);
    }
    host.AttachDigitizer(window->GetHandle());
    host.EnableDigitizer(1);
    host.SetDigitizingMode(1);
    PumpFor(300);
    for (int i = 0; i < 100 && (view.dirtyList.GetCount() > 0 || view.wholeRedrawPending); ++i) PumpFor(10);
    POINT topLeft{vr.left, vr.top};
    ClientToScreen(window->GetHandle(), &topLeft);
    side.left = topLeft.x, side.top = topLeft.y;
    return "";
  }
};

Program& program() {
  static Program* p = new Program;
  return *p;
}

// A stroke on one side, the program's messages dispatched while the probe's thread sends it.
double RunStroke(bool ours, int x, int y, std::vector<double>* delays) {
  if (!ours) return Stroke(x, y, delays);
  std::atomic<bool> done{false};
  double median = -1;
  std::thread driver([&] {
    median = Stroke(x, y, delays);
    program().Finish(done);
  });
  program().Pump(done);
  driver.join();
  return median;
}

// Once per process: one stroke on each side, its pixels on the screen checked.
// With PK_BENCH_PEN_REF_ONLY set, the reference alone is checked (its stroke inked end to end)
// and timed, while the program side does not draw.
bool StrokesMatch() {
  static const bool same = [] {
    if (std::getenv("PK_BENCH_PEN_REF_ONLY")) {
      Side& b = reference().side;
      int bx, by;
      std::vector<double> db;
      if (!b.Ready() || !b.NextStroke(&bx, &by)) return false;
      RunStroke(false, bx, by, &db);
      return db.size() == size_t(kMotions) && InkAcross(bx, by) > 0;
    }
    Side& a = program().side;
    Side& b = reference().side;
    int ax, ay, bx, by;
    if (!a.Ready() || !b.Ready() || !a.NextStroke(&ax, &ay) || !b.NextStroke(&bx, &by)) return false;
    std::vector<double> da, db;
    RunStroke(true, ax, ay, &da);
    RunStroke(false, bx, by, &db);
    const int inkA = InkAcross(ax, ay), inkB = InkAcross(bx, by);
    std::fprintf(stderr, "PenToPixels: ink %d pixels across (%zu motions shown), reference %d (%zu)\n", inkA,
                 da.size(), inkB, db.size());
    if (const char* shot = std::getenv("PK_BENCH_PEN_SHOT")) {
      // The screen as a PPM file, to look at when the check fails.
      Display* d = screen().probe;
      XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, 1920, 1080, AllPlanes, ZPixmap);
      if (FILE* f = img ? std::fopen(shot, "wb") : nullptr) {
        std::fprintf(f, "P6 1920 1080 255\n");
        for (int y = 0; y < 1080; ++y)
          for (int x = 0; x < 1920; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
            std::fwrite(rgb, 1, 3, f);
          }
        std::fclose(f);
      }
      if (img) XDestroyImage(img);
    }
    return da.size() == size_t(kMotions) && db.size() == size_t(kMotions) && inkA > 0 && inkB > 0 &&
           std::abs(inkA - inkB) <= 2;
  }();
  return same;
}

void PenToPixels(benchmark::State& state, bool ours) {
  if (ours && !program().error.empty()) return state.SkipWithError(program().error.c_str());
  if (!StrokesMatch()) return state.SkipWithError("the strokes on the screen differ (or a side did not start)");
  Side& side = ours ? program().side : reference().side;
  for (auto _ : state) {
    int x, y;
    if (!side.NextStroke(&x, &y)) return state.SkipWithError("no untouched row is left");
    const double median = RunStroke(ours, x, y, nullptr);
    if (median < 0) return state.SkipWithError("a motion's dab did not reach the screen");
    state.SetIterationTime(median);
  }
}
void PenToPixels(benchmark::State& state) { PenToPixels(state, true); }
void PenToPixels_Ref(benchmark::State& state) { PenToPixels(state, false); }
BENCHMARK(PenToPixels)->Iterations(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PenToPixels_Ref)->Iterations(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
