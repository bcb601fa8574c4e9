// The page view's redraw of the B4 page (BenchPage.h) into a 1600 x 1200 display bitmap, from
// the layers to the display: the renderer composites the cache blocks under the view at the
// render zoom and the view converts them with its zoom and rotation. Beside pixman compositing
// the same layers (as a1 and a8 masks under black ink, bottom first): at the fit zoom's
// reduction transformed to the view in the same pass with nearest sampling; at 100 % rotated
// 30 degrees composited once into a page image of the rectangle under the view, then put into
// the view by one bilinear transform, as the renderer and the view do. pixman takes a tone layer (2-bit: black, white or clear) as an
// a8r8g8b8 picture, so that its white covers what lies below, as it does in ours.
//
// ViewScroll64: a scroll of 64 pixels at 100 % keeps the display and converts only the
// uncovered strip; its reference is the full repaint of the view. The counter "pixels" is the
// number of display pixels each writes. Before the timing, the scrolled display is checked
// once against the full repaint of the moved view, byte for byte.
//
// ViewPanNew64: the same scroll into a strip no pass has rendered (the cache marked empty before
// each step), beside pixman compositing the layers for that strip alone into the kept display.
// ViewFirst: the first 100 % view of the page in a fresh process (pk_bench started again for
// each view, the page made before the clock starts), beside pixman compositing the same layers
// for the same view rectangle in a fresh process.
#include <benchmark/benchmark.h>

#ifdef PK_BENCH_VIEW

#include <pixman.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

#include "BenchPage.h"
#include "BenchPixmanPage.h"
#include "KxVOffscreenCache.h"
#include "PKBitmap.h"
#include "PKPageView.h"
#include "PKRender.h"
#include "PKServices.h"
#include "PKViewHost.h"

extern char** environ;

using namespace PKTOOL;
using namespace benchpage;

namespace {

constexpr int kViewW = 1600, kViewH = 1200;
constexpr double kDegToRad = 0.017453292519943295;
// The fit zoom of the page's height in the view (1200 / 8598 of 4096) and its render zoom.
constexpr int kFitZoom = 571;

// The view's transform set as the view sets it: the rotated, zoomed page's box at canvas 0.
void SetTransform(PKPageView& v, int zoom, int angle) {
  v.zoom = zoom;
  v.renderZoom = PKPageView::GetRenderZoom(zoom);
  v.angle = angle;
  v.transformed = angle != 0;
  v.cosA = int(std::lround(std::cos(angle * kDegToRad) * 4096));
  v.sinA = int(std::lround(std::sin(angle * kDegToRad) * 4096));
  v.matA = v.cosA, v.matC = v.sinA, v.matB = -v.sinA, v.matD = v.cosA;
  const int64_t W = int64_t(zoom) * kW / 4096, H = int64_t(zoom) * kH / 4096;
  const int64_t cx[4] = {0, W, W, 0}, cy[4] = {0, 0, H, H};
  int64_t left = INT64_MAX, top = INT64_MAX;
  for (int i = 0; i < 4; ++i) {
    left = std::min(left, (v.matA * cx[i] + v.matB * cy[i]) >> 12);
    top = std::min(top, (v.matC * cx[i] + v.matD * cy[i]) >> 12);
  }
  v.origin = KxPoint(0, 0);
  v.offE = -left * 4096;
  v.offF = -top * 4096;
  v.offG = left * v.matA + top * v.matC;
  v.offH = left * v.matB + top * v.matD;
}

// The page quality the cases convert with: the nearest sample at the fit zoom's reduction
// (the program's factory setting), the four-sample filter at the rotation (as bilinear).
struct QualityHost : PKViewHost {
  int quality = 1;
  int GetPageQualityType() const override { return quality; }
};

QualityHost& Host() {
  static QualityHost host;
  if (pkServices().viewHost != &host) pkInstallServices(pkServicesChanged([](PKServices& s) { s.viewHost = &host; }));
  return host;
}

struct ViewCase {
  PKRender render;
  PKPageView view;
  PKBitmap display;
  KxRect visible;  // the canvas rect the display shows
  std::vector<KxRect> entries;  // cache rects under the view, as the dirty list holds them
  std::vector<uint8_t> rows, cols;  // the cache rows and columns a reduced view reads, as the view marks them
  bool pieces = true;  // false: whole blocks composited, for the checks

  ViewCase(int zoom, int angle, KxPoint centre) {
    ThePage();
    Host().quality = angle == 0 && zoom < PKPageView::GetRenderZoom(zoom) ? 0 : 1;
    SetTransform(view, zoom, angle);
    const int zr = view.renderZoom;
    render.Create(0, 600.0);
    render.Resize(int(int64_t(kW) * zr / 4096), int(int64_t(kH) * zr / 4096), 600.0 * zr / 4096);
    display.Create(kViewW, kViewH, 32);
    visible = KxRect(centre.x - kViewW / 2, centre.y - kViewH / 2, centre.x + kViewW / 2, centre.y + kViewH / 2);
    List(visible);
    const int cacheH = render.GetPageImage()->GetHeight();
    const int cacheW = render.GetPageImage()->GetWidth();
    rows.assign(size_t(cacheH), 0);
    cols.assign(size_t(cacheW), 0);
    if (!view.MarkSampledRows(&display, visible, rows.data(), cacheH, cols.data(), cacheW)) rows.clear(), cols.clear();
  }
  // The cache rects of the window rect w (canvas coordinates), as the view lists them.
  void List(const KxRect& w) {
    entries.clear();
    const KxPoint p[4] = {view.WindowToPage(w.left, w.top), view.WindowToPage(w.right, w.top),
                          view.WindowToPage(w.left, w.bottom), view.WindowToPage(w.right, w.bottom)};
    int64_t l = p[0].x, t = p[0].y, r = p[0].x + 1, b = p[0].y + 1;
    for (const KxPoint& q : p) {
      l = std::min<int64_t>(l, q.x), t = std::min<int64_t>(t, q.y);
      r = std::max<int64_t>(r, q.x + 1), b = std::max<int64_t>(b, q.y + 1);
    }
    const int64_t zr = view.renderZoom;
    const KxRect c(LONG(l * zr / 4096), LONG(t * zr / 4096), LONG(r * zr / 4096), LONG(b * zr / 4096));
    KxTArray<RECT> blocks;
    const int n = render.GetPageImage()->GetBlockArea(c, blocks, 1);
    for (int i = 0; i < n; ++i) entries.push_back(KxRect(blocks[i]));
  }
  // One redraw pass over the entries: composite, then convert; the display pixels written.
  int64_t Pass(bool recomposite) {
    if (recomposite) render.GetPageCache()->SetCached(static_cast<const KxRect*>(nullptr), 0);
    PKRenderParams params;
    if (!rows.empty()) params.rows = rows.data(), params.rowCount = int32_t(rows.size());
    if (!cols.empty()) params.cols = cols.data(), params.colCount = int32_t(cols.size());
    KxVOffscreen* cache = render.GetPageImage();
    const bool ratioOne = view.zoom == view.renderZoom && view.angle == 0;
    // As the view: at ratio 1 each entry is converted from its own pixels, so only those are
    // composited.
    params.pieces = ratioOne && pieces;
    int64_t written = 0;
    for (const KxRect& e : entries) {
      render.RenderBlock(e, KxPoint(0, 0), ThePage().list, params, nullptr, 15);
      if (ratioOne) {
        const KxPoint at = view.PageToWindow(e.left, e.top);
        KxRect dest(at.x, at.y, at.x + e.Width(), at.y + e.Height());
        if (view.CopySame(&display, cache, visible, e, dest)) written += int64_t(dest.Width()) * dest.Height();
      } else {
        const int64_t zr = view.renderZoom;
        KxRect q = view.PageToCanvasRect(KxRect(LONG(e.left * 4096 / zr), LONG(e.top * 4096 / zr),
                                                LONG(e.right * 4096 / zr), LONG(e.bottom * 4096 / zr)));
        view.CopyRotated(&display, cache, visible, q, 0, cache->GetBlockIndex(e.left, e.top));
        written += int64_t(q.Width()) * q.Height();
      }
    }
    return written;
  }
};

bool FitMatches();
bool Rotated30Matches();
bool Centre100Matches();

// The page's centre in the window at 100 % unturned.
KxPoint Centre100() {
  PKPageView probe;
  SetTransform(probe, 4096, 0);
  return probe.PageToWindow(kW / 2, kH / 2);
}

void ViewFit(benchmark::State& state) {
  if (!FitMatches()) return state.SkipWithError("the fit view differs from pixman's");
  ViewCase c(kFitZoom, 0, KxPoint(kViewW / 2, kViewH / 2));
  for (auto _ : state) benchmark::DoNotOptimize(c.Pass(true));
}
BENCHMARK(ViewFit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ViewRotated30(benchmark::State& state) {
  if (!Rotated30Matches()) return state.SkipWithError("the rotated view differs from pixman's");
  PKPageView probe;
  SetTransform(probe, 4096, 30);
  const KxPoint centre = probe.PageToWindow(kW / 2, kH / 2);
  ViewCase c(4096, 30, centre);
  for (auto _ : state) benchmark::DoNotOptimize(c.Pass(true));
}
BENCHMARK(ViewRotated30)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first full redraw at 100 %: the view over the page's centre, every cache block under it
// composited and copied into the display as it is.
void View100(benchmark::State& state) {
  if (!Centre100Matches()) return state.SkipWithError("the 100 % view differs from pixman's");
  ViewCase c(4096, 0, Centre100());
  for (auto _ : state) benchmark::DoNotOptimize(c.Pass(true));
}
BENCHMARK(View100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// ---- pixman: the same layers composited and transformed (BenchPixmanPage.h) ----------------

// A white 1600 x 1200 view with every layer composited over it, bottom first, each layer
// transformed from view to page by t.
struct PixmanView {
  int w = kViewW, h = kViewH;
  std::vector<uint32_t> view = std::vector<uint32_t>(size_t(w) * h);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, view.data(), w * 4);
  PixmanView(const pixman_transform_t& t, pixman_filter_t filter, const pixman_fixed_t* params = nullptr, int n = 0,
             int width = kViewW, int height = kViewH)
      : w(width), h(height) {
    for (pixman_image_t* m : Layers().images) {
      pixman_image_set_transform(m, &t);
      pixman_image_set_filter(m, filter, params, n);
    }
  }
  ~PixmanView() {
    pixman_image_unref(dst);
  }
  void Pass() {
    std::fill(view.begin(), view.end(), 0xFFFFFFFFu);
    CompositeLayers(dst, [&](int, int* x, int* y, int* cw, int* ch, int* sx, int* sy) {
      *x = *y = *sx = *sy = 0;
      *cw = w, *ch = h;
      return true;
    });
  }
};

pixman_transform_t FitTransform() {
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(4096.0 / kFitZoom), pixman_double_to_fixed(4096.0 / kFitZoom));
  return t;
}

// View pixel (u, v) shows the page point rotated back by 30 degrees about the page centre.
pixman_transform_t Rotated30Transform() {
  pixman_transform_t t;
  pixman_transform_init_translate(&t, pixman_double_to_fixed(-kViewW / 2.0), pixman_double_to_fixed(-kViewH / 2.0));
  pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(-30 * kDegToRad)),
                          pixman_double_to_fixed(std::sin(-30 * kDegToRad)));
  pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(kW / 2.0), pixman_double_to_fixed(kH / 2.0));
  return t;
}

// The rotated view as the renderer makes it, in pixman: the layers composited once, untransformed,
// into a 32-bit image of the page rectangle under the view (bounding box of the view's corners
// plus a pixel for the filter), then that image put into the view by one bilinear transform.
struct RotatedRef {
  KxRect box;
  std::vector<uint32_t> pageBits;
  pixman_image_t* page = nullptr;
  PixmanView view{Rotated30Transform(), PIXMAN_FILTER_BILINEAR};
  RotatedRef() {
    const double c = std::cos(30 * kDegToRad), s = std::sin(30 * kDegToRad);
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (int u : {0, kViewW})
      for (int v : {0, kViewH}) {
        const double x = c * (u - kViewW / 2) + s * (v - kViewH / 2) + kW / 2.0;
        const double y = -s * (u - kViewW / 2) + c * (v - kViewH / 2) + kH / 2.0;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
    box = KxRect(std::max(0, int(std::floor(l)) - 1), std::max(0, int(std::floor(t)) - 1),
                 std::min(kW, int(std::ceil(r)) + 1), std::min(kH, int(std::ceil(b)) + 1));
    pageBits.assign(size_t(box.Width()) * box.Height(), 0);
    page = pixman_image_create_bits(PIXMAN_a8r8g8b8, box.Width(), box.Height(), pageBits.data(), box.Width() * 4);
    pixman_transform_t toBox = Rotated30Transform();
    pixman_transform_translate(&toBox, nullptr, pixman_int_to_fixed(-box.left), pixman_int_to_fixed(-box.top));
    pixman_image_set_transform(page, &toBox);
    pixman_image_set_filter(page, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // The layers themselves are composited untransformed.
    for (pixman_image_t* m : Layers().images) {
      pixman_image_set_transform(m, nullptr);
      pixman_image_set_filter(m, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
  }
  ~RotatedRef() { pixman_image_unref(page); }
  void Pass() {
    std::fill(pageBits.begin(), pageBits.end(), 0xFFFFFFFFu);
    CompositeLayers(page, [&](int k, int* x, int* y, int* w, int* h, int* sx, int* sy) {
      KxRect a = AreaOf(k);
      if (!a.IntersectRect(a, box)) return false;
      *x = a.left - box.left, *y = a.top - box.top, *w = a.Width(), *h = a.Height();
      *sx = a.left, *sy = a.top;
      return true;
    });
    std::fill(view.view.begin(), view.view.end(), 0xFFFFFFFFu);
    pixman_image_composite32(PIXMAN_OP_OVER, page, nullptr, view.dst, 0, 0, 0, 0, 0, 0, kViewW, kViewH);
  }
};

// Once per case and process: our display against pixman's view, both as grey (the blue byte).
// The two filters place their samples a fraction of a pixel apart, which on the page's fine
// lines and dots makes single pixels differ a lot; so the means of 16 x 16 tiles that lie
// wholly on the page are compared. At the fit zoom our view averages where the timed
// reference takes the nearest page pixel (which aliases the tone dots by up to 25 levels of a
// tile's mean), so the check's reference averages a box of 4096 / 571 page pixels instead:
// every tile within 16 levels (measured: 99 % within 7, at most 11). At the rotation both are bilinear: 99 %
// of the tiles within 10 levels and all within 24 (measured: median 1, 99 % within 8, at most
// 20, on the panels' edges).
bool ViewMatches(bool fit) {
  PKPageView probe;
  SetTransform(probe, 4096, 30);
  ViewCase ours(fit ? kFitZoom : 4096, fit ? 0 : 30,
                fit ? KxPoint(kViewW / 2, kViewH / 2) : probe.PageToWindow(kW / 2, kH / 2));
  ours.Pass(true);
  // At the fit zoom our view shows the nearest pixel of the page composited at the render zoom,
  // whose pixels are cells of 4096 / 1024 page pixels. The check's reference does the same in
  // two steps: pixman composites the layers through a box of that size into a page image at
  // the render zoom, then takes its nearest pixel at each view pixel's position (render zoom /
  // fit zoom times the view position, as ours), where the timed reference takes the nearest
  // page pixel at once (which aliases the tone dots).
  const int zr = PKPageView::GetRenderZoom(kFitZoom);
  const int cw = int(int64_t(kW) * zr / 4096), ch = int(int64_t(kH) * zr / 4096);
  int n = 0;
  pixman_fixed_t* box = nullptr;
  if (fit) {
    const pixman_fixed_t scale = pixman_double_to_fixed(4096.0 / zr);
    box = pixman_filter_create_separable_convolution(&n, scale, scale, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
                                                     PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 2, 2);
  }
  pixman_transform_t toPage;
  pixman_transform_init_scale(&toPage, pixman_double_to_fixed(4096.0 / zr), pixman_double_to_fixed(4096.0 / zr));
  PixmanView page(toPage, fit ? PIXMAN_FILTER_SEPARABLE_CONVOLUTION : PIXMAN_FILTER_NEAREST, box, n, fit ? cw : 1,
                  fit ? ch : 1);
  if (fit) page.Pass();
  std::free(box);
  PixmanView ref(FitTransform(), PIXMAN_FILTER_NEAREST);
  if (fit) {
    // Nearest of pixel centres: view pixel u reads page-image pixel floor(u x ratio).
    const double ratio = double(zr) / kFitZoom;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(ratio), pixman_double_to_fixed(ratio));
    pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-ratio / 2), pixman_double_to_fixed(-ratio / 2));
    pixman_image_set_transform(page.dst, &t);
    pixman_image_set_filter(page.dst, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, page.dst, nullptr, ref.dst, 0, 0, 0, 0, 0, 0, kViewW, kViewH);
  } else {
    RotatedRef rotated;  // the timed reference's own output
    rotated.Pass();
    ref.view = rotated.view.view;
  }
  auto ourGrey = [&](int x, int y) { return int(ours.display.GetPixels()[ptrdiff_t(y) * ours.display.GetRowBytes() + x * 4]); };
  auto refGrey = [&](int x, int y) { return int(ref.view[size_t(y) * kViewW + x] & 0xFF); };
  // Whether view pixel (u, v) shows the page, four pixels in from its edges.
  const double c = std::cos(30 * kDegToRad), s = std::sin(30 * kDegToRad);
  auto onPage = [&](int u, int v) {
    const double x = fit ? u * 4096.0 / kFitZoom : c * (u - kViewW / 2) + s * (v - kViewH / 2) + kW / 2.0;
    const double y = fit ? v * 4096.0 / kFitZoom : -s * (u - kViewW / 2) + c * (v - kViewH / 2) + kH / 2.0;
    return x >= 4 && y >= 4 && x < kW - 4 && y < kH - 4;
  };
  constexpr int kTile = 16;
  std::vector<int> diffs;
  for (int ty = 0; ty + kTile <= kViewH; ty += kTile)
    for (int tx = 0; tx + kTile <= kViewW; tx += kTile) {
      if (!onPage(tx, ty) || !onPage(tx + kTile, ty) || !onPage(tx, ty + kTile) || !onPage(tx + kTile, ty + kTile))
        continue;
      int sumOurs = 0, sumRef = 0;
      for (int y = ty; y < ty + kTile; ++y)
        for (int x = tx; x < tx + kTile; ++x) sumOurs += ourGrey(x, y), sumRef += refGrey(x, y);
      diffs.push_back(std::abs(sumOurs - sumRef) / (kTile * kTile));
    }
  if (diffs.empty()) return false;
  std::sort(diffs.begin(), diffs.end());
  const int p99 = diffs[diffs.size() * 99 / 100], worst = diffs.back();
  std::fprintf(stderr, "%s: %zu tiles of 16 x 16 compared, median %d, 99th percentile %d, largest %d levels\n",
               fit ? "ViewFit" : "ViewRotated30", diffs.size(), diffs[diffs.size() / 2], p99, worst);
  return fit ? worst <= 16 : p99 <= 10 && worst <= 24;
}

bool FitMatches() {
  static const bool same = ViewMatches(true);
  return same;
}
bool Rotated30Matches() {
  static const bool same = ViewMatches(false);
  return same;
}

void PixmanStrip(pixman_image_t* dst, uint32_t* bits, int stride, const KxRect& r, int sx, int sy);

// pixman's 100 % view: the view filled white, then each layer composited straight into it
// from the page rectangle under the view (untransformed source offsets, the path pixman takes
// for a copy at equal scale; a translation set as a transform sends every layer through its
// general transformed path instead, eight times slower for the same pixels).
struct Centre100Ref {
  std::vector<uint32_t> view = std::vector<uint32_t>(size_t(kViewW) * kViewH);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kViewW, kViewH, view.data(), kViewW * 4);
  ~Centre100Ref() { pixman_image_unref(dst); }
  void Pass() {
    const KxPoint c = Centre100();
    PixmanStrip(dst, view.data(), kViewW, KxRect(0, 0, kViewW, kViewH), c.x - kViewW / 2, c.y - kViewH / 2);
  }
};

// Once per process: at 100 % both sides show the page's own pixels, so every view pixel's
// three colour bytes are compared; the blends round differently by up to 2 levels.
bool Centre100Matches() {
  static const bool same = [] {
    ViewCase ours(4096, 0, Centre100());
    ours.Pass(true);
    Centre100Ref ref;
    ref.Pass();
    int worst = 0;
    int64_t over = 0;
    for (int y = 0; y < kViewH; ++y)
      for (int x = 0; x < kViewW; ++x) {
        const uint8_t* o = ours.display.GetPixels() + ptrdiff_t(y) * ours.display.GetRowBytes() + x * 4;
        const uint32_t r = ref.view[size_t(y) * kViewW + x];
        for (int b = 0; b < 3; ++b) {
          const int d = std::abs(int(o[b]) - int((r >> (8 * b)) & 0xFF));
          worst = std::max(worst, d);
          over += d > 2;
        }
      }
    std::fprintf(stderr, "View100: %d x %d view pixels compared, largest difference %d levels, %lld over 2\n",
                 kViewW, kViewH, worst, (long long)over);
    return over == 0;
  }();
  return same;
}

void View100_Ref(benchmark::State& state) {
  if (!Centre100Matches()) return state.SkipWithError("the 100 % view differs from pixman's");
  Centre100Ref ref;
  for (auto _ : state) {
    ref.Pass();
    benchmark::DoNotOptimize(ref.view.data());
  }
}
BENCHMARK(View100_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ViewFit_Ref(benchmark::State& state) {
  if (!FitMatches()) return state.SkipWithError("the fit view differs from pixman's");
  PixmanView ref(FitTransform(), PIXMAN_FILTER_NEAREST);
  for (auto _ : state) {
    ref.Pass();
    benchmark::DoNotOptimize(ref.view.data());
  }
}
BENCHMARK(ViewFit_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ViewRotated30_Ref(benchmark::State& state) {
  if (!Rotated30Matches()) return state.SkipWithError("the rotated view differs from pixman's");
  RotatedRef ref;
  for (auto _ : state) {
    ref.Pass();
    benchmark::DoNotOptimize(ref.view.view.data());
  }
}
BENCHMARK(ViewRotated30_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// ---- scrolling ------------------------------------------------------------------------------

// The view moved 64 pixels right: the display keeps what it shows and converts the strip.
int64_t Scroll(ViewCase& c) {
  c.visible.left += 64, c.visible.right += 64;
  // The kept picture moves by the scroll, as the view's display buffer does.
  for (int y = 0; y < kViewH; ++y) {
    uint8_t* row = c.display.GetPixels() + ptrdiff_t(y) * c.display.GetRowBytes();
    std::memmove(row, row + 64 * 4, size_t(kViewW - 64) * 4);
  }
  c.List(KxRect(c.visible.right - 64, c.visible.top, c.visible.right, c.visible.bottom));
  return c.Pass(false);
}

std::vector<uint8_t> DisplayBytes(PKBitmap& display) {
  std::vector<uint8_t> out;
  for (int y = 0; y < kViewH; ++y) {
    const uint8_t* row = display.GetPixels() + ptrdiff_t(y) * display.GetRowBytes();
    out.insert(out.end(), row, row + size_t(kViewW) * 4);
  }
  return out;
}

// Once per process: the scrolled display is byte for byte the full repaint of the moved view.
bool ScrollMatches() {
  static const bool same = [] {
    ViewCase scrolled(4096, 0, KxPoint(kW / 2, kH / 2));
    scrolled.Pass(true);
    Scroll(scrolled);
    ViewCase full(4096, 0, KxPoint(kW / 2 + 64, kH / 2));
    full.pieces = false;  // whole blocks: the pieces' pixels are theirs
    full.Pass(true);
    return DisplayBytes(scrolled.display) == DisplayBytes(full.display);
  }();
  return same;
}

void ViewScroll64(benchmark::State& state) {
  if (!ScrollMatches()) return state.SkipWithError("the scrolled view differs from its full repaint");
  ViewCase c(4096, 0, KxPoint(kW / 2, kH / 2));
  c.Pass(true);
  int64_t written = 0;
  for (auto _ : state) {
    written = Scroll(c);
    c.visible.left -= 64, c.visible.right -= 64;
  }
  state.counters["pixels"] = double(written);
}
BENCHMARK(ViewScroll64)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ViewScroll64_Ref(benchmark::State& state) {
  if (!ScrollMatches()) return state.SkipWithError("the scrolled view differs from its full repaint");
  ViewCase c(4096, 0, KxPoint(kW / 2, kH / 2));
  c.Pass(true);
  int64_t written = 0;
  for (auto _ : state) written = c.Pass(false);
  state.counters["pixels"] = double(written);
}
BENCHMARK(ViewScroll64_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// ---- panning into a strip never rendered ---------------------------------------------------

// The view at 100 % whose next 64 pixels to the right lie in one column of cache blocks (a strip
// that crosses a block edge renders two columns of blocks).
constexpr int kPanCentreX = 16 * 256 - 64 - kViewW / 2;

// White, then every layer composited over the display's rectangle r (display pixels), which
// shows the page rectangle r moved by (sx, sy) at 100 %.
void PixmanStrip(pixman_image_t* dst, uint32_t* bits, int stride, const KxRect& r, int sx, int sy) {
  for (int y = r.top; y < r.bottom; ++y) std::fill(bits + size_t(y) * stride + r.left, bits + size_t(y) * stride + r.right, 0xFFFFFFFFu);
  for (pixman_image_t* m : Layers().images) {
    pixman_image_set_transform(m, nullptr);
    pixman_image_set_filter(m, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  const KxRect page(r.left + sx, r.top + sy, r.right + sx, r.bottom + sy);
  CompositeLayers(dst, [&](int k, int* x, int* y, int* w, int* h, int* px, int* py) {
    KxRect a = AreaOf(k);
    if (!a.IntersectRect(a, page)) return false;
    *x = a.left - sx, *y = a.top - sy, *w = a.Width(), *h = a.Height();
    *px = a.left, *py = a.top;
    return true;
  });
}

// The largest difference of a colour byte between our display and pixman's view over the
// display rectangle r.
int LargestDifference(PKBitmap& ours, const uint32_t* ref, int refStride, const KxRect& r) {
  int worst = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = ours.GetPixels() + ptrdiff_t(y) * ours.GetRowBytes();
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = ref[size_t(y) * refStride + x];
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(row[x * 4 + c]) - int((p >> (8 * c)) & 0xFF)));
    }
  }
  return worst;
}

struct PanRef {
  std::vector<uint32_t> bits = std::vector<uint32_t>(size_t(kViewW) * kViewH, 0xFFFFFFFFu);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kViewW, kViewH, bits.data(), kViewW * 4);
  KxRect visible{kPanCentreX - kViewW / 2, kH / 2 - kViewH / 2, kPanCentreX + kViewW / 2, kH / 2 + kViewH / 2};
  ~PanRef() { pixman_image_unref(dst); }
  // The kept picture moved as ours is, and the uncovered strip composited.
  void Step() {
    visible.left += 64, visible.right += 64;
    for (int y = 0; y < kViewH; ++y) std::memmove(&bits[size_t(y) * kViewW], &bits[size_t(y) * kViewW + 64], size_t(kViewW - 64) * 4);
    PixmanStrip(dst, bits.data(), kViewW, KxRect(kViewW - 64, 0, kViewW, kViewH), visible.left, visible.top);
  }
};

// Our pan step: the cache emptied of everything rendered, then the scroll of 64 pixels.
int64_t PanNew(ViewCase& c) {
  c.render.GetPageCache()->SetCached(static_cast<const KxRect*>(nullptr), 0);
  return Scroll(c);
}

// Once per process: the strip our pan converts is pixman's strip, to two levels (pixman rounds
// the 8-bit layers' ink apart from our kernels on some values; measured: 0 on this strip).
bool PanMatches() {
  static const bool same = [] {
    ViewCase ours(4096, 0, KxPoint(kPanCentreX, kH / 2));
    ours.Pass(true);
    PanNew(ours);
    PanRef ref;
    ref.Step();
    const int worst = LargestDifference(ours.display, ref.bits.data(), kViewW, KxRect(kViewW - 64, 0, kViewW, kViewH));
    std::fprintf(stderr, "ViewPanNew64: the strip differs from pixman's by at most %d levels\n", worst);
    // The strip composited alone is, byte for byte, the moved view's whole blocks.
    ViewCase whole(4096, 0, KxPoint(kPanCentreX + 64, kH / 2));
    whole.pieces = false;
    whole.Pass(true);
    const bool same = DisplayBytes(ours.display) == DisplayBytes(whole.display);
    if (!same) std::fprintf(stderr, "ViewPanNew64: the panned view differs from the whole blocks' view\n");
    return worst <= 2 && same;
  }();
  return same;
}

void ViewPanNew64(benchmark::State& state) {
  if (!PanMatches()) return state.SkipWithError("the panned strip differs from pixman's");
  ViewCase c(4096, 0, KxPoint(kPanCentreX, kH / 2));
  c.Pass(true);
  int64_t written = 0;
  for (auto _ : state) {
    written = PanNew(c);
    c.visible.left -= 64, c.visible.right -= 64;
  }
  state.counters["pixels"] = double(written);
}
BENCHMARK(ViewPanNew64)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ViewPanNew64_Ref(benchmark::State& state) {
  if (!PanMatches()) return state.SkipWithError("the panned strip differs from pixman's");
  PanRef ref;
  for (auto _ : state) {
    ref.Step();
    ref.visible.left -= 64, ref.visible.right -= 64;
    benchmark::DoNotOptimize(ref.bits.data());
  }
}
BENCHMARK(ViewPanNew64_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// ---- the first view in a fresh process ------------------------------------------------------

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// The child's side: PK_BENCH_FIRST_VIEW names the side ("ours" or "pixman"), PK_BENCH_FIRST_OUT
// the file that takes the CPU seconds of the view and then the view's 1600 x 1200 pixels
// (0x00RRGGBB words). The page's layers are made before the clock starts; the view (the render
// cache, the display and its pass, or pixman's view image and its composite) is all timed.
void ViewFirst_Child(benchmark::State& state) {
  const char* side = std::getenv("PK_BENCH_FIRST_VIEW");
  const char* out = std::getenv("PK_BENCH_FIRST_OUT");
  if (!side || !out) return state.SkipWithError("run by ViewFirst and ViewFirst_Ref only");
  const bool ours = std::strcmp(side, "ours") == 0;
  if (ours) ThePage();
  else Layers();
  std::vector<uint32_t> pixels(size_t(kViewW) * kViewH);
  double seconds = 0;
  long faults = 0;  // the fresh pages the view touched (the counter "fresh_pages" of a child run by hand)
  for (auto _ : state) {
    const long f0 = MinorFaults();
    if (ours) {
      const double t0 = ProcessSeconds();
      ViewCase c(4096, 0, KxPoint(kW / 2, kH / 2));
      c.Pass(false);
      seconds = ProcessSeconds() - t0;
      for (int y = 0; y < kViewH; ++y)
        std::memcpy(&pixels[size_t(y) * kViewW], c.display.GetPixels() + ptrdiff_t(y) * c.display.GetRowBytes(), size_t(kViewW) * 4);
    } else {
      const double t0 = ProcessSeconds();
      std::vector<uint32_t> bits(size_t(kViewW) * kViewH);
      pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kViewW, kViewH, bits.data(), kViewW * 4);
      PixmanStrip(dst, bits.data(), kViewW, KxRect(0, 0, kViewW, kViewH), kW / 2 - kViewW / 2, kH / 2 - kViewH / 2);
      pixman_image_unref(dst);
      seconds = ProcessSeconds() - t0;
      pixels = bits;
    }
    faults = MinorFaults() - f0;
  }
  state.counters["fresh_pages"] = double(faults);
  for (uint32_t& p : pixels) p &= 0xFFFFFFu;
  FILE* f = std::fopen(out, "wb");
  if (!f || std::fwrite(&seconds, sizeof seconds, 1, f) != 1 ||
      std::fwrite(pixels.data(), 4, pixels.size(), f) != pixels.size())
    state.SkipWithError("the result could not be written");
  if (f) std::fclose(f);
}
BENCHMARK(ViewFirst_Child)->Iterations(1);

// Starts pk_bench again for one side's first view; its CPU seconds, and its pixels into *pixels
// when given. Negative when the child failed.
double RunFirstView(const char* side, std::vector<uint32_t>* pixels) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  // A binary built again while the run goes on: its path, not the gone file.
  if (char* gone = std::strstr(self, " (deleted)")) *gone = 0;
  char folder[] = "/tmp/pk-firstviewXXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::string out = std::string(folder) + "/view";
  std::vector<std::string> env = {std::string("PK_BENCH_FIRST_VIEW=") + side, "PK_BENCH_FIRST_OUT=" + out};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PK_BENCH_FIRST_", 15)) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char filter[] = "--benchmark_filter=^ViewFirst_Child/iterations:1$";
  char format[] = "--benchmark_format=json";
  char* argv[] = {self, filter, format, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int status = -1;
  double seconds = -1;
  if (posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()) == 0 && waitpid(pid, &status, 0) == pid &&
      WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
      std::vector<uint32_t> got(size_t(kViewW) * kViewH);
      if (std::fread(&seconds, sizeof seconds, 1, f) != 1 || std::fread(got.data(), 4, got.size(), f) != got.size())
        seconds = -1;
      else if (pixels)
        *pixels = std::move(got);
      std::fclose(f);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::remove(out.c_str());
  rmdir(folder);
  return seconds;
}

// Once per process: the two children's first views agree to two levels in every pixel (the
// 8-bit layers' rounding, as above; measured: at most 2).
bool FirstViewsMatch() {
  static const bool same = [] {
    std::vector<uint32_t> ours, ref;
    if (RunFirstView("ours", &ours) < 0 || RunFirstView("pixman", &ref) < 0) return false;
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int((ours[i] >> (8 * c)) & 0xFF) - int((ref[i] >> (8 * c)) & 0xFF)));
    std::fprintf(stderr, "ViewFirst: the two first views differ by at most %d levels\n", worst);
    return worst <= 2;
  }();
  return same;
}

void FirstView(benchmark::State& state, const char* side) {
  if (!FirstViewsMatch()) return state.SkipWithError("the first view differs from pixman's (or a child failed)");
  for (auto _ : state) {
    const double seconds = RunFirstView(side, nullptr);
    if (seconds < 0) return state.SkipWithError("the child failed");
    state.SetIterationTime(seconds);
  }
}
void ViewFirst(benchmark::State& state) { FirstView(state, "ours"); }
void ViewFirst_Ref(benchmark::State& state) { FirstView(state, "pixman"); }
BENCHMARK(ViewFirst)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ViewFirst_Ref)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

#endif
