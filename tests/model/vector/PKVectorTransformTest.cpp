#include "PKVectorTransform.h"

#include <gtest/gtest.h>

#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

struct TransformDb {
  TransformDb() {
    db.Initialize();
    db.Search().Initialize(KxRect(0, 0, 100000, 100000));
  }
  ~TransformDb() { db.Terminate(); }
  PKVectorDataBase db;
};

// Corners top-left, bottom-left, bottom-right, top-right of a rectangle.
void Corners(KxPoint c[4], int l, int t, int r, int b) {
  c[0] = KxPoint(l, t), c[1] = KxPoint(l, b), c[2] = KxPoint(r, b), c[3] = KxPoint(r, t);
}

}  // namespace

TEST(PKVectorTransform, MapPointTable) {
  KxPoint S[4], same[4], para[4], trap[4], flat[4];
  Corners(S, 0, 0, 1000, 1000);
  Corners(same, 0, 0, 1000, 1000);
  // Twice as wide: opposite edges equal, no perspective correction.
  Corners(para, 0, 0, 2000, 1000);
  // Bottom edge twice the top edge.
  trap[0] = KxPoint(250, 0), trap[1] = KxPoint(0, 1000), trap[2] = KxPoint(1000, 1000), trap[3] = KxPoint(750, 0);
  Corners(flat, 0, 500, 1000, 500);
  struct Case {
    const KxPoint* src;
    const KxPoint* dst;
    KxPoint in, out;
  } cases[] = {
      {S, same, {123, 987}, {123, 987}},
      {S, same, {-500, 2000}, {0, 1000}},  // outside: on the nearest edge
      {S, para, {500, 500}, {1000, 500}},
      {S, para, {333, 1000}, {666, 1000}},
      {flat, trap, {500, 500}, {500, 500}},  // no source height: unchanged
  };
  for (const Case& c : cases) {
    PKVectorTransform::Measures m = PKVectorTransform::MeasureEdges(c.src, c.dst);
    KxPoint p = PKVectorTransform::MapPoint(c.src, c.dst, c.in, m);
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
  }
  // Bottom edge longer than the top: only v is corrected, and the middle
  // line moves toward the shorter edge; corners stay corners.
  PKVectorTransform::Measures m = PKVectorTransform::MeasureEdges(S, trap);
  EXPECT_EQ(m.r3, m.r4);
  EXPECT_GT(m.q, 1.5);
  KxPoint mid = PKVectorTransform::MapPoint(S, trap, KxPoint(500, 500), m);
  EXPECT_EQ(mid.x, 500);
  EXPECT_GT(mid.y, 300);
  EXPECT_LT(mid.y, 400);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PKVectorTransform::MapPoint(S, trap, S[i], m), trap[i]) << i;
}

TEST(PKVectorTransform, PreviewAndCommitReplaceTheTakenStrokes) {
  TransformDb t;
  int crossing = AddPolyline(t.db, {{0, 500}, {4000, 500}});
  int stays = AddPolyline(t.db, {{3000, 3000}, {3500, 3000}});
  int serial = t.db.Store().StrokeAt(crossing).serial;
  PKVectorTransform x;
  x.Initialize(t.db);
  KxRect target(0, 0, 2000, 1000), out;
  ASSERT_TRUE(x.Begin(t.db, nullptr, &target, nullptr, out, 0));
  EXPECT_EQ(x.Transformed().Store().CountStrokes(), 1);  // the part from 0 to 2001
  EXPECT_EQ(x.Remaining().Store().CountStrokes(), 1);  // the part beyond the target
  // Pen 20 with pressure 1: the old area grows by 21.
  EXPECT_EQ(x.GetOldArea(), KxRect(-21, -21, 2021, 1021));

  // The identity keeps the pieces; moving them down by 200 keeps them inside.
  KxPoint S[4], D[4];
  Corners(S, 0, 0, 2000, 1000);
  ASSERT_TRUE(x.Apply(S, S, out, false));
  Corners(D, 0, 200, 2000, 1200);
  ASSERT_TRUE(x.Apply(S, D, out, false));
  PKVectorPacket& moved = x.Transformed().Store();
  ASSERT_EQ(moved.CountStrokes(), 1);
  EXPECT_EQ(moved.StrokeAt(moved.GetFirstStroke()).startY, 700);
  // Everything pushed out of the target: nothing to preview.
  Corners(D, 5000, 5000, 7000, 6000);
  EXPECT_FALSE(x.Apply(S, D, out, false));
  EXPECT_TRUE(out.IsRectEmpty());

  // Half the width: pressures follow with change width on.
  Corners(D, 0, 0, 1000, 1000);
  ASSERT_TRUE(x.Apply(S, D, out, true));
  KxTArray<_VVPRESSURE> e;
  int n = moved.GetPressures(moved.StrokeAt(moved.GetFirstStroke()).firstPoint, e);
  ASSERT_GT(n, 0);
  EXPECT_FLOAT_EQ(e[0].pressure, 0.5f);
  EXPECT_TRUE(moved.StrokeAt(moved.GetFirstStroke()).drawFlags & kVDrawWidthPressure);

  ASSERT_TRUE(x.Commit(t.db, 1, out));
  PKVectorPacket& st = t.db.Store();
  EXPECT_EQ(st.CountStrokes(), 3);  // the untouched one, the outside part, the moved part
  int withSerial = 0;
  for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) withSerial += st.StrokeAt(s).serial == serial;
  EXPECT_EQ(withSerial, 2);
  t.db.Search().FindInRect(st, KxRect(0, 400, 1100, 600));
  EXPECT_EQ(t.db.Search().GetResultCount(), 1);
  (void)stays;
}
