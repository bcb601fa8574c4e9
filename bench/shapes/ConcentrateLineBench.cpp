// Concentration lines: 300 lines drawn oversampled four times finer than a
// 300-dpi layer of a B4 page at 600 dpi (the program picks factor 4 for that
// layer) and pasted back by density, against cairo stroking the same curves
// with antialiasing off on an A1 surface of the work size and then reducing
// each 4 x 4 square to an 8-bit density. The inked pixels of both results are
// compared once before the timing.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFilterConcentrateLine.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace PKTOOL;
using namespace shapes_bench;

constexpr double kLayerDpi = 300.0;
constexpr int kFactor = 4;
constexpr int kWidth = kPageWidth / 2, kHeight = kPageHeight / 2;  // the layer at 300 dpi
constexpr double kAngle = 1.2;                                     // 300 lines

void Setup(PKFilterConcentrateLine& lines) {
  _CONCENTRATELINE_DATA& s = lines.settings;
  SetConcentrateLineDefaults(s);
  s.Angle = kAngle;
  s.LagCheck = 1;
  s.LineLag = 40.0;
  s.LineLength = 80.0;
  s.LineWidth = 0.4;
  s.CenterX = kPageWidth / 2;
  s.CenterY = kPageHeight / 2;
  s.OverSampling = 1;
}

struct Layer {
  PKPageInfo page{600, kPageWidth, kPageHeight};
  std::unique_ptr<PKBitmapLayer> layer;
  Layer() {
    (void)MakeImage(1, 8, 8);  // the pool
    layer.reset(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
    layer->CreateImage(kWidth, kHeight, 8, kLayerDpi, "lines");
  }
};

void DrawOurs(Layer& l) {
  PKFilterConcentrateLine lines;
  Setup(lines);
  lines.Begin(l.layer.get(), nullptr, nullptr, KxRect(0, 0, kPageWidth, kPageHeight), 600.0);
  lines.Render(0, 0);
  lines.End();
}

// The same curves as the filter computes them (no variation, no taper), in
// work pixels, stroked by cairo and reduced.
std::vector<uint8_t> DrawCairo() {
  const int w = kWidth * kFactor, h = kHeight * kFactor;
  const double workDpi = kLayerDpi * kFactor;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  PKFilterConcentrateLine lines;
  Setup(lines);
  const _CONCENTRATELINE_DATA& s = lines.settings;
  auto units = [](double mm) {
    return double(int(KxLength(mm, KxLength::kUnitMillimeter).GetAs(KxLength::kUnitInch) * 4800.0));
  };
  const double toPx = workDpi / 4800.0;
  const double cx = s.CenterX / 600.0 * 4800.0, cy = s.CenterY / 600.0 * 4800.0;
  const double F = units(s.LineLag), len = units(s.LineLength);
  cairo_set_line_width(cr, units(s.LineWidth) * toPx);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double step = s.Angle * M_PI / 180.0;
  double t = 0.0;
  do {
    const double d = std::fmod(t + M_PI / 2, 2 * M_PI);
    const double x0 = int(cx + F * std::cos(d)) * toPx, y0 = int(cy - F * std::sin(d)) * toPx;
    const double x2 = int(cx + (F + len) * std::cos(d)) * toPx, y2 = int(cy - (F + len) * std::sin(d)) * toPx;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x2, y2);  // the control point lies on the line: a straight curve
    t += step;
  } while (t < 2 * M_PI);
  cairo_stroke(cr);
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t> out(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int inked = 0;
      for (int sy = y * kFactor; sy < (y + 1) * kFactor; ++sy) {
        const uint8_t* row = data + size_t(sy) * size_t(stride);
        for (int sx = x * kFactor; sx < (x + 1) * kFactor; ++sx) {
          const uint32_t word = reinterpret_cast<const uint32_t*>(row)[sx >> 5];
          inked += (word >> (sx & 31)) & 1;  // A1 is little-endian bit order here
        }
      }
      out[size_t(y) * kWidth + size_t(x)] = uint8_t((inked * 255) >> 4);
    }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out;
}

int64_t InkedPixels(const std::vector<uint8_t>& p) {
  int64_t n = 0;
  for (uint8_t v : p) n += v >= 128;
  return n;
}

bool OutputsAgree() {
  static const bool agree = [] {
    Layer l;
    DrawOurs(l);
    std::vector<uint8_t> ours(size_t(kWidth) * kHeight);
    KxVOffscreen* image = l.layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        image->MoveCursor(x, y);
        ours[size_t(y) * kWidth + size_t(x)] = image->Get8BitColor();
      }
    const int64_t a = InkedPixels(ours), b = InkedPixels(DrawCairo());
    std::printf("concentration lines: %lld inked pixels, cairo %lld\n", (long long)a, (long long)b);
    return b > 0 && std::abs(double(a - b)) <= 0.1 * double(b);
  }();
  return agree;
}

void ConcentrateLinesOversampled(benchmark::State& state) {
  if (!OutputsAgree()) return state.SkipWithError("the lines' ink differs from cairo's");
  Layer l;
  for (auto _ : state) DrawOurs(l);
}
BENCHMARK(ConcentrateLinesOversampled)->Unit(benchmark::kMillisecond)->Iterations(3);

void ConcentrateLinesCairo(benchmark::State& state) {
  if (!OutputsAgree()) return state.SkipWithError("the lines' ink differs from cairo's");
  for (auto _ : state) benchmark::DoNotOptimize(DrawCairo());
}
BENCHMARK(ConcentrateLinesCairo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
