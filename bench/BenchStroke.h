// What the stroke benchmarks share: a 600-dpi 8-bit layer image of 4400 x 2400
// pixels, a canvas that draws the brush stroke's segments through the stroke
// drawer straight into it, a round pen, and the timed stroke itself (the image
// emptied outside the timing before each run).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBrushStroke.h"
#include "PKBrushStrokeCanvas.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"

namespace benchstroke {

using namespace PKTOOL;

constexpr int kW = 4400, kH = 2400;
constexpr double kRes = 600.0;

inline void MakePool() {
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    return true;
  }();
  (void)pool;
}

// Draws segments through the stroke drawer straight into one image; keeps the
// stamped points when given a list.
struct ImageCanvas : PKBrushStrokeCanvas {
  KxVOffscreen* image = nullptr;
  PKVectorDataBase data;
  std::vector<KxPoint>* points = nullptr;
  ImageCanvas() { data.Initialize(); }
  int DrawSegment(Target, const KxPoint p[2], const float values[2], const float angles[2], const float thirds[2],
                  const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out) override {
    if (points) points->insert(points->end(), {p[0], p[1]});
    _VSTROKE s[2] = {};
    for (int i = 0; i < 2; ++i) {
      s[i].x = static_cast<int32_t>(p[i].x * 4800 / kRes);
      s[i].y = static_cast<int32_t>(p[i].y * 4800 / kRes);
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
    return 0;  // the benchmarks' strokes are drawn uncorrected
  }
  int ClearScratch(const KxRect&) override { return 0; }
  void ReportChanged(const KxRect&) override {}
  void Redraw(const KxRect&) override {}
};

// A round black pen of the diameter, its width following the pressure.
inline PKBrushStrokeSettings RoundPen(double millimetres) {
  PKBrushStrokeSettings settings;
  settings.stamp.roundness = 1.0f;
  settings.stamp.radius = static_cast<float>(millimetres / 25.4 * 2400);
  settings.color = settings.color2 = 0xFF000000u;
  settings.flags = settings.flags2 = 0x01;  // width follows pressure
  return settings;
}

// The samples (x, y in page pixels, pressure) as one stroke, down to up.
template <typename Sample>
void DrawStroke(PKBrushStroke& stroke, const PKBrushStrokeSettings& settings, const std::vector<Sample>& samples) {
  auto at = [](const Sample& s) { return KxPoint(static_cast<int>(s.x), static_cast<int>(s.y)); };
  stroke.Begin(settings, at(samples[0]), static_cast<float>(samples[0].pressure), 0, 0);
  for (size_t i = 1; i < samples.size(); ++i) {
    const float p = static_cast<float>(samples[i].pressure);
    stroke.Drag(at(samples[i]), p, p, 0, 0);
  }
  stroke.End(at(samples.back()), static_cast<float>(samples.back().pressure), 0, 0);
}

// The timed loop: the stroke drawn again into the emptied image.
template <typename Sample>
void TimeStrokes(benchmark::State& state, PKBrushStroke& stroke, KxVOffscreen* image,
                 const PKBrushStrokeSettings& settings, const std::vector<Sample>& samples) {
  for (auto _ : state) {
    state.PauseTiming();
    image->DestroyAllBlock();
    state.ResumeTiming();
    DrawStroke(stroke, settings, samples);
  }
}

}  // namespace benchstroke
