// The pixel filters on a B4 600-dpi 8-bit layer against OpenCV doing the same work:
// the Gaussian blur (radius 10 and the largest radius, 127) against cv::GaussianBlur
// with the same sigma, reach and zero border; a levels table applied to the layer
// against cv::LUT; the two-pass cubic resize to three quarters against cv::resize
// with INTER_CUBIC. Each pair's results are compared once before timing: the blur
// within 3 levels (two truncating integer passes), the table exactly, the resize
// within 2 levels on average (OpenCV's cubic is not the Lagrange cubic and samples
// half a pixel apart; the page is smooth enough for both to agree closely).
// LineToneLayer converts the same page into line and tone layers at 600 dpi; no library
// does that work, so its time stands alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "KxVOffscreenAutoLock.h"
#include "PK2DRXSettings.h"
#include "PKBitmapLayer.h"
#include "PKFilter2DRX.h"
#include "PKGaussBlurWork.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKPixelFilterEngine.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;
using PKTOOL::PKGaussBlurWork;
using PKTOOL::PKPixelFilter;
using PKTOOL::PKPixelFilterEngine;

// A scanned pencil page: smooth grey everywhere with some sharp strokes.
cv::Mat MakePage() {
  cv::Mat page(kPageHeight, kPageWidth, CV_8UC1);
  for (int y = 0; y < kPageHeight; ++y) {
    uint8_t* row = page.ptr<uint8_t>(y);
    for (int x = 0; x < kPageWidth; ++x) {
      const double v = 110 + 90 * std::sin(x / 97.0) * std::cos(y / 131.0);
      row[x] = uint8_t(v);
    }
  }
  for (int i = 0; i < 60; ++i)
    cv::line(page, cv::Point(200 + i * 90, 300), cv::Point(5800 - i * 70, 8300), cv::Scalar(255), 6);
  return page;
}

const cv::Mat& Page() {
  static const cv::Mat page = MakePage();
  return page;
}

void ToImage(const cv::Mat& mat, KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = 0; y < mat.rows; ++y)
    for (int x = 0; x < mat.cols; x += 256) {
      image->MoveCursor(x, y);
      std::memcpy(image->GetCurrentAddress(), mat.ptr<uint8_t>(y) + x, size_t(std::min(256, mat.cols - x)));
    }
}

cv::Mat FromImage(KxVOffscreen* image) {
  cv::Mat mat(image->GetHeight(), image->GetWidth(), CV_8UC1, cv::Scalar(0));
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < mat.rows; ++y)
    for (int x = 0; x < mat.cols; x += 256) {
      image->MoveCursor(x, y);
      if (const uint8_t* a = image->GetCurrentAddress())
        std::memcpy(mat.ptr<uint8_t>(y) + x, a, size_t(std::min(256, mat.cols - x)));
    }
  return mat;
}

ImagePtr PageImage() {
  ImagePtr image = MakeImage(8, kPageWidth, kPageHeight);
  ToImage(Page(), image.get());
  return image;
}

// x for a kernel reaching radius pixels (c = 2x + 2), and the kernel's sigma.
double BlurX(int radius) { return (radius - 2) / 2.0; }
double Sigma(int radius) { return radius / std::sqrt(2 * std::log(255.0)); }

// One thread on each side.
void RefBlur(const cv::Mat& in, cv::Mat& out, int radius) {
  cv::setNumThreads(1);
  const double s = Sigma(radius);
  cv::GaussianBlur(in, out, cv::Size(2 * radius + 1, 2 * radius + 1), s, s, cv::BORDER_CONSTANT);
}

bool SameBlur(int radius) {
  static int checked[128];
  if (!checked[radius]) {
    ImagePtr image = PageImage();
    PKGaussBlurWork work;
    work.Run(image.get(), KxRect(0, 0, kPageWidth, kPageHeight), BlurX(radius));
    cv::Mat ours = FromImage(image.get()), ref;
    RefBlur(Page(), ref, radius);
    cv::Mat diff;
    cv::absdiff(ours, ref, diff);
    double most = 0;
    cv::minMaxLoc(diff, nullptr, &most);
    checked[radius] = work.GetRadius() == radius && most <= 3 ? 1 : 2;
  }
  return checked[radius] == 1;
}

void GaussBlurLayer(benchmark::State& state) {
  const int radius = int(state.range(0));
  if (!SameBlur(radius)) return state.SkipWithError("the blur differs from OpenCV's");
  ImagePtr image = PageImage();
  for (auto _ : state) {
    PKGaussBlurWork work;
    benchmark::DoNotOptimize(work.Run(image.get(), KxRect(0, 0, kPageWidth, kPageHeight), BlurX(radius)));
  }
}
BENCHMARK(GaussBlurLayer)->Arg(10)->Arg(127)->Unit(benchmark::kMillisecond);

void GaussBlurLayer_Ref(benchmark::State& state) {
  const int radius = int(state.range(0));
  if (!SameBlur(radius)) return state.SkipWithError("the blur differs from ours");
  cv::Mat out;
  for (auto _ : state) {
    RefBlur(Page(), out, radius);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(GaussBlurLayer_Ref)->Arg(10)->Arg(127)->Unit(benchmark::kMillisecond);

// The levels table of a typical adjustment (black 30, mid 120, white 230).
struct Levels {
  uint8_t table[256];
  Levels() {
    PKTOOL::_ADJUSTPARAM p;
    p.levelInput[0] = 230;
    p.levelInput[1] = 120;
    p.levelInput[2] = 30;
    p.levelOutput[0] = 0;
    p.levelOutput[1] = 127;
    p.levelOutput[2] = 255;
    PKPixelFilterEngine(p).MakeLevelsTable(table);
  }
};

bool SameTable() {
  static int checked;
  if (!checked) {
    Levels levels;
    ImagePtr source = PageImage(), target = MakeImage(8, kPageWidth, kPageHeight);
    PKPixelFilterEngine engine{PKTOOL::_ADJUSTPARAM{}};
    engine.ApplyTable(target.get(), KxRect(0, 0, kPageWidth, kPageHeight), source.get(), levels.table);
    cv::Mat ref;
    cv::LUT(Page(), cv::Mat(1, 256, CV_8UC1, levels.table), ref);
    checked = cv::countNonZero(FromImage(target.get()) != ref) == 0 ? 1 : 2;
  }
  return checked == 1;
}

void LevelsTableLayer(benchmark::State& state) {
  if (!SameTable()) return state.SkipWithError("the table differs from OpenCV's");
  Levels levels;
  ImagePtr source = PageImage(), target = PageImage();
  PKPixelFilterEngine engine{PKTOOL::_ADJUSTPARAM{}};
  for (auto _ : state)
    engine.ApplyTable(target.get(), KxRect(0, 0, kPageWidth, kPageHeight), source.get(), levels.table);
}
BENCHMARK(LevelsTableLayer)->Unit(benchmark::kMillisecond);

void LevelsTableLayer_Ref(benchmark::State& state) {
  if (!SameTable()) return state.SkipWithError("the table differs from ours");
  Levels levels;
  cv::setNumThreads(1);
  const cv::Mat lut(1, 256, CV_8UC1, levels.table);
  cv::Mat out(Page().size(), CV_8UC1);
  for (auto _ : state) {
    cv::LUT(Page(), lut, out);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(LevelsTableLayer_Ref)->Unit(benchmark::kMillisecond);

constexpr int kSmallWidth = kPageWidth * 3 / 4, kSmallHeight = kPageHeight * 3 / 4;

bool SameResize() {
  static int checked;
  if (!checked) {
    ImagePtr source = PageImage(), target = MakeImage(8, kSmallWidth, kSmallHeight);
    PKPixelFilter::ResizeCubic(target.get(), 0, 0, kSmallWidth, kSmallHeight, source.get(), 0, 0, kPageWidth,
                               kPageHeight);
    cv::Mat ref, diff;
    cv::resize(Page(), ref, cv::Size(kSmallWidth, kSmallHeight), 0, 0, cv::INTER_CUBIC);
    cv::absdiff(FromImage(target.get()), ref, diff);
    checked = cv::mean(diff)[0] <= 2.0 ? 1 : 2;
  }
  return checked == 1;
}

void CubicResizeLayer(benchmark::State& state) {
  if (!SameResize()) return state.SkipWithError("the resize differs from OpenCV's");
  ImagePtr source = PageImage(), target = MakeImage(8, kSmallWidth, kSmallHeight);
  for (auto _ : state)
    PKPixelFilter::ResizeCubic(target.get(), 0, 0, kSmallWidth, kSmallHeight, source.get(), 0, 0, kPageWidth,
                               kPageHeight);
}
BENCHMARK(CubicResizeLayer)->Unit(benchmark::kMillisecond);

void CubicResizeLayer_Ref(benchmark::State& state) {
  if (!SameResize()) return state.SkipWithError("the resize differs from ours");
  cv::setNumThreads(1);
  cv::Mat out;
  for (auto _ : state) {
    cv::resize(Page(), out, cv::Size(kSmallWidth, kSmallHeight), 0, 0, cv::INTER_CUBIC);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(CubicResizeLayer_Ref)->Unit(benchmark::kMillisecond);

// The line-and-tone conversion of the whole page with the conversion's own defaults (lines
// by the directional masks, three tone ranges as screen-tone layers) at the page's 600 dpi,
// as the transform palette's line-and-tone tab runs it; each run's layers are dropped after.
void LineToneLayer(benchmark::State& state) {
  ImagePtr source = PageImage();
  PKTOOL::PKPageDocument doc;
  *doc.GetPageInfo() = PKTOOL::PKPageInfo(600.0, kPageWidth, kPageHeight);
  auto* layer = static_cast<PKTOOL::PKBitmapLayer*>(
      PKTOOL::CreateLayer(PKTOOL::kLayerRasterV3, 1, doc.GetPageInfo()));
  layer->CreateImage(kPageWidth, kPageHeight, 8, 600.0, "layer");
  doc.GetLayers().InsertLayer(layer, 0, 0);
  doc.GetLayers().SetCurrentIndex(0);
  doc.GetSelectArea()->CreateLayers(nullptr, &doc, kPageWidth, kPageHeight, 600.0);
  int made = 0;
  for (auto _ : state) {
    PKTOOL::PK2DRXSettings settings;
    settings.sourceImage = source.get();
    settings.ImageWidth = kPageWidth * 25.4 / 600.0;
    settings.ImageHeight = kPageHeight * 25.4 / 600.0;
    settings.Resolution = 600.0;
    if (!PKTOOL::PKFilter2DRX().Run(settings, &doc, 0, 0, nullptr)) return state.SkipWithError("the conversion failed");
    state.PauseTiming();
    made = settings.createdLayers.GetSize();
    for (int i = 0; i < made; ++i) delete settings.createdLayers[i];
    state.ResumeTiming();
  }
  if (made < 2) return state.SkipWithError("the conversion made no line and tone layers");
  state.counters["layers"] = made;
}
BENCHMARK(LineToneLayer)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
