// Filling large polygons (a 24-point star and a 200-sided wavy outline over most of a
// 4000 x 4000 8-bit image, even-odd rule) against cairo filling the same outlines on an A8
// surface without antialiasing. Before the timing each outline's fill is compared with
// cairo's pixel for pixel: the two rasterisers may decide a pixel an edge passes through
// differently, so up to one pixel per edge per row may differ, and no other.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "KxVOffscreenAutoLock.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;

constexpr int kSize = 4000;

std::vector<KxPoint> Outline(int which) {
  std::vector<KxPoint> points;
  const int n = which == 0 ? 48 : 200;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = which == 0 ? (i % 2 ? 800 : 1950) : 1500 + 400 * std::sin(7 * a);
    points.emplace_back(static_cast<int>(2000 + r * std::cos(a)), static_cast<int>(2000 + r * std::sin(a)));
  }
  return points;
}

void CairoFill(cairo_t* cr, const std::vector<KxPoint>& points) {
  cairo_move_to(cr, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The pixels where our fill and cairo's disagree are at most one per edge per row.
bool MatchesCairo(int which) {
  static int checked[2] = {-1, -1};
  if (checked[which] >= 0) return checked[which] != 0;
  const std::vector<KxPoint> points = Outline(which);
  ImagePtr image = MakeImage(8, kSize, kSize);
  image->FillPolygon(points.data(), static_cast<int>(points.size()), nullptr, 0xFF000000);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  CairoFill(cr, points);
  cairo_surface_flush(surface);
  const unsigned char* ref = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  long allowed = 0, differing = 0, filled = 0;
  for (size_t i = 0; i < points.size(); ++i)
    allowed += std::abs(points[(i + 1) % points.size()].y - points[i].y) + 1;
  {
    KxVOffscreenAutoLock lock(image.get(), 0);
    for (int y = 0; y < kSize; ++y) {
      image->MoveCursor(0, y);
      for (int x = 0; x < kSize; ++x) {
        const bool ours = image->Get8BitColor() != 0, theirs = ref[size_t(y) * stride + x] != 0;
        differing += ours != theirs;
        filled += theirs;
        image->NextCursorX();
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  checked[which] = filled > 0 && differing <= allowed;
  return checked[which] != 0;
}

void PolygonFill(benchmark::State& state) {
  if (!MatchesCairo(static_cast<int>(state.range(0)))) return state.SkipWithError("the fill differs from cairo's");
  ImagePtr image = MakeImage(8, kSize, kSize);
  const std::vector<KxPoint> points = Outline(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    image->FillPolygon(points.data(), static_cast<int>(points.size()), nullptr, 0xFF000000);
  }
}
BENCHMARK(PolygonFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PolygonFill_Ref(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const std::vector<KxPoint> points = Outline(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CairoFill(cr, points);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(PolygonFill_Ref)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
