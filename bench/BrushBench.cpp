// Brush strokes (bench/RESULTS.md, "Brush strokes").
//
// BrushStroke3mm: a recorded-style 2,000-sample pressure stroke with a round
// 3 mm pen (radius 0 to 35.4 pixels by pressure) drawn by the brush stroke into
// a 600-dpi 8-bit layer image through the stroke drawer, against
// BrushStroke3mm_Ref: libmypaint drawing the same path with a round, hard,
// opaque brush of the same radius range into its fixed tiled surface, with two
// dabs per actual radius.
//
// BrushStroke3mm_RefDabs: the same stroke from a plain dab stamper into an 8-bit tiled buffer
// (same work, same depth), a second reference beside libmypaint's 16-bit RGBA tiles.
//
// Before the timing each reference's stroke and ours are drawn once and must ink the same
// pixels but for a stated share at the edges (StrokesMatch, DabsMatch).
//
// BrushBatch10ms: the same stroke fed as a tablet at 200 Hz delivers it, two
// samples per 10 ms batch; one iteration is the drawing work of one batch
// (queue, average, segments drawn into the layer image). The view's redraw of
// the changed blocks is not part of this figure.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_BRUSH)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchStroke.h"
#include "KxVOffscreenAutoLock.h"

extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
}

using namespace PKTOOL;
using namespace benchstroke;

namespace {

constexpr int kSamples = 2000;
constexpr double kRadiusPx = 3.0 / 25.4 * kRes / 2;  // 35.4

struct Sample {
  double x, y, pressure;
};

// A wavy stroke across the image with pressure swelling and fading, sampled
// as a tablet at 200 Hz would (5 ms apart).
const std::vector<Sample>& Stroke() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> s;
    for (int i = 0; i < kSamples; ++i) {
      const double t = static_cast<double>(i) / (kSamples - 1);
      s.push_back({200 + t * 4000, 1200 + 800 * std::sin(t * 6 * 3.14159265), 0.15 + 0.85 * std::sin(t * 3.14159265)});
    }
    return s;
  }();
  return samples;
}

// libmypaint's round, hard, opaque brush of the same radius range, two dabs per radius.
MyPaintBrush* MakeBrush() {
  MyPaintBrush* brush = mypaint_brush_new();
  mypaint_brush_from_defaults(brush);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(kRadiusPx));
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_ANTI_ALIASING, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 2.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
  // Radius by pressure: log(p) added to the logarithmic radius gives radius x p.
  // Opaque at every pressure, as the stroke drawer's pen (the default brush fades with it).
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, 1.0f);
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE, 0);
  // The curve is linear between its points, so eight points keep radius x p close to the
  // stroke drawer's linear width over the stroke's pressures (0.15 to 1).
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, 8);
  const float ps[8] = {0.02f, 0.1f, 0.15f, 0.22f, 0.32f, 0.46f, 0.68f, 1.0f};
  for (int i = 0; i < 8; ++i)
    mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, i,
                                    ps[i], std::log(ps[i]));
  return brush;
}

void DrawRef(MyPaintBrush* brush, MyPaintSurface* s) {
  mypaint_brush_reset(brush);
  mypaint_brush_new_stroke(brush);
  mypaint_surface_begin_atomic(s);
  for (const Sample& p : Stroke())
    mypaint_brush_stroke_to(brush, s, float(p.x), float(p.y), float(p.pressure), 0, 0, 0.005);
  MyPaintRectangle roi;
  mypaint_surface_end_atomic(s, &roi);
}

// Once per process: both strokes ink nearly the same pixels. The two round their dabs and
// step along the path differently (ours comes out about a pixel wider on each edge), so the
// check allows 6 % of the inked pixels (the union of both strokes) to be inked by one side
// only; a shifted, much thinner or missing stroke fails it.
bool StrokesMatch() {
  static const bool same = [] {
    MakePool();
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
    image->Create(kxGetVirtualMemory(), kW, kH, kRes);
    std::vector<uint8_t> ours(size_t(kW) * kH);
    {
      ImageCanvas canvas;
      canvas.image = image;
      PKBrushStroke stroke(&canvas);
      uint32_t empty = 0;
      {
        KxVOffscreenAutoLock lock(image, 0);
        image->MoveCursor(0, 0);
        empty = image->Get8BitColor();
      }
      DrawStroke(stroke, RoundPen(3.0), Stroke());
      KxVOffscreenAutoLock lock(image, 0);
      for (int y = 0; y < kH; ++y) {
        image->MoveCursor(0, y);
        for (int x = 0; x < kW; ++x, image->NextCursorX()) ours[size_t(y) * kW + x] = image->Get8BitColor() != empty;
      }
    }
    KxVOffscreen::DeleteOffscreen(image);
    MyPaintBrush* brush = MakeBrush();
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kW, kH);
    auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(surface);
    // The fixed surface leaves its memory as allocated: clear it to transparent first.
    for (int ty = 0; ty * MYPAINT_TILE_SIZE < kH; ++ty)
      for (int tx = 0; tx * MYPAINT_TILE_SIZE < kW; ++tx) {
        MyPaintTileRequest request;
        mypaint_tile_request_init(&request, 0, tx, ty, FALSE);
        mypaint_tiled_surface_tile_request_start(tiled, &request);
        std::memset(request.buffer, 0, size_t(MYPAINT_TILE_SIZE) * MYPAINT_TILE_SIZE * 4 * sizeof(uint16_t));
        mypaint_tiled_surface_tile_request_end(tiled, &request);
      }
    DrawRef(brush, reinterpret_cast<MyPaintSurface*>(surface));
    int64_t both = 0, either = 0, onlyOurs = 0;
    for (int ty = 0; ty * MYPAINT_TILE_SIZE < kH; ++ty)
      for (int tx = 0; tx * MYPAINT_TILE_SIZE < kW; ++tx) {
        MyPaintTileRequest request;
        mypaint_tile_request_init(&request, 0, tx, ty, TRUE);
        mypaint_tiled_surface_tile_request_start(tiled, &request);
        for (int y = 0; y < MYPAINT_TILE_SIZE; ++y)
          for (int x = 0; x < MYPAINT_TILE_SIZE; ++x) {
            const int px = tx * MYPAINT_TILE_SIZE + x, py = ty * MYPAINT_TILE_SIZE + y;
            if (px >= kW || py >= kH) continue;
            const bool ref = request.buffer[(y * MYPAINT_TILE_SIZE + x) * 4 + 3] >= (1 << 14);  // alpha of 1 << 15
            const bool mine = ours[size_t(py) * kW + px] != 0;
            both += ref && mine;
            either += ref || mine;
            onlyOurs += mine && !ref;
          }
        mypaint_tiled_surface_tile_request_end(tiled, &request);
      }
    mypaint_surface_unref(reinterpret_cast<MyPaintSurface*>(surface));
    mypaint_brush_unref(brush);
    const bool same = either > 0 && double(either - both) <= 0.06 * double(either);
    if (!same)
      std::fprintf(stderr, "stroke pixels: %lld inked by both, %lld by ours alone, %lld by libmypaint alone\n",
                   (long long)both, (long long)onlyOurs, (long long)(either - both - onlyOurs));
    return same;
  }();
  return same;
}

void BrushStroke3mm(benchmark::State& state) {
  if (!StrokesMatch()) return state.SkipWithError("the stroke's pixels differ from libmypaint's");
  MakePool();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), kW, kH, kRes);
  ImageCanvas canvas;
  canvas.image = image;
  PKBrushStroke stroke(&canvas);
  TimeStrokes(state, stroke, image, RoundPen(3.0), Stroke());
  KxVOffscreen::DeleteOffscreen(image);
}
BENCHMARK(BrushStroke3mm)->Unit(benchmark::kMillisecond);

void BrushBatch10ms(benchmark::State& state) {
  if (!StrokesMatch()) return state.SkipWithError("the stroke's pixels differ from libmypaint's");
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), kW, kH, kRes);
  ImageCanvas canvas;
  canvas.image = image;
  PKBrushStroke stroke(&canvas);
  const PKBrushStrokeSettings settings = RoundPen(3.0);
  const auto& samples = Stroke();
  int next = kSamples;
  for (auto _ : state) {
    if (next + 2 > kSamples) {
      state.PauseTiming();
      if (stroke.IsRunning()) stroke.End(KxPoint(int(samples.back().x), int(samples.back().y)), 0.2f, 0, 0);
      image->DestroyAllBlock();
      stroke.Begin(settings, KxPoint(int(samples[0].x), int(samples[0].y)), float(samples[0].pressure), 0, 0);
      next = 1;
      state.ResumeTiming();
    }
    for (int k = 0; k < 2; ++k, ++next) {
      const float p = static_cast<float>(samples[next].pressure);
      stroke.Drag(KxPoint(int(samples[next].x), int(samples[next].y)), p, p, 0, 0);
    }
  }
  KxVOffscreen::DeleteOffscreen(image);
}
BENCHMARK(BrushBatch10ms)->Unit(benchmark::kMicrosecond);

void BrushStroke3mm_Ref(benchmark::State& state) {
  if (!StrokesMatch()) return state.SkipWithError("the stroke's pixels differ from libmypaint's");
  MyPaintBrush* brush = MakeBrush();
  for (auto _ : state) {
    state.PauseTiming();
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kW, kH);
    MyPaintSurface* s = reinterpret_cast<MyPaintSurface*>(surface);
    mypaint_brush_reset(brush);
    mypaint_brush_new_stroke(brush);
    state.ResumeTiming();
    mypaint_surface_begin_atomic(s);
    for (const Sample& p : Stroke())
      mypaint_brush_stroke_to(brush, s, float(p.x), float(p.y), float(p.pressure), 0, 0, 0.005);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(s, &roi);
    state.PauseTiming();
    mypaint_surface_unref(s);
    state.ResumeTiming();
  }
  mypaint_brush_unref(brush);
}
BENCHMARK(BrushStroke3mm_Ref)->Unit(benchmark::kMillisecond);

// A plain dab stamper into an 8-bit tiled buffer: the same path, hard round dabs of the
// same radius by pressure (radius x pressure, the pressure and position interpolated along
// each segment), two dabs per actual radius, each dab's rows set as spans of ink in 256 x 256
// tiles of bytes that are made (cleared) when first touched, as the layer's blocks are.
struct DabCanvas {
  static constexpr int kTile = 256;
  const int across = (kW + kTile - 1) / kTile, down = (kH + kTile - 1) / kTile;
  std::vector<std::unique_ptr<uint8_t[]>> tiles = std::vector<std::unique_ptr<uint8_t[]>>(size_t(across) * down);

  uint8_t* Row(int x, int y) {
    auto& tile = tiles[size_t(y / kTile) * across + x / kTile];
    if (!tile) {
      tile.reset(new uint8_t[kTile * kTile]);
      std::memset(tile.get(), 0, kTile * kTile);
    }
    return tile.get() + (y % kTile) * kTile + x % kTile;
  }
  void Dab(double cx, double cy, double r) {
    const int top = std::max(0, int(std::ceil(cy - r))), bottom = std::min(kH - 1, int(std::floor(cy + r)));
    for (int y = top; y <= bottom; ++y) {
      const double half = std::sqrt(std::max(0.0, r * r - (y - cy) * (y - cy)));
      int x = std::max(0, int(std::ceil(cx - half)));
      const int last = std::min(kW - 1, int(std::floor(cx + half)));
      while (x <= last) {
        const int end = std::min(last, (x / kTile + 1) * kTile - 1);
        std::memset(Row(x, y), 255, size_t(end - x + 1));
        x = end + 1;
      }
    }
  }
  void Stroke(const std::vector<Sample>& samples) {
    double carry = 0;  // the path left before the next dab
    Dab(samples[0].x, samples[0].y, std::max(0.5, kRadiusPx * samples[0].pressure));
    for (size_t i = 1; i < samples.size(); ++i) {
      const Sample& a = samples[i - 1];
      const Sample& b = samples[i];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      double at = carry;
      while (at <= length) {
        const double t = length > 0 ? at / length : 1;
        const double r = std::max(0.5, kRadiusPx * (a.pressure + (b.pressure - a.pressure) * t));
        Dab(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, r);
        at += r / 2;
      }
      carry = at - length;
    }
  }
  bool Inked(int x, int y) const {
    const auto& tile = tiles[size_t(y / kTile) * across + x / kTile];
    return tile && tile[(y % kTile) * kTile + x % kTile] != 0;
  }
};

// Once per process: the dab stamper inks nearly the same pixels as ours (as StrokesMatch).
bool DabsMatch() {
  static const bool same = [] {
    MakePool();
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
    image->Create(kxGetVirtualMemory(), kW, kH, kRes);
    ImageCanvas canvas;
    canvas.image = image;
    PKBrushStroke stroke(&canvas);
    uint32_t empty = 0;
    {
      KxVOffscreenAutoLock lock(image, 0);
      image->MoveCursor(0, 0);
      empty = image->Get8BitColor();
    }
    DrawStroke(stroke, RoundPen(3.0), Stroke());
    DabCanvas dabs;
    dabs.Stroke(Stroke());
    int64_t both = 0, either = 0;
    {
      KxVOffscreenAutoLock lock(image, 0);
      for (int y = 0; y < kH; ++y) {
        image->MoveCursor(0, y);
        for (int x = 0; x < kW; ++x, image->NextCursorX()) {
          const bool mine = image->Get8BitColor() != empty, ref = dabs.Inked(x, y);
          both += mine && ref;
          either += mine || ref;
        }
      }
    }
    KxVOffscreen::DeleteOffscreen(image);
    const bool ok = either > 0 && double(either - both) <= 0.06 * double(either);
    if (!ok) std::fprintf(stderr, "dab stroke: %lld pixels inked by both, %lld by one side\n", (long long)both,
                          (long long)(either - both));
    return ok;
  }();
  return same;
}

void BrushStroke3mm_RefDabs(benchmark::State& state) {
  if (!DabsMatch()) return state.SkipWithError("the dab stamper's pixels differ from the stroke's");
  for (auto _ : state) {
    state.PauseTiming();
    auto dabs = std::make_unique<DabCanvas>();
    state.ResumeTiming();
    dabs->Stroke(Stroke());
    state.PauseTiming();
    dabs.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BrushStroke3mm_RefDabs)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
