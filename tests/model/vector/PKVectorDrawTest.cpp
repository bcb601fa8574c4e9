#include "PKVectorDraw.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKVectorDataBase.h"
#include "PkImage.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

int CountSet(KxVOffscreen& image, KxRect* box = nullptr) {
  int n = 0;
  KxVOffscreenAutoLock lock(&image, 0);
  if (box) *box = KxRect(1, 1, 0, 0);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      image.MoveCursor(x, y);
      if (!image.GetColor()) continue;
      ++n;
      if (box) {
        if (box->right < box->left)
          *box = KxRect(x, y, x, y);
        else
          *box = KxRect(std::min<int>(box->left, x), std::min<int>(box->top, y), std::max<int>(box->right, x),
                        std::max<int>(box->bottom, y));
      }
    }
  return n;
}

std::vector<uint32_t> Pixels(KxVOffscreen& image) {
  std::vector<uint32_t> out;
  KxVOffscreenAutoLock lock(&image, 0);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      image.MoveCursor(x, y);
      out.push_back(image.GetColor());
    }
  return out;
}

_VPEN RoundPen(float size) {
  _VPEN pen{};
  pen.tipRatio = 1.0f;
  pen.tipSize = size;
  return pen;
}

// A drawer with an open pass on an 8-bit image at 600 dpi, origin 0.
struct Pass {
  PkImagePtr image;
  PKVectorDataBase db;
  PKVectorDraw draw;
  // origin: the image's top left corner on the page, at 1200 dpi.
  explicit Pass(int w = 200, int h = 200, KxPoint origin = KxPoint(0, 0)) : image(PkNewImage(8, w, h)) {
    db.Initialize();
    db.Search().Initialize(KxRect(0, 0, w * 8, h * 8));
    draw.Initialize();
    draw.Begin(image.get(), origin, 600.0, 1200.0, &db, nullptr, nullptr);
  }
};

}  // namespace

TEST(PKVectorDraw, CircleTipVertexCountsFollowTheSize) {
  PKVectorDraw d;
  struct Case { float size; int points; };
  for (Case c : {Case{10, 5}, Case{100, 25}, Case{244, 61}, Case{245, 65}, Case{5000, 65}}) {
    std::vector<float> out;
    EXPECT_EQ(d.BuildPenOutline(RoundPen(c.size), 0, 0, 1.0f, 0, 1.0f, out), c.points) << c.size;
    EXPECT_EQ(out[0], out[out.size() - 2]);  // closed
  }
  std::vector<float> out;
  d.BuildPenOutline(RoundPen(100), 1000, 2000, 1.0f, 0, 1.0f, out);
  EXPECT_FLOAT_EQ(out[0], 1100);  // 0 degrees
  EXPECT_FLOAT_EQ(out[1], 2000);
  EXPECT_NEAR(out[12], 1000, 1e-3);  // 90 degrees: y up
  EXPECT_NEAR(out[13], 1900, 1e-3);

  _VPEN square = RoundPen(10);
  square.tipShape = 1;
  square.tipRatio = 0.5f;
  out.clear();
  ASSERT_EQ(d.BuildPenOutline(square, 0, 0, 2.0f, 0, 1.0f, out), 5);
  EXPECT_FLOAT_EQ(out[0], -10);  // x scaled by ratio 0.5 and scale 2
  EXPECT_FLOAT_EQ(out[1], -20);

  _VPEN poly = RoundPen(30);
  poly.tipShape = 2;
  poly.tipVertexCount = 3;
  int16_t v[] = {0, -30, 30, 30, -30, 30};
  std::copy(v, v + 6, poly.vertices);
  out.clear();
  EXPECT_EQ(d.BuildPenOutline(poly, 0, 0, 1.0f, 0, 1.0f, out), 4);  // closing point appended
  _VPEN odd = RoundPen(10);
  odd.tipShape = 7;
  out.clear();
  EXPECT_EQ(d.BuildPenOutline(odd, 0, 0, 1.0f, 0, 1.0f, out), 0);
}

TEST(PKVectorDraw, ConvexHullKeepsTheOuterPointsClosed) {
  PKVectorDraw d;
  const float pts[] = {0, 0, 10, 0, 10, 10, 0, 10, 5, 5, 5, 0, 10, 10};
  std::vector<float> hull;
  int n = d.ConvexHull(pts, 7, hull);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(hull[0], 10);  // pivot: largest y, then largest x
  EXPECT_EQ(hull[1], 10);
  EXPECT_EQ(hull[8], 10);
  EXPECT_EQ(hull[9], 10);
  for (int i = 0; i < n; ++i) EXPECT_FALSE(hull[2 * i] == 5 && hull[2 * i + 1] == 5);
  EXPECT_EQ(d.ConvexHull(pts, 2, hull), 0);
}

// Repeated points (a tip drawn twice at one place, a closing point, copies among points on one
// ray from the pivot) leave the hull as the points without the copies make it.
TEST(PKVectorDraw, ConvexHullIgnoresRepeatedPoints) {
  PKVectorDraw d;
  std::vector<float> circle;
  d.BuildPenOutline(RoundPen(5000), 1000, 2000, 1.0f, 0, 1.0f, circle);  // 65 points, closed
  std::vector<float> alone, twice, doubled = circle;
  doubled.insert(doubled.end(), circle.begin(), circle.end());
  const int n = d.ConvexHull(circle.data(), int(circle.size() / 2), alone);
  EXPECT_EQ(n, 65);  // 64 corners and the pivot again
  EXPECT_EQ(d.ConvexHull(doubled.data(), int(doubled.size() / 2), twice), n);
  EXPECT_EQ(twice, alone);

  // (10, 10) is the pivot; (5, 5) and (0, 0) lie on one ray from it, the far one a corner and
  // the near one inside; (0, 5) lies on a side. Each comes twice, the copies interleaved.
  const float rays[] = {0, 0, 0, 5, 10, 0, 5, 5, 0, 0, 0, 5, 10, 10, 10, 0, 5, 5, 0, 10, 0, 0};
  std::vector<float> hull;
  ASSERT_EQ(d.ConvexHull(rays, 11, hull), 5);
  const std::vector<float> square = {10, 10, 10, 0, 0, 0, 0, 10, 10, 10};
  EXPECT_EQ(hull, square);
}

// A live segment between two round tips fills the hull of both tip outlines, pixel for pixel as
// the general hull of all their points gives it: tips of each outline size (4 to 64 corners),
// one inside the other, overlapping a little or much, apart, at one place, of zero width, and a
// seeded sweep of pairs at random places, sizes and pressures.
TEST(PKVectorDraw, RoundTipPairsFillTheHullOfBothOutlines) {
  struct Case {
    int x0, y0;
    float p0;
    int x1, y1;
    float p1;
    float size;
  };
  std::vector<Case> cases = {
      {400, 400, 1.0f, 430, 410, 0.9f, 300},  {400, 400, 1.0f, 400, 400, 0.3f, 300},
      {400, 400, 0.1f, 420, 380, 1.0f, 300},  {300, 300, 1.0f, 700, 650, 1.0f, 80},
      {500, 500, 0.5f, 500, 500, 0.5f, 50},   {200, 900, 1.0f, 1300, 900, 0.2f, 30},
      {800, 800, 0.0f, 812, 805, 1.0f, 120},  {800, 800, 1.0f, 801, 800, 1.0f, 500},
      {600, 300, 0.7f, 640, 1200, 0.75f, 200}, {900, 900, 1.0f, 950, 950, 1.0f, 64},
  };
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(n));
  };
  for (int i = 0; i < 120; ++i) {
    const int x0 = 300 + next(1000), y0 = 300 + next(1000);
    cases.push_back({x0, y0, float(next(101)) / 100, x0 + next(300) - 150, y0 + next(300) - 150,
                     float(next(101)) / 100, float(20 + next(500))});
  }
  // Far out on a large page, where the corners' float positions are coarse, with small tips
  // (drawn into an image placed there).
  const size_t near = cases.size();
  for (int i = 0; i < 40; ++i) {
    const int x0 = 60000 + next(1000), y0 = 65000 + next(1000);
    cases.push_back({x0, y0, float(next(101)) / 100, x0 + next(40) - 20, y0 + next(40) - 20, float(next(101)) / 100,
                     float(1 + next(60))});
  }
  const uint32_t color = 0xFF000000u;
  int farInked = 0;
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const KxPoint origin = k < near ? KxPoint(0, 0) : KxPoint(14960, 16210);
    SCOPED_TRACE(::testing::Message() << "tips at " << c.x0 << "," << c.y0 << " x " << c.p0 << " and " << c.x1 << ","
                                      << c.y1 << " x " << c.p1 << ", size " << c.size);
    Pass drawn(200, 200, origin), hull(200, 200, origin);
    const _VPEN pen = RoundPen(c.size);
    _VSTROKE pair[2] = {{c.x0, c.y0, c.p0, 0, 1, 0, 0, 1, 0}, {c.x1, c.y1, c.p1, 0, 1, 0, 1, 0, 0}};
    RECT changed;
    drawn.draw.DrawSegment(pair, pen, color, kVDrawWidthPressure, &changed);

    // The tips stand a quarter pixel right of and below their points.
    const float quarter = 0.25f * kVectorUnitsPerInch / 600;
    std::vector<float> points, outline;
    hull.draw.BuildPenOutline(pen, c.x0 + quarter, c.y0 + quarter, c.p0, 0, 1.0f, points);
    hull.draw.BuildPenOutline(pen, c.x1 + quarter, c.y1 + quarter, c.p1, 0, 1.0f, points);
    const int n = hull.draw.ConvexHull(points.data(), int(points.size() / 2), outline);
    hull.draw.FillOutline(outline.data(), n, hull.draw.AdjustColor(color), kVDrawWidthPressure, &changed);
    ASSERT_EQ(Pixels(*drawn.image), Pixels(*hull.image));
    if (k >= near && CountSet(*drawn.image) > 0) ++farInked;
  }
  EXPECT_GT(farInked, 30);
}

TEST(PKVectorDraw, ColourAdjustmentAndPressureInterpolation) {
  PKVectorDraw d;
  d.opacity = 128;
  EXPECT_EQ(d.AdjustColor(0xFF0000FFu), 0xFF7F7FFFu);  // opaque red (channel 0) fades toward white
  d.opacity = 256;
  d.substituteColors = 1;
  d.blackColor = 0xFF0000FFu;
  d.whiteColor = 0xFF00FF00u;
  EXPECT_EQ(d.AdjustColor(0xFF000000u), 0xFF0000FFu);
  EXPECT_EQ(d.AdjustColor(0xFFFFFFFFu), 0xFF00FF00u);
  EXPECT_EQ(d.AdjustColor(0xFF123456u), 0xFF123456u);

  _VVPRESSURE e[] = {{0.2f, 1, 6.0f, 0}, {0.6f, 2, 0.2f, 100}, {1.0f, 1, 0, 200}};
  int cursor = 0;
  _VVPRESSURE out;
  d.InterpolatePressure(e, 3, 50, cursor, out);
  EXPECT_NEAR(out.pressure, 0.4f, 1e-6);
  EXPECT_NEAR(out.value1, 1.5f, 1e-6);
  // 6.0 to 0.2 goes the short way across zero.
  EXPECT_NEAR(out.value2, std::fmod(6.0 + (0.2 + 2 * 3.141592653589793 - 6.0) / 2, 2 * 3.141592653589793), 1e-5);
  d.InterpolatePressure(e, 3, 250, cursor, out);
  EXPECT_EQ(out.pressure, 1.0f);  // past the end: the last entry whole
  EXPECT_EQ(cursor, 2);
  cursor = 0;
  d.InterpolatePressure(nullptr, 0, 30, cursor, out);
  EXPECT_EQ(out.pressure, 1.0f);
  EXPECT_EQ(out.position, 30.0f);
}

TEST(PKVectorDraw, StoredStrokeIsDrawnWithinItsBoundsAndWidensWithPressure) {
  Pass thin, thick;
  int a = AddPolyline(thin.db, {{100, 800}, {1500, 800}}, 0.5f, 80.0f);
  int b = AddPolyline(thick.db, {{100, 800}, {1500, 800}}, 1.0f, 80.0f);
  RECT ca, cb;
  ASSERT_TRUE(thin.draw.DrawPacket(a, &ca));
  ASSERT_TRUE(thick.draw.DrawPacket(b, &cb));
  KxRect boxA, boxB;
  int na = CountSet(*thin.image, &boxA), nb = CountSet(*thick.image, &boxB);
  EXPECT_GT(nb, na);
  // 1500 units at 600 dpi is 187.5 pixels; half-width 80 units is 10 pixels.
  EXPECT_NEAR(boxB.right, 197, 2);
  EXPECT_NEAR(boxB.top, 90, 2);
  EXPECT_NEAR(boxB.bottom, 110, 2);
  EXPECT_EQ(cb.left, boxB.left);
  EXPECT_EQ(cb.right, boxB.right);
  EXPECT_EQ(cb.top, boxB.top);
  EXPECT_NEAR(boxA.bottom - boxA.top, 10, 2);
  // The stroke's stored bounds hold everything drawn.
  KxRect bounds(thick.db.Store().StrokeAt(b).bounds[0] * 600 / 4800, thick.db.Store().StrokeAt(b).bounds[1] * 600 / 4800,
                thick.db.Store().StrokeAt(b).bounds[2] * 600 / 4800, thick.db.Store().StrokeAt(b).bounds[3] * 600 / 4800);
  EXPECT_LE(bounds.left, boxB.left);
  EXPECT_GE(bounds.right, boxB.right);
}

TEST(PKVectorDraw, ZeroSizeOrMissingDataBaseDrawsNothing) {
  Pass p;
  int s = AddPolyline(p.db, {{100, 800}, {1500, 800}}, 1.0f, 0.0f);
  RECT changed;
  EXPECT_FALSE(p.draw.DrawPacket(s, &changed));
  EXPECT_EQ(CountSet(*p.image), 0);
  auto image = PkNewImage(8, 50, 50);  // outlives the drawer, whose pass holds it locked
  PKVectorDraw none;
  none.Initialize();
  ASSERT_TRUE(none.Begin(image.get(), KxPoint(0, 0), 600, 1200, nullptr, nullptr, nullptr));
  _VSTROKE samples[2] = {{80, 80, 1, 0, 1, 0, 0, 1, 0}, {300, 300, 1, 0, 1, 0, 1, 0, 0}};
  EXPECT_FALSE(none.DrawSegment(samples, RoundPen(40), 0xFF000000u, 0, &changed));
  EXPECT_FALSE(none.Begin(image.get(), KxPoint(0, 0), 600, 1200, nullptr, nullptr, nullptr));  // pass open
  EXPECT_EQ(CountSet(*image), 0);
}

TEST(PKVectorDraw, LiveSegmentsAndFilledAreas) {
  Pass p;
  _VSTROKE same[2] = {{800, 800, 1, 0, 1, 0, 0, 1, 0}, {800, 800, 1, 0, 1, 0, 1, 0, 0}};
  RECT changed;
  ASSERT_TRUE(p.draw.DrawSegment(same, RoundPen(80), 0xFF000000u, kVDrawTipDirection, &changed));
  KxRect box;
  int dot = CountSet(*p.image, &box);
  EXPECT_NEAR(box.right - box.left, 20, 2);  // a single tip of radius 10 pixels
  EXPECT_GT(dot, 200);

  _VSTROKE line[2] = {{200, 1200, 0.5f, 0, 1, 0, 0, 1, 0}, {1400, 1200, 1.0f, 0, 1, 0, 1, 0, 0}};
  ASSERT_TRUE(p.draw.DrawSegment(line, RoundPen(40), 0xFF000000u, kVDrawOpacityPressure | kVDrawWidthPressure, &changed));
  EXPECT_GE(changed.right, 170);
  EXPECT_LE(changed.left, 26);

  // A closed square outline drawn as a filled area.
  Pass f;
  std::vector<_VCURVE> pieces;
  int pts[5][2] = {{800, 800}, {1600, 800}, {1600, 1600}, {800, 1600}, {800, 800}};
  for (int i = 0; i < 4; ++i) {
    _VCURVE c{pts[i][0], pts[i][1], (pts[i][0] + pts[i + 1][0]) / 2, (pts[i][1] + pts[i + 1][1]) / 2,
              pts[i + 1][0], pts[i + 1][1], 0, 0, 0, 0};
    pieces.push_back(c);
  }
  _VSTROKEHEADER h = Header(10.0f);
  h.flags = 1;
  int s = f.db.AddStroke(pieces.data(), 4, nullptr, 0, h);
  ASSERT_TRUE(f.draw.DrawPacket(s, &changed));
  EXPECT_NEAR(CountSet(*f.image), 101 * 101, 300);
}

TEST(PKVectorDraw, CoordinatesAndPensAtTheEndsOfTheRangeAreClamped) {
  Pass p;
  int s = AddPolyline(p.db, {{INT_MAX - 10, 0}, {INT_MAX - 5, 100}}, 1.0f, 1e30f);
  ASSERT_NE(s, 0);
  const _VPACKET& st = p.db.Store().StrokeAt(s);
  EXPECT_EQ(st.bounds[2], INT_MAX);
  EXPECT_EQ(st.bounds[0], -10);  // INT_MAX - 10 less a margin clamped to INT_MAX
  RECT changed;
  p.draw.DrawPacket(s, &changed);  // draws what falls in the image, without overflow
  p.db.Store().MoveStroke(s, 100, 0);
  EXPECT_EQ(p.db.Store().StrokeAt(s).startX, INT_MAX);
}
