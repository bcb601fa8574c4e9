/*
 * Runs PKVectorIntersect over small stroke sets with known geometry and checks which strokes it
 * takes, where it cuts them and what the pieces carry. AddCurve and AddLine build the strokes, a
 * rectangle or a painted mask gives the region, and a run leaves its pieces in Inside() and
 * Outside() and the source strokes' indices in Touched() and Untouched(). Those results belong to
 * the run object until its next run or Reset(), so checks must follow their own run.
 * PKVectorFilter, which answers point and segment questions for a region, is also tested directly.
 */
#include "PKVectorIntersect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkImage.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

// One quadratic piece with pressure p0 at its start and p1 at its end.
int AddCurve(PKVectorDataBase& db, KxPoint a, KxPoint c, KxPoint b, float p0 = 1.0f, float p1 = 1.0f) {
  // The two pressure entries sit at distance 0 and at the curve's full length, because positions
  // count distance along the stroke, not the curve parameter. A straight stroke from x = 0 to
  // 10000 gets its second entry at 10000.
  _VCURVE k{};
  k.startX = a.x, k.startY = a.y, k.ctrlX = c.x, k.ctrlY = c.y, k.endX = b.x, k.endY = b.y;
  KxPoint seg[3] = {a, c, b};
  float length = float(pkSegmentLength(seg));
  _VVPRESSURE pres[2] = {{p0, 1.0f, 0.0f, 0.0f}, {p1, 1.0f, 0.0f, length}};
  k.pressureCount = 2;
  return db.AddStroke(&k, 1, pres, 2, Header(10.0f));
}

int AddLine(PKVectorDataBase& db, KxPoint a, KxPoint b, float p0 = 1.0f, float p1 = 1.0f) {
  // With the control point midway the curve is straight and its parameter grows evenly with
  // distance, so expected cuts and pressures can be worked out by plain proportion.
  return AddCurve(db, a, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2), b, p0, p1);
}

using IntersectDb = TestDb;

std::vector<int> Listed(const KxTArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

std::vector<_VVPRESSURE> EntriesOf(PKVectorPacket& store, int stroke) {
  KxTArray<_VVPRESSURE> v;
  int n = store.GetPressures(store.StrokeAt(stroke).firstPoint, v);
  return std::vector<_VVPRESSURE>(v.begin(), v.begin() + n);
}

}  // namespace

TEST(PKVectorIntersect, RunTypesSortStrokesByTheRectangle) {
  IntersectDb t;
  KxRect region(0, 0, 4000, 1000);
  int inside = AddLine(t.db, {1000, 200}, {3000, 200});
  int outside = AddLine(t.db, {4020, 900}, {9000, 900});  // its box (with the pen) meets the region
  int crossing = AddLine(t.db, {0, 500}, {10000, 500}, 0.2f, 1.0f);
  struct Case {
    int type;
    std::vector<int> touched, untouched;
    int insideCount, outsideCount;
  } cases[] = {
      {0, {inside, crossing}, {outside}, 2, 1},
      {1, {inside, crossing}, {outside}, 2, 0},  // no crossings: both go whole
      {2, {inside, crossing}, {outside}, 2, 0},
      {3, {inside}, {outside, crossing}, 1, 0},
      {4, {}, {inside, outside, crossing}, 0, 0},
  };
  // One object serves all the types, so each pass also shows that a run replaces the results of
  // the one before.
  PKVectorIntersect run;
  for (const Case& c : cases) {
    KxRect out;
    int taken = run.RunInRect(t.db, region, out, c.type);
    EXPECT_EQ(taken, c.touched.empty() ? 0 : 1) << c.type;
    EXPECT_EQ(Listed(run.Touched()), c.touched) << c.type;
    EXPECT_EQ(Listed(run.Untouched()), c.untouched) << c.type;
    // The crossing line starts inside and ends outside: type 2 takes it whole for the one end
    // point, type 3 refuses it, and type 0 cuts it, giving two inside strokes and one outside.
    EXPECT_EQ(run.Inside().CountStrokes(), c.insideCount) << c.type;
    EXPECT_EQ(run.Outside().CountStrokes(), c.outsideCount) << c.type;
  }
  // The source is not changed by any run.
  EXPECT_EQ(t.db.Store().CountStrokes(), 3);

  // Type 0 splits the crossing line at the rectangle's inclusive edge, with
  // its pressure divided there and the positions rescaled to the pieces.
  KxRect out;
  ASSERT_EQ(run.RunInRect(t.db, region, out, 0), 1);
  PKVectorPacket& in = run.Inside();
  int piece = in.NextStroke(in.GetFirstStroke());
  EXPECT_EQ(in.StrokeAt(in.GetFirstStroke()).serial, t.db.Store().StrokeAt(inside).serial);
  EXPECT_EQ(in.StrokeAt(piece).serial, t.db.Store().StrokeAt(crossing).serial);
  EXPECT_NEAR(in.PointAt(in.StrokeAt(piece).firstPoint).endX, 4001, 1);
  std::vector<_VVPRESSURE> a = EntriesOf(in, piece);
  ASSERT_EQ(a.size(), 2u);
  // The cut lies at 4001 of 10000 units, so the pressure there is 0.2 + 0.8 x 0.4001, about 0.52;
  // the rest keeps 10000 - 4001 = 5999 units.
  EXPECT_NEAR(a[1].pressure, 0.2f + 0.8f * 0.4001f, 1e-3);
  EXPECT_NEAR(a[1].position, 4001, 1);
  PKVectorPacket& rest = run.Outside();
  std::vector<_VVPRESSURE> b = EntriesOf(rest, rest.GetFirstStroke());
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(rest.StrokeAt(rest.GetFirstStroke()).startX, 4001);
  EXPECT_FLOAT_EQ(b[0].pressure, a[1].pressure);
  EXPECT_EQ(b[0].position, 0.0f);
  EXPECT_NEAR(b[1].position, 5999, 1);
  EXPECT_FLOAT_EQ(b[1].pressure, 1.0f);

  // The result bounds; copied keeping serial numbers.
  KxRect bounds;
  ASSERT_TRUE(run.GetResultBounds(bounds));
  EXPECT_LE(bounds.left, 0);
  EXPECT_GE(bounds.right, 4001);
  IntersectDb copy;
  ASSERT_TRUE(run.CopyResultTo(copy.db));
  EXPECT_EQ(copy.db.Store().CountStrokes(), 2);
  EXPECT_EQ(copy.db.Store().StrokeAt(copy.db.Store().GetLastStroke()).serial,
            t.db.Store().StrokeAt(crossing).serial);
  run.Reset();
  EXPECT_FALSE(run.GetResultBounds(bounds));
  EXPECT_FALSE(run.CopyResultTo(copy.db));
}

TEST(PKVectorIntersect, EndPointsDecideWithoutAMask) {
  IntersectDb t;
  // A bulge through a small rectangle whose end points lie outside it.
  AddCurve(t.db, {0, 0}, {5000, 20000}, {10000, 0});
  PKVectorIntersect run;
  KxRect out;
  // The curve peaks at (5000, 10000), the middle of this rectangle, yet types 2 and 3 look only at
  // the end points and take nothing.
  for (int type : {2, 3}) EXPECT_EQ(run.RunInRect(t.db, KxRect(4000, 9000, 6000, 11000), out, type), 0);
  EXPECT_EQ(Listed(run.Untouched()).size(), 1u);
  EXPECT_EQ(run.RunInRect(t.db, KxRect(0, 0, 10, 10), out, 2), 1);  // the edge counts

  // A vertical line is walked along y.
  IntersectDb v;
  AddLine(v.db, {500, 0}, {500, 10000});
  ASSERT_EQ(run.RunInRect(v.db, KxRect(0, 0, 1000, 4000), out, 0), 1);
  ASSERT_EQ(run.Inside().CountStrokes(), 1);
  ASSERT_EQ(run.Outside().CountStrokes(), 1);
  const _VPACKET& rest = run.Outside().StrokeAt(run.Outside().GetFirstStroke());
  EXPECT_NEAR(rest.startX, 500, 1);
  EXPECT_NEAR(rest.startY, 4001, 1);

  PKVectorFilter f;
  f.SetTargetRect(KxRect(10, 20, 30, 40));
  EXPECT_TRUE(f.IsRectTest());
  // Right and bottom edges belong to the target rectangle: (30, 40) is inside and (31, 40) is not.
  for (KxPoint p : {KxPoint(10, 20), KxPoint(30, 40), KxPoint(30, 20)}) EXPECT_EQ(f.IsPointInside(p), 1);
  for (KxPoint p : {KxPoint(9, 20), KxPoint(31, 40), KxPoint(20, 41)}) EXPECT_EQ(f.IsPointInside(p), 0);
  f.Reset();
  EXPECT_EQ(f.IsPointInside(KxPoint(-5000, 7)), 1);  // no region: everything
}

TEST(PKVectorIntersect, MaskRegionCutsAtPaintedPixels) {
  // A 600-dpi mask (8 vector units a pixel) painted from x = 100 to 199.
  PkImagePtr mask = PkNewImage(8, 400, 100);
  {
    KxVOffscreenAutoLock lock(mask.get(), 1);
    mask->RectFill(KxRect(100, 0, 200, 100), 0, 0xFF000000u);
  }
  IntersectDb t;
  int line = AddLine(t.db, {0, 400}, {3000, 400});
  PKVectorIntersect run;
  KxRect out;
  ASSERT_EQ(run.RunWithMask(t.db, mask.get(), KxPoint(), KxRect(0, 0, 400, 100), out, 0), 1);
  EXPECT_EQ(Listed(run.Touched()), std::vector<int>{line});
  ASSERT_EQ(run.Inside().CountStrokes(), 1);
  // The line runs from 0 to 3000 and the paint covers 800 to 1600, so a piece is left on either
  // side.
  ASSERT_EQ(run.Outside().CountStrokes(), 2);
  PKVectorPacket& in = run.Inside();
  int piece = in.GetFirstStroke();
  EXPECT_EQ(in.StrokeAt(piece).startX, 800);
  EXPECT_EQ(in.PointAt(in.StrokeAt(piece).firstPoint).endX, 1600);
  // Segment tests sample along the curve under a mask: the middle counts.
  PKVectorFilter f;
  f.SetMask(mask.get(), KxPoint());
  f.SetTargetRect(f.MaskRectToVector(KxRect(0, 0, 400, 100)));
  EXPECT_FALSE(f.IsRectTest());
  EXPECT_EQ(f.GetTargetRect(), KxRect(0, 0, 3200, 800));
  // The filter is called directly here, so the test holds the lock itself while mask pixels are
  // looked up.
  KxVOffscreenAutoLock lock(mask.get(), 0);
  KxPoint across[3] = {{0, 400}, {1200, 400}, {2400, 400}};
  // Both ends (pixels 0 and 300) are unpainted and the middle (pixel 150) is painted: with 0 a
  // part inside is enough, with 1 it is not.
  EXPECT_EQ(f.IsSegmentInside(across, 0), 1);
  EXPECT_EQ(f.IsSegmentInside(across, 1), 0);
}

// A mask placed at (50, 10) pixels: its painted columns 100 to 199 lie at page
// pixels 150 to 249, vector units 1200 to 2000, and its rectangle moves with it.
TEST(PKVectorIntersect, AMaskAtAnOriginCutsWhereItLies) {
  PkImagePtr mask = PkNewImage(8, 400, 100);
  {
    KxVOffscreenAutoLock lock(mask.get(), 1);
    mask->RectFill(KxRect(100, 0, 200, 100), 0, 0xFF000000u);
  }
  const KxPoint origin(50, 10);
  PKVectorFilter f;
  f.SetMask(mask.get(), origin);
  // The origin is added in pixels before scaling by 8: left is (0 + 50) x 8 = 400 and bottom is
  // (100 + 10) x 8 = 880.
  EXPECT_EQ(f.MaskRectToVector(KxRect(0, 0, 400, 100)), KxRect(400, 80, 3600, 880));
  {
    KxVOffscreenAutoLock lock(mask.get(), 0);
    // x = 1999 is page pixel 249, mask column 199, the last painted one; 2000 is column 200. y =
    // 79 is page row 9, just above the mask.
    for (KxPoint p : {KxPoint(1200, 480), KxPoint(1999, 480), KxPoint(1200, 80)}) EXPECT_EQ(f.IsPointInside(p), 1);
    for (KxPoint p : {KxPoint(1199, 480), KxPoint(2000, 480), KxPoint(1200, 79)}) EXPECT_EQ(f.IsPointInside(p), 0);
  }
  IntersectDb t;
  AddLine(t.db, {0, 480}, {4000, 480});
  PKVectorIntersect run;
  KxRect out;
  ASSERT_EQ(run.RunWithMask(t.db, mask.get(), origin, KxRect(0, 0, 400, 100), out, 0), 1);
  ASSERT_EQ(run.Inside().CountStrokes(), 1);
  PKVectorPacket& in = run.Inside();
  const int piece = in.GetFirstStroke();
  EXPECT_NEAR(in.StrokeAt(piece).startX, 1200, 8);
  EXPECT_NEAR(in.PointAt(in.StrokeAt(piece).firstPoint).endX, 2000, 8);
}

TEST(PKVectorIntersect, TrimRemovesUpToTheNearestCrossings) {
  // A line along y = 500 with an eraser rectangle around x = 5000; vertical
  // lines cross it at the listed places.
  struct Case {
    // Removal goes from the eraser to the nearest crossing on either side, or to the line's end
    // where there is none. With crossings at 1000, 3000 and 8000 the one at 1000 has no effect.
    std::vector<int> crossAt;
    std::vector<std::pair<int, int>> removed, kept;
  } cases[] = {
      {{3000, 7000}, {{3000, 7000}}, {{0, 3000}, {7000, 10000}}},
      {{3000}, {{3000, 10000}}, {{0, 3000}}},
      {{}, {{0, 10000}}, {}},
      {{1000, 3000, 8000}, {{3000, 8000}}, {{0, 3000}, {8000, 10000}}},
  };
  auto extents = [](PKVectorPacket& st) {
    std::vector<std::pair<int, int>> out;
    for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) {
      int last = st.StrokeAt(s).firstPoint;
      while (st.NextPoint(last)) last = st.NextPoint(last);
      out.emplace_back(st.StrokeAt(s).startX, st.PointAt(last).endX);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  auto near = [](std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(a[i].first - b[i].first) > 2 || std::abs(a[i].second - b[i].second) > 2) return false;
    return true;
  };
  for (const Case& c : cases) {
    IntersectDb t;
    int line = AddLine(t.db, {0, 500}, {10000, 500});
    for (int x : c.crossAt) AddLine(t.db, {x, 0}, {x, 1000});
    PKVectorIntersect run;
    KxRect out;
    ASSERT_EQ(run.RunInRect(t.db, KxRect(4500, 0, 5500, 1000), out, PKVectorIntersect::kTrim), 1);
    // The crossing lines stand outside the eraser rectangle, so they bound the cut but are not
    // touched themselves.
    EXPECT_EQ(Listed(run.Touched()), std::vector<int>{line});
    EXPECT_TRUE(near(extents(run.Inside()), c.removed)) << c.crossAt.size();
    EXPECT_TRUE(near(extents(run.Outside()), c.kept)) << c.crossAt.size();
  }
}

TEST(PKVectorIntersect, StrokeCrossingsAndSelfCrossings) {
  IntersectDb t;
  int bow = AddCurve(t.db, {0, 0}, {5000, 8000}, {10000, 0});
  int bar = AddLine(t.db, {0, 2000}, {10000, 2000});
  int away = AddLine(t.db, {0, 9000}, {10000, 9000});
  PKVectorIntersect run;
  std::vector<PKVectorIntersect::INTERSECT_INFO> found;
  ASSERT_EQ(run.IntersectStrokes(t.db.Store(), bow, bar, found), 1);
  ASSERT_EQ(found.size(), 2u);
  // y = 8000 t (1 - t) = 2000 at t = 0.5 -+ sqrt(0.125).
  EXPECT_EQ(found[0].kind, 2);
  EXPECT_EQ(found[0].position, 0);
  std::vector<float> ts = {found[0].t, found[1].t};
  std::sort(ts.begin(), ts.end());
  // The control point weighs in with 2t(1 - t), so the bow's height is 16000 t(1 - t). It reaches
  // 2000 where t(1 - t) = 0.125, at t of about 0.146 and 0.854.
  EXPECT_NEAR(ts[0], 0.5 - std::sqrt(0.125), 2e-3);
  EXPECT_NEAR(ts[1], 0.5 + std::sqrt(0.125), 2e-3);
  found.clear();
  EXPECT_EQ(run.IntersectStrokes(t.db.Store(), bow, away, found), 0);
  // A loop of straight pieces crossing itself once; neighbours never count.
  int loop = AddPolyline(t.db, {{0, 0}, {4000, 4000}, {4000, 0}, {0, 4000}});
  found.clear();
  ASSERT_EQ(run.IntersectStrokes(t.db.Store(), loop, loop, found), 1);
  // The two pieces meet at (2000, 2000); the single crossing gives one record for each of them,
  // since both belong to the stroke being tested.
  EXPECT_EQ(found.size(), 2u);  // on the first piece and on the last
}
