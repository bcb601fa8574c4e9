// The selection engine beside the libraries that do the same work:
// - the magic wand's region search on a B4 600-dpi 8-bit layer beside cv::floodFill with
//   the same tolerance (fixed range) and 4-connectivity;
// - growing a selection by 10 pixels with the square pen beside cv::dilate with the
//   21 x 21 rectangle;
// - quadrilateral resampling of a 4096 x 4096 8-bit image onto a perspective
//   quadrilateral beside pixman compositing through the projective transform that maps
//   the same quadrilateral (nearest filter).
// Before the timing each pair's results are compared on a grid of every 7th pixel: the
// wand's selection and OpenCV's mask exactly, with the same bounds; the grown selection
// and the dilated mask exactly; the resampled quadrilaterals only in the amount of stripe
// laid down (within 3 %): the two mappings differ inside the quadrilateral (see below).
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKQuadMap.h"
#include "PKQuadMapRow.h"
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

constexpr int kGrid = 7;

// Grid points where the two sides disagree, out of *points.
long GridDifferences(int width, int height, const std::function<bool(int, int)>& differs, long* points) {
  long n = 0, bad = 0;
  for (int y = 0; y < height; y += kGrid)
    for (int x = 0; x < width; x += kGrid, ++n) bad += differs(x, y);
  *points = n;
  return bad;
}

bool Selected(KxVOffscreen* image, int x, int y) {
  image->MoveCursor(x, y);
  return image->Get1BitColor() != 0;
}

// Each check runs once per process.
bool Once(const std::string& name, const std::function<bool()>& check) {
  static std::map<std::string, bool> done;
  auto it = done.find(name);
  return it != done.end() ? it->second : (done[name] = check());
}

cv::Mat WandMask(cv::Rect* rect) {
  cv::Mat page(kPageHeight, kPageWidth, CV_8UC1, cv::Scalar(0));
  for (const Bar& b : kBars) page(cv::Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0)).setTo(255);
  cv::Mat mask(kPageHeight + 2, kPageWidth + 2, CV_8UC1, cv::Scalar(0));
  cv::floodFill(page, mask, cv::Point(3000, 5000), cv::Scalar(0), rect, cv::Scalar(kTolerance), cv::Scalar(kTolerance),
                4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (1 << 8));
  return mask;
}

bool WandMatches() {
  Page page;
  PKSelectArea* area = page.doc->GetSelectArea();
  PKSelectWand wand(area, page.doc.get());
  wand.SetTargetLayer(page.layer.get());
  wand.SelectAt(KxPoint(0, 0), KxPoint(3000, 5000), KxRect(0, 0, kPageWidth, kPageHeight), 0, 0, kTolerance);
  KxRect bounds;
  area->GetAreaRect(0, &bounds);
  cv::Rect rect;
  const cv::Mat mask = WandMask(&rect);
  if (bounds != KxRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height)) return false;
  KxVOffscreen* image = area->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  long points = 0;
  return GridDifferences(kPageWidth, kPageHeight,
                         [&](int x, int y) { return Selected(image, x, y) != (mask.at<uint8_t>(y + 1, x + 1) != 0); },
                         &points) == 0;
}

void WandRegionSearch(benchmark::State& state) {
  if (!Once("wand", WandMatches)) return state.SkipWithError("the wand's selection differs from OpenCV's fill");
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

cv::Mat SelectionMask(PKSelectArea* area) {
  cv::Mat mask(kPageHeight, kPageWidth, CV_8UC1, cv::Scalar(0));
  KxVOffscreen* image = area->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      if (Selected(image, x, y)) mask.at<uint8_t>(y, x) = 255;
  return mask;
}

bool GrowMatches() {
  Page page;
  PKSelectArea* area = page.doc->GetSelectArea();
  SelectShapes(area);
  const cv::Mat mask = SelectionMask(area);
  cv::Mat out;
  cv::dilate(mask, out, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(21, 21)));
  area->ExpandArea(10, PKSelectArea::kPenSquare, 0);
  KxVOffscreen* image = area->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  long points = 0;
  return GridDifferences(kPageWidth, kPageHeight,
                         [&](int x, int y) { return Selected(image, x, y) != (out.at<uint8_t>(y, x) != 0); },
                         &points) == 0;
}

void GrowSelection(benchmark::State& state) {
  if (!Once("grow", GrowMatches)) return state.SkipWithError("the grown selection differs from OpenCV's dilation");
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
  const cv::Mat mask = SelectionMask(area);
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

constexpr uint32_t kStripeColour = 0x80000000;

void FillSource(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int i = 0; i < kQuadSize; i += 64) image->RectFill(KxRect(i, 0, i + 16, kQuadSize), 0, kStripeColour);
}

// The value an 8-bit image stores for the stripes' colour, for pixman's copy of them.
uint8_t StripeValue() {
  ImagePtr one = MakeImage(8, 1, 1);
  one->RectFill(KxRect(0, 0, 1, 1), 0, kStripeColour);
  KxVOffscreenAutoLock lock(one.get(), 0);
  one->MoveCursor(0, 0);
  return one->Get8BitColor();
}

// Our side's resampling: the source striped, the target empty.
struct OurQuad {
  PKSelectArea area;
  ImagePtr source, target;
  PKSelectArea::ResampleArgs a;
  _QUADMAPINFO map;
  OurQuad() {
    MakeImage(1, 1, 1);
    source = MakeImage(8, kQuadSize, kQuadSize);
    target = MakeImage(8, kQuadSize, kQuadSize);
    FillSource(source.get());
    a.target = target.get();
    a.source = source.get();
    for (int i = 0; i < 4; ++i) a.targetQuad[i] = kQuad[i];
    const KxPoint src[4] = {{0, 0}, {0, kQuadSize}, {kQuadSize, kQuadSize}, {kQuadSize, 0}};
    for (int i = 0; i < 4; ++i) a.sourceQuad[i] = src[i];
    a.left = 0, a.top = 0, a.right = kQuadSize - 1, a.bottom = kQuadSize - 1;
    a.width = kQuadSize, a.height = kQuadSize;
    SetQuadMapInfo(&map, kQuad);
    a.mapping = &map;
  }
  void Run() { area.ResampleQuad(a); }
};

struct RefQuad;
bool QuadMatches();

void QuadResample(benchmark::State& state) {
  if (!Once("quad", QuadMatches)) return state.SkipWithError("the resampled quadrilateral differs from pixman's");
  OurQuad q;
  for (auto _ : state) q.Run();
}
BENCHMARK(QuadResample)->Unit(benchmark::kMillisecond);

// The same with the source positions worked out one point at a time (the
// reference form the vector rows are tested against), to show what the vector
// rows gain.
void QuadResampleScalarRows(benchmark::State& state) {
  OurQuad q;
  PKSetQuadRowForm(PKQuadRowForm::kScalar);
  for (auto _ : state) q.Run();
  PKSetQuadRowForm(PKQuadRowForm::kAvx2);
}
BENCHMARK(QuadResampleScalarRows)->Unit(benchmark::kMillisecond);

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

// pixman's side: the same stripes, composited through the inverse mapping.
struct RefQuad {
  std::vector<uint8_t> src, dst;
  pixman_image_t* s = nullptr;
  pixman_image_t* d = nullptr;
  RefQuad();
  ~RefQuad() {
    pixman_image_unref(s);
    pixman_image_unref(d);
  }
  void Run() { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kQuadSize, kQuadSize); }
};

// The two mappings are not the same (ours inverts a bilinear map of the quadrilateral with
// a foreshortening pull, pixman a projective one), so the pixels inside differ; what must
// agree is the amount of stripe laid down: the covered grid points within 3 %.
bool QuadMatches() {
  OurQuad ours;
  ours.Run();
  RefQuad ref;
  ref.Run();
  KxVOffscreen* t = ours.target.get();
  KxVOffscreenAutoLock lock(t, 0);
  long points = 0, mine = 0, theirs = 0;
  GridDifferences(
      kQuadSize, kQuadSize,
      [&](int x, int y) {
        t->MoveCursor(x, y);
        mine += t->Get8BitColor() != 0;
        theirs += ref.dst[size_t(y) * kQuadSize + x] != 0;
        return false;
      },
      &points);
  return theirs > 0 && std::abs(mine - theirs) * 100 <= 3 * theirs;
}

RefQuad::RefQuad() : src(size_t(kQuadSize) * kQuadSize, 0), dst(size_t(kQuadSize) * kQuadSize, 0) {
  const uint8_t value = StripeValue();
  for (int y = 0; y < kQuadSize; ++y)
    for (int i = 0; i < kQuadSize; i += 64)
      for (int x = i; x < i + 16; ++x) src[size_t(y) * kQuadSize + x] = value;
  s = pixman_image_create_bits(PIXMAN_a8, kQuadSize, kQuadSize, reinterpret_cast<uint32_t*>(src.data()), kQuadSize);
  d = pixman_image_create_bits(PIXMAN_a8, kQuadSize, kQuadSize, reinterpret_cast<uint32_t*>(dst.data()), kQuadSize);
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
}

void QuadResample_Ref(benchmark::State& state) {
  RefQuad q;
  for (auto _ : state) {
    q.Run();
    benchmark::DoNotOptimize(q.dst.data());
  }
}
BENCHMARK(QuadResample_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
