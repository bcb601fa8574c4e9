// Resolution change of an 8-bit 3000 x 4000 image: exact halving and area weighting to
// 1283 x 1711 (factor about 2.34) against OpenCV's resize with INTER_AREA (the same
// area weighting) at both sizes, and against libvips' vips_shrink (box averaging, the
// same work only at whole factors) for the halving, run on one thread with its
// operation cache off. The CPU time of every thread of the process is measured. Our
// result is compared once with OpenCV's, pixel for pixel within a stated tolerance.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <vector>

#include "BenchCold.h"
#include "KxVOffscreenAutoLock.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;

constexpr int kWidth = 3000;
constexpr int kHeight = 4000;

uint8_t Sample(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) ^ (x >> 3)); }

const ImagePtr& Source() {
  static const ImagePtr image = [] {
    ImagePtr im = MakeImage(8, kWidth, kHeight);
    KxVOffscreenAutoLock lock(im.get(), 1);
    for (int y = 0; y < kHeight; ++y) {
      im->MoveCursor(0, y);
      for (int x = 0; x < kWidth; ++x) {
        im->Set8BitColor(Sample(x, y));
        im->NextCursorX();
      }
    }
    return im;
  }();
  return image;
}

const std::vector<uint8_t>& Pixels() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) d[static_cast<size_t>(y) * kWidth + x] = Sample(x, y);
    return d;
  }();
  return data;
}

cv::Mat OpenCvArea(int w, int h) {
  cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Pixels().data())), dst;
  cv::resize(src, dst, cv::Size(w, h), 0, 0, cv::INTER_AREA);
  return dst;
}

// The largest difference between our result and OpenCV's INTER_AREA result.
int LargestDifference(int w, int h) {
  ImagePtr dst = MakeImage(8, w, h);
  dst->ChangeResolution(0, 0, w, h, Source().get(), 0, 0, kWidth, kHeight, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  cv::Mat ref = OpenCvArea(w, h);
  KxVOffscreenAutoLock lock(dst.get(), 0);
  int largest = 0;
  for (int y = 0; y < h; ++y) {
    dst->MoveCursor(0, y);
    for (int x = 0; x < w; ++x) {
      largest = std::max(largest, std::abs(int(dst->Get8BitColor()) - int(ref.at<uint8_t>(y, x))));
      dst->NextCursorX();
    }
  }
  return largest;
}

// Rounding differs between the two area sums by at most one level.
constexpr int kTolerance = 1;

bool MatchesOpenCv(int w, int h) {
  static std::vector<std::pair<long, bool>> seen;
  for (auto& [key, ok] : seen)
    if (key == long(w) * 100000 + h) return ok;
  int d = LargestDifference(w, h);
  bool ok = d <= kTolerance;
  seen.emplace_back(long(w) * 100000 + h, ok);
  return ok;
}

void ChangeResolution(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (!MatchesOpenCv(w, h)) return state.SkipWithError("the result differs from OpenCV's area weighting");
  ImagePtr dst = MakeImage(8, w, h);
  dst->ChangeResolution(0, 0, w, h, Source().get(), 0, 0, kWidth, kHeight, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);  // warm
  for (auto _ : state) {
    dst->ChangeResolution(0, 0, w, h, Source().get(), 0, 0, kWidth, kHeight, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  }
}
BENCHMARK(ChangeResolution)->Args({1500, 2000})->Args({1283, 1711})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Cold: once per repetition into a new image; "faults" counts the pages the change touched
// first (the pool may hand back blocks an earlier image freed).
void ChangeResolutionCold(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (!MatchesOpenCv(w, h)) return state.SkipWithError("the result differs from OpenCV's area weighting");
  Source();
  ImagePtr dst = MakeImage(8, w, h);
  const long faults = benchcold::MinorFaults();
  for (auto _ : state) {
    dst->ChangeResolution(0, 0, w, h, Source().get(), 0, 0, kWidth, kHeight, KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  }
  state.counters["faults"] = double(benchcold::MinorFaults() - faults);
}
BENCHMARK(ChangeResolutionCold)->Args({1500, 2000})->Args({1283, 1711})->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ChangeResolution_RefArea(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  cv::setNumThreads(1);
  cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Pixels().data())), dst(h, w, CV_8UC1);
  cv::resize(src, dst, cv::Size(w, h), 0, 0, cv::INTER_AREA);  // warm
  for (auto _ : state) {
    cv::resize(src, dst, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    benchmark::DoNotOptimize(dst.data);
  }
}
BENCHMARK(ChangeResolution_RefArea)->Args({1500, 2000})->Args({1283, 1711})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Cold: once per repetition into memory straight from the kernel.
void ChangeResolutionCold_RefArea(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  cv::setNumThreads(1);
  cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Pixels().data()));
  benchcold::FreshBuffer out(size_t(w) * h);
  cv::Mat dst(h, w, CV_8UC1, out.data());
  const long faults = benchcold::MinorFaults();
  for (auto _ : state) {
    cv::resize(src, dst, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    benchmark::DoNotOptimize(dst.data);
  }
  state.counters["faults"] = double(benchcold::MinorFaults() - faults);
}
BENCHMARK(ChangeResolutionCold_RefArea)->Args({1500, 2000})->Args({1283, 1711})->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ChangeResolution_Ref(benchmark::State& state) {
  static const bool started = [] {
    if (VIPS_INIT("pk_bench")) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  if (!started) {
    state.SkipWithError("libvips did not start");
    return;
  }
  const double xf = static_cast<double>(kWidth) / state.range(0), yf = static_cast<double>(kHeight) / state.range(1);
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_memory(Pixels().data(), Pixels().size(), kWidth, kHeight, 1, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    if (vips_shrink(in, &out, xf, yf, nullptr)) {
      state.SkipWithError("vips_shrink failed");
      g_object_unref(in);
      return;
    }
    size_t size = 0;
    void* bytes = vips_image_write_to_memory(out, &size);
    benchmark::DoNotOptimize(bytes);
    g_free(bytes);
    g_object_unref(out);
    g_object_unref(in);
  }
}
BENCHMARK(ChangeResolution_Ref)->Args({1500, 2000})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
