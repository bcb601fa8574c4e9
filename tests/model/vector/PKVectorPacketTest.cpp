/*
 * Exercises the index-based store that holds strokes, their points and the pressure samples of
 * each point. Records refer to each other by pool index, with 0 meaning none, so the cases check
 * both the links and which index is handed out next. Deleting a stroke gives its records back to
 * free lists, and later requests take from those before a pool grows. The remaining cases cover
 * values derived from the records, namely bounds, normalised positions and nearest points, and
 * then the full pool and copying between stores.
 */
#include "PKVectorPacket.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "kxErrorCodes.h"
#include "PKVectorPoolFull.h"

using namespace PKTOOL;

namespace {

// Initializes the store on construction, so each test starts with an empty one of its own.
struct Store : PKVectorPacket {
  Store() { Initialize(); }
  std::vector<int> Chain() const {
    std::vector<int> out;
    // The last stroke's next field holds its own index, so NextStroke has to turn that into 0;
    // following the raw field would never end.
    for (int s = GetFirstStroke(); s; s = NextStroke(s)) out.push_back(s);
    return out;
  }
  // A stroke from (0,0) with one straight piece to (x, 0) and pressures.
  int Line(int x, std::vector<_VVPRESSURE> pres = {}) {
    int s = NewStroke();
    int p = NewPoint();
    // Placing the control point halfway keeps the piece straight and evenly parameterised, so
    // lengths along it are easy to predict.
    PointAt(p) = _VRECORD{x / 2, 0, x, 0, 0, p, 0};
    StrokeAt(s).firstPoint = p;
    StrokeAt(s).pen.tipSize = 10;
    KxTArray<_VVPRESSURE> a;
    for (auto& v : pres) a.Add(v);
    SetPressures(p, a);
    return s;
  }
};

}  // namespace

TEST(PKVectorPacket, ChainsLinkToThemselvesAndFreedIndicesComeBackLastFirst) {
  Store st;
  int a = st.NewStroke();
  EXPECT_EQ(a, 1);  // index 0 is never handed out
  EXPECT_EQ(st.StrokeAt(a).next, a);
  EXPECT_EQ(st.StrokeAt(a).prev, a);
  EXPECT_EQ(st.StrokeAt(a).widthFactor, 1.0f);
  int b = st.NewStroke(), c = st.NewStroke();
  EXPECT_EQ(st.Chain(), (std::vector<int>{a, b, c}));
  // Serials count from 0 while indices count from 1, so the third stroke has serial 2.
  EXPECT_EQ(st.StrokeAt(c).serial, 2);

  st.DeleteStroke(a);
  EXPECT_EQ(st.GetFirstStroke(), b);
  // Once the head is gone, the new head must link back to itself and not to the freed index.
  EXPECT_EQ(st.StrokeAt(b).prev, b);
  st.DeleteStroke(c);
  EXPECT_EQ(st.GetLastStroke(), b);
  EXPECT_EQ(st.StrokeAt(b).next, b);
  // Index c was freed after a, so it comes back first.
  EXPECT_EQ(st.NewStroke(), c);
  EXPECT_EQ(st.NewStroke(), a);
  // New strokes join the end of the chain whatever index they receive, so chain order is 2, 3, 1
  // here.
  EXPECT_EQ(st.Chain(), (std::vector<int>{b, c, a}));
  st.DeleteStroke(b);
  st.DeleteStroke(c);
  st.DeleteStroke(a);
  EXPECT_EQ(st.GetFirstStroke(), 0);
  EXPECT_EQ(st.GetLastStroke(), 0);
  st.UnlinkStroke(a);  // unlinked already: nothing happens
  EXPECT_EQ(st.GetFirstStroke(), 0);
}

TEST(PKVectorPacket, DeleteStrokeReturnsPointsAndPressuresToTheirPools) {
  Store st;
  int s = st.Line(100, {{1, 1, 0, 10}, {1, 1, 0, 20}});
  int p = st.StrokeAt(s).firstPoint;
  int firstPres = st.PointAt(p).firstPressure;
  EXPECT_EQ(st.CountPressures(p), 2);
  st.DeleteStroke(s);
  EXPECT_EQ(st.PointPool().GetFreeHead(), p);
  int again = st.Line(50, {{1, 1, 0, 5}});
  int q = st.StrokeAt(again).firstPoint;
  EXPECT_EQ(q, p);
  EXPECT_NE(st.PointAt(q).firstPressure, 0);
  // The freed pressure entries are reused before the pool grows.
  EXPECT_LE(st.PointAt(q).firstPressure, firstPres + 1);
  // The first stroke used entries 1 and 2. The new sample reuses one of them, so the next unused
  // index stays 3.
  EXPECT_EQ(st.PressurePool().GetNextIndex(), 3);
}

TEST(PKVectorPacket, PressureListsGetSetPutAndMax) {
  Store st;
  int s = st.Line(100, {{0.5f, 1, 0, 10}, {0.8f, 1, 0, 20}});
  int p = st.StrokeAt(s).firstPoint;
  EXPECT_EQ(st.GetMaxPressure(p), 1.0f);  // never below 1.0
  KxTArray<_VVPRESSURE> v;
  // Samples are fetched as copies, changed and written back with PutPressures; the maximum then
  // follows the stored 1.5.
  ASSERT_EQ(st.GetPressures(p, v), 2);
  v[1].pressure = 1.5f;
  st.PutPressures(p, v);
  EXPECT_EQ(st.GetMaxPressure(p), 1.5f);
  st.ClearPressures(p);
  EXPECT_EQ(st.PointAt(p).firstPressure, 0);
  EXPECT_EQ(st.CountPressures(p), 0);
  EXPECT_EQ(st.GetMaxPressure(p), 1.0f);
}

TEST(PKVectorPacket, BoundsWidenByPenWidthTimesLargestPressure) {
  Store st;
  int empty = st.NewStroke();
  // 77 is a marker that shows whether the bounds were written.
  st.StrokeAt(empty).bounds[2] = 77;
  st.UpdateStrokeBounds(empty);  // no points: unchanged
  EXPECT_EQ(st.StrokeAt(empty).bounds[2], 77);

  // A pressure of 0.25 does not shrink the margin: the factor is held at 1.0, so 28 units are
  // added on every side of the line from 0 to 100.
  int low = st.Line(100, {{0.25f, 1, 0, 50}});
  st.UpdateStrokeBounds(low);
  const _VPACKET& a = st.StrokeAt(low);
  EXPECT_EQ(a.widthFactor, 1.0f);
  EXPECT_EQ(a.bounds[0], -28);  // (10 + 18) x 1.0
  EXPECT_EQ(a.bounds[1], -28);
  EXPECT_EQ(a.bounds[2], 128);
  EXPECT_EQ(a.bounds[3], 28);

  int high = st.Line(100, {{1.5f, 1, 0, 50}});
  st.UpdateStrokeBounds(high);
  EXPECT_EQ(st.StrokeAt(high).widthFactor, 1.5f);
  EXPECT_EQ(st.StrokeAt(high).bounds[2], 142);  // 100 + 28 x 1.5

  // A move has to shift bounds, points and start together: the right edge goes from 142 to 152 and
  // the top from -42 to -47.
  st.MoveStroke(high, 10, -5);
  EXPECT_EQ(st.StrokeAt(high).bounds[2], 152);
  EXPECT_EQ(st.StrokeAt(high).bounds[1], -47);
  EXPECT_EQ(st.PointAt(st.StrokeAt(high).firstPoint).endX, 110);
  EXPECT_EQ(st.StrokeAt(high).startY, -5);
}

TEST(PKVectorPacket, NormalizePressurePositionsScalesToThePieceLength) {
  Store st;
  int s = st.Line(1000, {{1, 1, 0, 50}, {1, 1, 0, 100}});
  // The last position, 100, is mapped to the piece length of 1000, so every position is multiplied
  // by 10.
  st.NormalizePressurePositions(s);
  KxTArray<_VVPRESSURE> v;
  st.GetPressures(st.StrokeAt(s).firstPoint, v);
  EXPECT_NEAR(v[0].position, 500.0f, 1e-3);
  EXPECT_NEAR(v[1].position, 1000.0f, 1e-3);
  // A last position of 0 spreads the samples instead of dividing by zero.
  int z = st.Line(1000, {{1, 1, 0, 0}, {1, 1, 0, 0}});
  st.NormalizePressurePositions(z);
  st.GetPressures(st.StrokeAt(z).firstPoint, v);
  EXPECT_TRUE(std::isfinite(v[0].position));
  EXPECT_NEAR(v[1].position, 1000.0f, 1e-3);
}

TEST(PKVectorPacket, FindNearestPointOnPiecesAndEnds) {
  Store st;
  int none = st.NewStroke();
  KxPoint near;
  // A stroke without points reports a very large distance, about 46341, and sets the nearest point
  // to the origin, so any real hit at closer range wins a comparison.
  EXPECT_DOUBLE_EQ(st.FindNearestPoint(none, KxPoint(5, 5), near), std::sqrt(double(INT_MAX)));
  EXPECT_EQ(near, KxPoint(0, 0));

  int s = st.Line(1000);
  // The starting values are ones a hit cannot return, so the checks below prove that both outputs
  // were written.
  int point = 0, pos = -1;
  EXPECT_NEAR(st.FindNearestPoint(s, KxPoint(300, 40), near, &point, &pos), 40.0, 1.0);
  EXPECT_NEAR(near.x, 300, 1);
  EXPECT_EQ(near.y, 0);
  EXPECT_EQ(point, st.StrokeAt(s).firstPoint);
  EXPECT_GT(pos, 0);
  // Beyond the end the end point itself is the nearest.
  EXPECT_NEAR(st.FindNearestPoint(s, KxPoint(1030, 40), near), 50.0, 1e-9);
  EXPECT_EQ(near, KxPoint(1000, 0));
  // The stroke's start is a candidate too, though it is stored in the stroke and not as a point
  // record: (-30, 40) is 50 from (0, 0).
  EXPECT_NEAR(st.FindNearestPoint(s, KxPoint(-30, 40), near), 50.0, 1e-9);
  EXPECT_EQ(near, KxPoint(0, 0));
}

TEST(PKVectorPacket, FullStrokePoolThrowsItsTypedErrorAndCapacityIsChecked) {
  Store st;
  EXPECT_TRUE(st.CheckCapacity(false, 1));
  // Creates 16382 strokes, which leaves exactly one index, 16383, before the pool is full.
  for (int i = 1; i < 16383; ++i) st.NewStroke();
  EXPECT_EQ(st.StrokePool().GetNextIndex(), 16383);
  EXPECT_TRUE(st.CheckCapacity(false, 1));
  int last = st.NewStroke();
  EXPECT_EQ(last, 16383);
  EXPECT_FALSE(st.CheckCapacity(false, 1));
  // Asking for no room succeeds even when the pool is full.
  EXPECT_TRUE(st.CheckCapacity(false, 0));
  st.DeleteStroke(5);
  EXPECT_FALSE(st.CheckCapacity(false, 1));  // free entries do not count as room
  // The check is stricter than the allocation: it looks at unused indices only, while NewStroke
  // still succeeds by taking the freed one.
  EXPECT_EQ(st.NewStroke(), 5);
  int count = st.CountStrokes();
  try {
    // Neither a free entry nor an unused index is left, so the call must throw before it links
    // anything into the chain.
    st.NewStroke();
    FAIL() << "a full pool must throw";
  } catch (const PKVectorPoolFull& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_VECTOR_DATA);
    EXPECT_EQ(unsigned(e.GetAlert()), kVectorCapacityAlert);
  }
  EXPECT_EQ(st.CountStrokes(), count);  // the pool kept its state
  EXPECT_EQ(st.StrokePool().GetNextIndex(), 16384);

  st.Reset();
  EXPECT_EQ(st.GetFirstStroke(), 0);
  EXPECT_TRUE(st.CheckCapacity(false, 1));
  EXPECT_EQ(st.NewStroke(), 1);  // blocks kept, numbering restarts
  // Serial numbering starts over along with the indices.
  EXPECT_EQ(st.StrokeAt(1).serial, 0);
}

TEST(PKVectorPacket, CopyStrokeCopiesHeaderPointsAndPressures) {
  Store a, b;
  int s = a.Line(300, {{0.7f, 0.5f, 0.1f, 10}, {0.9f, 0.6f, 0.2f, 300}});
  a.StrokeAt(s).color = 0x11223344;
  a.StrokeAt(s).serial = 42;
  a.UpdateStrokeBounds(s);
  // Occupies index 1 in the target, so the copy gets a different index from its source and links
  // carried over unchanged would show up.
  b.NewStroke();
  int c = b.CopyStroke(a, s);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(b.StrokeAt(c).color, 0x11223344u);
  // The serial is copied, not newly assigned; a fresh stroke here would have received 1.
  EXPECT_EQ(b.StrokeAt(c).serial, 42);
  EXPECT_EQ(b.StrokeAt(c).bounds[2], a.StrokeAt(s).bounds[2]);
  // A search node belongs to the store it was made in, so the copy starts with none.
  EXPECT_EQ(b.StrokeAt(c).searchNode, 0);
  KxTArray<_VVPRESSURE> v;
  ASSERT_EQ(b.GetPressures(b.StrokeAt(c).firstPoint, v), 2);
  EXPECT_EQ(v[1].value2, 0.2f);
  EXPECT_EQ(b.CountPoints(c), 1);
}
