// The selection engine beside the libraries that do the same work:
// - the magic wand's region search on a B4 600-dpi 8-bit layer beside cv::floodFill with
//   the same tolerance (fixed range) and 4-connectivity;
// - growing a selection by 10 pixels with the square pen beside cv::dilate with the
//   21 x 21 rectangle;
// - quadrilateral resampling of a 4096 x 4096 8-bit image onto a perspective
//   quadrilateral beside pixman compositing through the projective transform that maps
//   the same quadrilateral (nearest filter).
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKQuadMap.h"
#include "PKSelectArea.h"
#include "PKSelectWand.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;
using namespace PKTOOL;

struct Bar {
  int x0, y0, x1, y1;
};
// A frame of ink one inch in from the edges, a tier line and a panel border.
const Bar kBars[] = {
    {600, 600, 5471, 640}, {600, 7958, 5471, 7998}, {600, 600, 640, 7998}, {5431, 600, 5471, 7998},
    {640, 3000, 5431, 3030}, {3000, 640, 3030, 3000},
};
constexpr int kTolerance = 10;

struct Page {
  std::unique_ptr<PKPageDocument> doc;
  std::unique_ptr<PKLayer> layer;

  Page() {
    MakeImage(1, 1, 1);  // the pool
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, kPageWidth, kPageHeight);
    doc->GetSelectArea()->CreateLayers(nullptr, doc.get(), kPageWidth, kPageHeight, 600.0);
    layer.reset(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()));
    static_cast<PKBitmapLayer*>(layer.get())->CreateImage(kPageWidth, kPageHeight, 8, 600.0, "");
    for (const Bar& b : kBars) layer->GetImage()->RectFill(KxRect(b.x0, b.y0, b.x1, b.y1), 0, 0xFF000000);
  }
};

void WandRegionSearch(benchmark::State& state) {
  Page page;
  PKSelectArea* area = page.doc->GetSelectArea();
  for (auto _ : state) {
    PKSelectWand wand(area, page.doc.get());
    wand.SetTargetLayer(page.layer.get());
    wand.SelectAt(KxPoint(0, 0), KxPoint(3000, 5000), KxRect(0, 0, kPageWidth, kPageHeight), 0, 0, kTolerance);
    KxRect bounds;
    benchmark::DoNotOptimize(area->GetAreaRect(0, &bounds));
  }
}
BENCHMARK(WandRegionSearch)->Unit(benchmark::kMillisecond);

void WandRegionSearch_Ref(benchmark::State& state) {
  cv::Mat page(kPageHeight, kPageWidth, CV_8UC1, cv::Scalar(0));
  for (const Bar& b : kBars) page(cv::Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0)).setTo(255);
  cv::Mat mask(kPageHeight + 2, kPageWidth + 2, CV_8UC1);
  for (auto _ : state) {
    mask.setTo(0);  // the selection is cleared by the wand too
    cv::Rect rect;
    const int count = cv::floodFill(page, mask, cv::Point(3000, 5000), cv::Scalar(0), &rect, cv::Scalar(kTolerance),
                                    cv::Scalar(kTolerance), 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY |
                                                                (1 << 8));
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(WandRegionSearch_Ref)->Unit(benchmark::kMillisecond);

// A selection of many panels and discs on the page.
void SelectShapes(PKSelectArea* area) {
  area->Clear(1);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      const int x = 400 + j * 1400, y = 400 + i * 1350;
      area->SelectRect(KxRect(x, y, x + 1100, y + 1000), PKSelectArea::kModeAdd);
      const KxRect disc(x + 300, y + 1050, x + 700, y + 1300);
      area->SelectEllipse(&disc, PKSelectArea::kModeAdd, nullptr);
    }
}

void GrowSelection(benchmark::State& state) {
  Page page;
  PKSelectArea* area = page.doc->GetSelectArea();
  for (auto _ : state) {
    state.PauseTiming();
    SelectShapes(area);
    state.ResumeTiming();
    area->ExpandArea(10, PKSelectArea::kPenSquare, 0);
  }
}
BENCHMARK(GrowSelection)->Unit(benchmark::kMillisecond);

void GrowSelection_Ref(benchmark::State& state) {
  Page page;
  PKSelectArea* area = page.doc->GetSelectArea();
  SelectShapes(area);
  cv::Mat mask(kPageHeight, kPageWidth, CV_8UC1, cv::Scalar(0));
  {
    KxVOffscreen* image = area->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x) {
        image->MoveCursor(x, y);
        if (image->Get1BitColor()) mask.at<uint8_t>(y, x) = 255;
      }
  }
  const cv::Mat pen = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(21, 21));
  cv::Mat out;
  for (auto _ : state) {
    cv::dilate(mask, out, pen);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(GrowSelection_Ref)->Unit(benchmark::kMillisecond);

constexpr int kQuadSize = 4096;
// A perspective view of the square: the top edge narrower than the bottom.
const KxPoint kQuad[4] = {{600, 200}, {0, 4095}, {4095, 4095}, {3400, 300}};

void FillSource(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int i = 0; i < kQuadSize; i += 64) image->RectFill(KxRect(i, 0, i + 16, kQuadSize), 0, 0x80000000);
}

void QuadResample(benchmark::State& state) {
  MakeImage(1, 1, 1);
  PKSelectArea area;
  ImagePtr source = MakeImage(8, kQuadSize, kQuadSize);
  ImagePtr target = MakeImage(8, kQuadSize, kQuadSize);
  FillSource(source.get());
  PKSelectArea::ResampleArgs a;
  a.target = target.get();
  a.source = source.get();
  for (int i = 0; i < 4; ++i) a.targetQuad[i] = kQuad[i];
  const KxPoint src[4] = {{0, 0}, {0, kQuadSize}, {kQuadSize, kQuadSize}, {kQuadSize, 0}};
  for (int i = 0; i < 4; ++i) a.sourceQuad[i] = src[i];
  a.left = 0, a.top = 0, a.right = kQuadSize - 1, a.bottom = kQuadSize - 1;
  a.width = kQuadSize, a.height = kQuadSize;
  _QUADMAPINFO map;
  SetQuadMapInfo(&map, kQuad);
  a.mapping = &map;
  for (auto _ : state) area.ResampleQuad(a);
}
BENCHMARK(QuadResample)->Unit(benchmark::kMillisecond);

// The projective transform (homography) from destination to source pixels that maps
// the quadrilateral onto the square, for pixman.
void SquareToQuad(const double (&q)[4][2], double (&m)[3][3]) {
  // Corners of the quad in the order (0,0), (1,0), (1,1), (0,1) of the unit square.
  const double x0 = q[0][0], y0 = q[0][1], x1 = q[3][0], y1 = q[3][1];
  const double x2 = q[2][0], y2 = q[2][1], x3 = q[1][0], y3 = q[1][1];
  const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
  const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
  const double den = dx1 * dy2 - dx2 * dy1;
  const double g = (dx3 * dy2 - dx2 * dy3) / den, h = (dx1 * dy3 - dx3 * dy1) / den;
  m[0][0] = x1 - x0 + g * x1, m[0][1] = x3 - x0 + h * x3, m[0][2] = x0;
  m[1][0] = y1 - y0 + g * y1, m[1][1] = y3 - y0 + h * y3, m[1][2] = y0;
  m[2][0] = g, m[2][1] = h, m[2][2] = 1;
}

void QuadResample_Ref(benchmark::State& state) {
  std::vector<uint8_t> src(size_t(kQuadSize) * kQuadSize, 0), dst(size_t(kQuadSize) * kQuadSize, 0);
  for (int y = 0; y < kQuadSize; ++y)
    for (int i = 0; i < kQuadSize; i += 64)
      for (int x = i; x < i + 16; ++x) src[size_t(y) * kQuadSize + x] = 0x80;
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8, kQuadSize, kQuadSize,
                                               reinterpret_cast<uint32_t*>(src.data()), kQuadSize);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8, kQuadSize, kQuadSize,
                                               reinterpret_cast<uint32_t*>(dst.data()), kQuadSize);
  // Destination pixels to source pixels: the inverse of square -> quad, scaled by the size.
  const double q[4][2] = {{600, 200}, {0, 4095}, {4095, 4095}, {3400, 300}};
  double m[3][3];
  SquareToQuad(q, m);
  pixman_f_transform fwd, inv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) fwd.m[r][c] = m[r][c];
  pixman_f_transform_invert(&inv, &fwd);
  pixman_f_transform scale;
  pixman_f_transform_init_scale(&scale, kQuadSize, kQuadSize);
  pixman_f_transform_multiply(&inv, &scale, &inv);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &inv);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kQuadSize, kQuadSize);
    benchmark::DoNotOptimize(dst.data());
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
}
BENCHMARK(QuadResample_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
