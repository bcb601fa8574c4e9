// Dust removal on a B4 600-dpi 1-bit layer (6071 x 8598): a line drawing with
// about 30,000 specks of one pixel, every region that measures 3 x 3 or less
// erased from a raster layer (RemoveDustRegions, size 3), against OpenCV doing the same work:
// connectedComponentsWithStats with 4-connectivity on the drawing as 8 bits,
// each component measured as the dust removal measures it (its width, and its
// height with the line above and below inside the page), the small ones
// erased from the drawing. Both results are compared pixel for pixel once
// before timing. OpenCV on one thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDustRemoval.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;

constexpr int kSize = 3;

const cv::Mat& Drawing() {
  static const cv::Mat page = [] {
    cv::Mat m(kPageHeight, kPageWidth, CV_8UC1, cv::Scalar(0));
    for (int i = 0; i < 60; ++i)
      cv::line(m, cv::Point(200 + i * 90, 300), cv::Point(5800 - i * 70, 8300), cv::Scalar(255), 4);
    cv::rectangle(m, cv::Rect(300, 300, 5400, 7900), cv::Scalar(255), 20);
    std::mt19937 random(5);
    for (int y = 20; y < kPageHeight - 20; y += 40)
      for (int x = 20; x < kPageWidth - 20; x += 40) m.at<uint8_t>(y + int(random() % 20), x + int(random() % 20)) = 255;
    return m;
  }();
  return page;
}

// The drawing as a 1-bit layer image, written a block row at a time.
ImagePtr DrawingImage() {
  const cv::Mat& m = Drawing();
  ImagePtr image = MakeImage(1, kPageWidth, kPageHeight);
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < m.rows; ++y)
    for (int x0 = 0; x0 < m.cols; x0 += KxVOffscreen::kBlockEdge) {
      const uint8_t* row = m.ptr<uint8_t>(y) + x0;
      const int n = std::min(KxVOffscreen::kBlockEdge, m.cols - x0);
      image->MoveCursor(x0, y);
      uint8_t* bits = image->GetCurrentAddress();
      std::memset(bits, 0, size_t((n + 7) / 8));
      for (int i = 0; i < n; ++i)
        if (row[i]) bits[i >> 3] = uint8_t(bits[i >> 3] | (0x80 >> (i & 7)));
    }
  return image;
}

// A raster layer of the page whose image the removal erases in.
struct DustLayer {
  PKTOOL::PKPageInfo page{600, kPageWidth, kPageHeight};
  std::unique_ptr<PKTOOL::PKLayer> layer;
  DustLayer() {
    MakeImage(1, 1, 1);  // the image pool, made with the first image
    layer.reset(PKTOOL::CreateLayer(PKTOOL::kLayerRasterV3, 1, &page));
    static_cast<PKTOOL::PKBitmapLayer*>(layer.get())->CreateImage(kPageWidth, kPageHeight, 1, 600.0, "dust");
  }
  KxVOffscreen* Image() const { return layer->GetImage(); }
};

void RemoveOurs(const DustLayer& target) {
  const uint8_t dust = 1;
  PKTOOL::RemoveDustRegions(nullptr, target.layer.get(), target.Image(), 0, 0, kPageWidth, kPageHeight, 1, kSize,
                            &dust, 1, 0, 1, nullptr, 0);
}

void RemoveRef(cv::Mat& m) {
  cv::Mat labels, stats, centroids;
  const int n = cv::connectedComponentsWithStats(m, labels, stats, centroids, 4, CV_32S);
  std::vector<uint8_t> small(size_t(n), 0);
  for (int i = 1; i < n; ++i) {
    const int top = stats.at<int>(i, cv::CC_STAT_TOP), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    const int measured = h + (top > 0) + (top + h < m.rows);
    small[size_t(i)] = stats.at<int>(i, cv::CC_STAT_WIDTH) <= kSize && measured <= kSize;
  }
  for (int y = 0; y < m.rows; ++y) {
    const int* l = labels.ptr<int>(y);
    uint8_t* row = m.ptr<uint8_t>(y);
    for (int x = 0; x < m.cols; ++x)
      if (small[size_t(l[x])]) row[x] = 0;
  }
}

bool SameResult() {
  static const bool same = [] {
    DustLayer target;
    KxVOffscreen* ours = target.Image();
    ImagePtr drawn = DrawingImage();
    ours->CopyAll(drawn.get());
    RemoveOurs(target);
    cv::Mat ref = Drawing().clone();
    RemoveRef(ref);
    if (cv::countNonZero(ref) == cv::countNonZero(Drawing())) return false;  // nothing erased
    KxVOffscreenAutoLock lock(ours, 0);
    for (int y = 0; y < ref.rows; ++y)
      for (int x = 0; x < ref.cols; ++x) {
        ours->MoveCursor(x, y);
        if ((ours->Get1BitColor() != 0) != (ref.at<uint8_t>(y, x) != 0)) return false;
      }
    return true;
  }();
  return same;
}

void DustRemovalLayer(benchmark::State& state) {
  if (!SameResult()) return state.SkipWithError("the removal differs from OpenCV's");
  ImagePtr source = DrawingImage();
  DustLayer target;
  for (auto _ : state) {
    state.PauseTiming();
    target.Image()->CopyAll(source.get());
    state.ResumeTiming();
    RemoveOurs(target);
  }
}
BENCHMARK(DustRemovalLayer)->Unit(benchmark::kMillisecond);

void DustRemovalLayer_Ref(benchmark::State& state) {
  if (!SameResult()) return state.SkipWithError("the removal differs from ours");
  cv::setNumThreads(1);
  cv::Mat m;
  for (auto _ : state) {
    state.PauseTiming();
    m = Drawing().clone();
    state.ResumeTiming();
    RemoveRef(m);
    benchmark::DoNotOptimize(m.data);
  }
}
BENCHMARK(DustRemovalLayer_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
