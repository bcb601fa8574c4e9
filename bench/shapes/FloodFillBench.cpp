// Flood fill of a large region of a page (8-bit, 4-connected, exact match) against
// OpenCV's cv::floodFill on the same picture. The page holds a frame of ink one inch in
// from the edges and some panel borders; the fill starts inside the largest panel.
// Both sides do the same work: they read the page and write the region into a separate
// image that exists before the timing starts (our target with all its blocks made,
// OpenCV's mask zeroed, FLOODFILL_MASK_ONLY). The argument is the page's divisor: 1 is
// a B4 page at 600 dpi, 2 the same page at half size. Each side's first fill is
// checked against the other's, pixel for pixel.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "KxVOffscreenAutoLock.h"
#include "ShapesBenchSupport.h"
#include "kxPixelMath.h"

namespace {

using namespace shapes_bench;

// The panel borders on the B4 page, as rectangles of ink [x0, x1) x [y0, y1).
struct Bar {
  int x0, y0, x1, y1;
};
const Bar kBars[] = {
    {600, 600, 5471, 640}, {600, 7958, 5471, 7998}, {600, 600, 640, 7998}, {5431, 600, 5471, 7998},  // frame
    {640, 3000, 5431, 3030},                                                                            // tier
    {3000, 640, 3030, 3000},                                                                            // panel
};
const KxPoint kSeed(3000, 5000);

Bar Scaled(const Bar& b, int div) { return Bar{b.x0 / div, b.y0 / div, b.x1 / div, b.y1 / div}; }

// OpenCV's fill of the page at the divisor: its pixel count and bounding rectangle.
struct RefFill {
  int count = 0;
  cv::Rect rect;
};

struct RefPage {
  cv::Mat page, mask;
  explicit RefPage(int div)
      : page(kPageHeight / div, kPageWidth / div, CV_8UC1, cv::Scalar(0)),
        mask(kPageHeight / div + 2, kPageWidth / div + 2, CV_8UC1, cv::Scalar(0)) {
    for (const Bar& bar : kBars) {
      Bar b = Scaled(bar, div);
      page(cv::Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0)).setTo(255);
    }
  }
  RefFill Fill(int div) {
    RefFill r;
    r.count = cv::floodFill(page, mask, cv::Point(kSeed.x / div, kSeed.y / div), cv::Scalar(255), &r.rect,
                            cv::Scalar(0), cv::Scalar(0), 4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
    return r;
  }
};

struct OurPage {
  ImagePtr page, target;
  explicit OurPage(int div)
      : page(MakeImage(8, kPageWidth / div, kPageHeight / div)), target(MakeImage(8, kPageWidth / div, kPageHeight / div)) {
    KxVOffscreenAutoLock lock(page.get(), 1);
    for (const Bar& bar : kBars) {
      Bar b = Scaled(bar, div);
      page->RectFill(KxRect(b.x0, b.y0, b.x1, b.y1), 0, 0xFF000000);
    }
  }
  // Every block of the target made (and written) before a fill, as OpenCV's mask is.
  void Prepare() {
    KxVOffscreenAutoLock lock(target.get(), 1);
    target->RectFill(target->GetRect(), 0, 0xFF808080);
  }
  RefFill Fill(int div) {
    RefFill r;
    KxRect changed;
    target->FloodFill(changed, KxPoint(kSeed.x / div, kSeed.y / div), 0xFF000000, page.get(), nullptr, KxPoint(0, 0),
                      target->GetRect(), 0, &r.count, 0);
    r.rect = cv::Rect(changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top);
    return r;
  }
};

// The first fill of each side at the divisor, compared once per process: the same
// pixel count, and every pixel of our target filled exactly where OpenCV's mask is set.
bool SameFill(int div) {
  static bool checked[3], same[3];
  if (!checked[div]) {
    RefPage ref(div);
    OurPage ours(div);
    ours.Prepare();
    RefFill a = ref.Fill(div), b = ours.Fill(div);
    same[div] = a.count > 0 && a.count == b.count;
    KxVOffscreen& t = *ours.target;
    const int filled = kxWordDensity(0xFF000000);
    KxVOffscreenAutoLock lock(&t, 0);
    for (int y = 0; same[div] && y < t.GetHeight(); ++y)
      for (int x = 0; x < t.GetWidth(); ++x) {
        t.MoveCursor(x, y);
        if ((t.Get8BitColor() == filled) != (ref.mask.at<uint8_t>(y + 1, x + 1) != 0)) {
          same[div] = false;
          break;
        }
      }
    checked[div] = true;
  }
  return same[div];
}

void FloodFillPage(benchmark::State& state) {
  const int div = (int)state.range(0);
  if (!SameFill(div)) return state.SkipWithError("the fill differs from OpenCV's");
  OurPage ours(div);
  for (auto _ : state) {
    state.PauseTiming();
    ours.Prepare();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ours.Fill(div).count);
  }
}
BENCHMARK(FloodFillPage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void FloodFillPage_Ref(benchmark::State& state) {
  const int div = (int)state.range(0);
  if (!SameFill(div)) return state.SkipWithError("the fill differs from ours");
  RefPage ref(div);
  for (auto _ : state) {
    state.PauseTiming();
    ref.mask.setTo(0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ref.Fill(div).count);
  }
}
BENCHMARK(FloodFillPage_Ref)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
