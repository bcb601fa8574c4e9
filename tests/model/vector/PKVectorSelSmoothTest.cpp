/*
 * Tests smoothing on three levels: pulling control points onto chords, evening out piece lengths,
 * and running over a whole layer. The first two work on a bare database that is handed to the
 * operation with SetDataBase before the call, while the layer run takes the vector itself. Results
 * are read back from the database's store, and the return value tells whether anything changed.
 */
#include "PKVectorSelSmooth.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKBitmapLayer.h"
#include "PkImagePool.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

struct SmoothDb : TestDb {
  // Stores a one-piece stroke whose pressure rises from 0.5 to 1.0. The second entry sits at the
  // measured curve length, so the ramp spans the whole piece and a cut anywhere has a predictable
  // pressure.
  int Curve(KxPoint a, KxPoint c, KxPoint b) {
    _VCURVE k{a.x, a.y, c.x, c.y, b.x, b.y, 0, 0, 2, 0};
    KxPoint seg[3] = {a, c, b};
    _VVPRESSURE e[2] = {{0.5f, 1, 0, 0}, {1.0f, 1, 0, float(pkSegmentLength(seg))}};
    return db.AddStroke(&k, 1, e, 2, Header());
  }
};

// Reads the first piece only, which is enough for the one-piece strokes made by Curve.
KxPoint CtrlOf(PKVectorPacket& st, int s) {
  const _VRECORD& r = st.PointAt(st.StrokeAt(s).firstPoint);
  return KxPoint(r.ctrlX, r.ctrlY);
}

}  // namespace

// The control point starts above the middle of a level chord, so only its y moves. The expected
// shift is min(offset, limit) x strength / 20, with a limit of 24 x strength: for strength 5 and
// offset 400 that is 120 x 5 / 20 = 30.
TEST(PKVectorSelSmooth, ControlPointsPullTowardTheirChords) {
  struct Case {
    int strength, offset, moved;
  } cases[] = {
      {20, 300, 300},   // within the limit of 480: onto the chord
      {20, 1000, 480},  // farther: the limit
      {5, 100, 25},     // a quarter of the way
      {5, 400, 30},     // a quarter of the limit of 120
  };
  for (const Case& c : cases) {
    SmoothDb t;
    int s = t.Curve({0, 0}, {500, c.offset}, {1000, 0});
    PKVectorSelSmooth op;
    op.SetDataBase(&t.db);
    KxRect changed;
    ASSERT_TRUE(op.SmoothPoints(s, c.strength, 24 * c.strength, changed)) << c.strength << " " << c.offset;
    EXPECT_EQ(CtrlOf(t.db.Store(), s), KxPoint(500, c.offset - c.moved)) << c.strength << " " << c.offset;
    EXPECT_FALSE(changed.IsRectEmpty());
  }
  // Pieces outside the region stay.
  SmoothDb t;
  int s = t.Curve({0, 0}, {500, 300}, {1000, 0});
  PKVectorSelSmooth op;
  op.SetDataBase(&t.db);
  // The target lies far from the curve, so the call must report no change and leave the control
  // point where it was.
  op.SetTargetRect(KxRect(50000, 50000, 60000, 60000));
  KxRect changed;
  EXPECT_FALSE(op.SmoothPoints(s, 20, 480, changed));
  EXPECT_EQ(CtrlOf(t.db.Store(), s), KxPoint(500, 300));
}

// Halving repeats until the pieces are short enough: 2000 gives two of 1000, still over 960, and
// these give four of 500.
TEST(PKVectorSelSmooth, LongPiecesHalveAndShortOnesMerge) {
  SmoothDb t;
  int s = t.Curve({0, 0}, {1000, 0}, {2000, 0});
  PKVectorSelSmooth op;
  op.SetDataBase(&t.db);
  KxRect changed;
  ASSERT_TRUE(op.FixPieceLengths(s, 24, changed));
  PKVectorPacket& st = t.db.Store();
  std::vector<int> ends;
  for (int p = st.StrokeAt(s).firstPoint; p; p = st.NextPoint(p)) ends.push_back(st.PointAt(p).endX);
  EXPECT_EQ(ends, (std::vector<int>{500, 1000, 1500, 2000}));
  // The pressure entries were divided with the pieces and end at each length.
  KxTArray<_VVPRESSURE> e;
  // At 500 of 2000 the ramp has reached 0.5 + 0.5 x 500 / 2000 = 0.625.
  int n = st.GetPressures(st.StrokeAt(s).firstPoint, e);
  ASSERT_GE(n, 2);
  EXPECT_NEAR(e[n - 1].position, 500, 1);
  EXPECT_NEAR(e[n - 1].pressure, 0.625f, 1e-3);

  // A piece under the minimum joins its neighbour.
  SmoothDb m;
  int k = AddPolyline(m.db, {{0, 0}, {10, 0}, {1000, 0}});
  PKVectorSelSmooth merge;
  merge.SetDataBase(&m.db);
  ASSERT_TRUE(merge.FixPieceLengths(k, 24, changed));
  // Without the merge there would be three pieces, 10, 495 and 495, so a count of two shows that
  // the short one was absorbed.
  EXPECT_EQ(m.db.Store().CountPoints(k), 2);  // 990 is over 960: halved
  EXPECT_EQ(m.db.Store().StrokeAt(k).startX, 0);
}

TEST(PKVectorSelSmooth, RunOverALayer) {
  pktest::EnsurePool();
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  PKPageInfo page{600, 2000, 2000};
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerVector, 1, &page));
  static_cast<PKBitmapLayer*>(layer.get())->CreateImage(200, 100, 2, 600.0, "lines");
  PKVector* v = dynamic_cast<PKVector*>(layer->GetVectorData());
  ASSERT_NE(v, nullptr);
  int tiny = AddPolyline(v->DataBase(), {{100, 100}, {106, 108}});  // length 10 in a 6 x 8 box
  AddPolyline(v->DataBase(), {{100, 400}, {900, 400}});
  (void)tiny;
  PKVectorSelSmooth op;
  KxRect changed;
  // The length limit is exclusive: the stroke of length 10 survives limits of 0 and 10 and goes at
  // 12, while the line of length 800 stays throughout.
  EXPECT_FALSE(op.Run(*v, 0, 0, 0, false, nullptr, KxPoint(), KxRect(), changed, nullptr));
  EXPECT_FALSE(op.Run(*v, 0, 0, 10, false, nullptr, KxPoint(), KxRect(), changed, nullptr));
  EXPECT_EQ(v->DataBase().Store().CountStrokes(), 2);
  EXPECT_TRUE(op.Run(*v, 0, 0, 12, false, nullptr, KxPoint(), KxRect(), changed, nullptr));
  EXPECT_EQ(v->DataBase().Store().CountStrokes(), 1);
  EXPECT_FALSE(changed.IsRectEmpty());
}
