// Flood fill of a large region of a B4 page (8-bit, 4-connected, exact match) against
// OpenCV's cv::floodFill on the same picture. The page holds a frame of ink one inch in
// from the edges and some panel borders; the fill starts inside the largest panel.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "KxVOffscreenAutoLock.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;

// The panel borders, as rectangles of ink [x0, x1) x [y0, y1).
struct Bar {
  int x0, y0, x1, y1;
};
const Bar kBars[] = {
    {600, 600, 5471, 640}, {600, 7958, 5471, 7998}, {600, 600, 640, 7998}, {5431, 600, 5471, 7998},  // frame
    {640, 3000, 5431, 3030},                                                                            // tier
    {3000, 640, 3030, 3000},                                                                            // panel
};

void DrawPage(KxVOffscreen& image) {
  KxVOffscreenAutoLock lock(&image, 1);
  for (const Bar& b : kBars) image.RectFill(KxRect(b.x0, b.y0, b.x1, b.y1), 0, 0xFF000000);
}

void FloodFillPage(benchmark::State& state) {
  ImagePtr page = MakeImage(8, kPageWidth, kPageHeight);
  DrawPage(*page);
  ImagePtr target = MakeImage(8, kPageWidth, kPageHeight);
  for (auto _ : state) {
    state.PauseTiming();
    target->DestroyAllBlock();
    state.ResumeTiming();
    KxRect changed;
    int count = 0;
    target->FloodFill(changed, KxPoint(3000, 5000), 0xFF000000, page.get(), nullptr, KxPoint(0, 0),
                      target->GetRect(), 0, &count, 0);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(FloodFillPage)->Unit(benchmark::kMillisecond);

void FloodFillPage_Ref(benchmark::State& state) {
  cv::Mat page(kPageHeight, kPageWidth, CV_8UC1, cv::Scalar(0));
  for (const Bar& b : kBars) page(cv::Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0)).setTo(255);
  cv::Mat work;
  for (auto _ : state) {
    state.PauseTiming();
    page.copyTo(work);
    state.ResumeTiming();
    cv::Rect rect;
    const int count = cv::floodFill(work, cv::Point(3000, 5000), cv::Scalar(128), &rect, cv::Scalar(0), cv::Scalar(0), 4);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(FloodFillPage_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
