// Brush strokes (bench/RESULTS.md, "Brush strokes").
//
// BrushStroke3mm: a recorded-style 2,000-sample pressure stroke with a round
// 3 mm pen (radius 0 to 35.4 pixels by pressure) drawn by the brush stroke into
// a 600-dpi 8-bit layer image through the stroke drawer, against
// BrushStroke3mm_Ref: libmypaint drawing the same path with a round, hard,
// opaque brush of the same radius range into its fixed tiled surface, with two
// dabs per actual radius.
//
// Before the timing both strokes are drawn once and must ink the same pixels but for a
// stated share at the edges (StrokesMatch).
//
// BrushBatch10ms: the same stroke fed as a tablet at 200 Hz delivers it, two
// samples per 10 ms batch; one iteration is the drawing work of one batch
// (queue, average, segments drawn into the layer image). The view's redraw of
// the changed blocks is not part of this figure.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_BRUSH)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

}  // namespace

#endif
