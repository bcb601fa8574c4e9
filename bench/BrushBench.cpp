// Brush strokes (bench/RESULTS.md, "Brush strokes").
//
// BrushStroke3mm: a recorded-style 2,000-sample pressure stroke with a round
// 3 mm pen (radius 0 to 35.4 pixels by pressure) drawn by the brush stroke into
// a 600-dpi 8-bit layer image through the stroke drawer, against
// BrushStroke3mm_Ref: libmypaint drawing the same path with a round, hard,
// opaque brush of the same radius range into its fixed tiled surface, with two
// dabs per actual radius.
//
// BrushBatch10ms: the same stroke fed as a tablet at 200 Hz delivers it, two
// samples per 10 ms batch; one iteration is the drawing work of one batch
// (queue, average, segments drawn into the layer image). The view's redraw of
// the changed blocks is not part of this figure.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_BRUSH)

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBrushStroke.h"
#include "PKBrushStrokeCanvas.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"

extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
}

using namespace PKTOOL;

namespace {

constexpr int kW = 4400, kH = 2400, kSamples = 2000;
constexpr double kRes = 600.0;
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

// Draws segments through the stroke drawer straight into one image.
struct ImageCanvas : PKBrushStrokeCanvas {
  KxVOffscreen* image = nullptr;
  PKVectorDataBase data;
  ImageCanvas() { data.Initialize(); }
  int DrawSegment(Target, const KxPoint points[2], const float values[2], const float angles[2], const float thirds[2],
                  const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out) override {
    _VSTROKE s[2] = {};
    for (int i = 0; i < 2; ++i) {
      s[i].x = static_cast<int32_t>(points[i].x * 4800 / kRes);
      s[i].y = static_cast<int32_t>(points[i].y * 4800 / kRes);
      s[i].pressure = values[i];
      s[i].angle = angles[i];
      s[i].ratio = thirds[i];
    }
    _VPEN pen;
    static_assert(sizeof pen == sizeof stamp);
    std::memcpy(&pen, &stamp, sizeof pen);
    PKVectorDraw draw;
    draw.Initialize();
    draw.Begin(image, KxPoint(0, 0), kRes, kRes, &data, nullptr, nullptr);
    RECT changed{1, 1, 0, 0};
    const bool drawn = draw.DrawSegment(s, pen, color, flags, &changed);
    draw.Terminate();
    out = KxRect(changed);
    return drawn ? 1 : 0;
  }
  int DrawCurve(Target, const _VCURVE&, const _VVPRESSURE*, int, const PKBrushStamp&, uint32_t, int32_t,
                KxRect&) override {
    return 0;  // the benchmark's stroke is drawn uncorrected
  }
  int ClearScratch(const KxRect&) override { return 0; }
  void ReportChanged(const KxRect&) override {}
  void Redraw(const KxRect&) override {}
};

void BrushStroke3mm(benchmark::State& state) {
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    return true;
  }();
  (void)pool;
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), kW, kH, kRes);
  ImageCanvas canvas;
  canvas.image = image;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings settings;
  settings.stamp.roundness = 1.0f;
  settings.stamp.radius = static_cast<float>(3.0 / 25.4 * 2400);
  settings.color = settings.color2 = 0xFF000000u;
  settings.flags = settings.flags2 = 0x01;  // width follows pressure
  const auto& samples = Stroke();
  for (auto _ : state) {
    state.PauseTiming();
    image->DestroyAllBlock();
    state.ResumeTiming();
    stroke.Begin(settings, KxPoint(int(samples[0].x), int(samples[0].y)), float(samples[0].pressure), 0, 0);
    for (int i = 1; i < kSamples; ++i) {
      const float p = static_cast<float>(samples[i].pressure);
      stroke.Drag(KxPoint(int(samples[i].x), int(samples[i].y)), p, p, 0, 0);
    }
    const Sample& last = samples.back();
    stroke.End(KxPoint(int(last.x), int(last.y)), float(last.pressure), 0, 0);
  }
  KxVOffscreen::DeleteOffscreen(image);
}
BENCHMARK(BrushStroke3mm)->Unit(benchmark::kMillisecond);

void BrushBatch10ms(benchmark::State& state) {
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), kW, kH, kRes);
  ImageCanvas canvas;
  canvas.image = image;
  PKBrushStroke stroke(&canvas);
  PKBrushStrokeSettings settings;
  settings.stamp.roundness = 1.0f;
  settings.stamp.radius = static_cast<float>(3.0 / 25.4 * 2400);
  settings.color = settings.color2 = 0xFF000000u;
  settings.flags = settings.flags2 = 0x01;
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
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, 4);
  const float ps[4] = {0.02f, 0.1f, 0.4f, 1.0f};
  for (int i = 0; i < 4; ++i)
    mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, i,
                                    ps[i], std::log(ps[i]));
  const auto& samples = Stroke();
  for (auto _ : state) {
    state.PauseTiming();
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kW, kH);
    MyPaintSurface* s = reinterpret_cast<MyPaintSurface*>(surface);
    mypaint_brush_reset(brush);
    mypaint_brush_new_stroke(brush);
    state.ResumeTiming();
    mypaint_surface_begin_atomic(s);
    for (const Sample& p : samples)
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
