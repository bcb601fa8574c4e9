// Balloon tails cut into closed rulers; the outlines made are checked by an
// independent geometry library (python3-shapely).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

using namespace PKTOOL;

namespace {

// Copies the points in stored order, so callers can compare winding and neighbours as well as
// positions.
std::vector<KxPointD> Vertices(const PKRulerObject* o) {
  std::vector<KxPointD> out;
  for (int i = 0; i < o->GetVertexCount(); ++i) out.push_back(o->GetVertex(i));
  return out;
}

// Seventeen significant digits carry a double through text unchanged, so shapely judges the
// coordinates the layer made and not rounded ones. Python accepts the trailing comma this leaves
// in the list.
std::string PythonList(const std::vector<KxPointD>& points) {
  std::ostringstream s;
  s.precision(17);
  s << "[";
  for (const KxPointD& p : points) s << "(" << p.x << "," << p.y << "),";
  s << "]";
  return s.str();
}

// What shapely says of the outline against the frame it was cut from: whether
// it is a valid (simple) polygon, its area, and how much of the frame it
// leaves uncovered.
struct ShapeReport {
  // Stays false when python3 or shapely gives no usable answer. The other fields mean something
  // only once this is true.
  bool ran = false;
  int valid = 0;
  double area = 0, uncovered = 0;
};

// Runs one short Python program through the shell and reads three numbers back. Its error output
// is thrown away, so a missing module shows up simply as no numbers to read.
ShapeReport AskShapely(const std::vector<KxPointD>& outline, const std::vector<KxPointD>& frame) {
  const std::string cmd = "/usr/bin/python3 -c \"from shapely.geometry import Polygon;a=Polygon(" +
                          PythonList(outline) + ");b=Polygon(" + PythonList(frame) +
                          ");print(int(a.is_valid), a.area, b.difference(a).area)\" 2>/dev/null";
  ShapeReport r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  // All three conversions must succeed; a partly filled report still counts as not run.
  r.ran = std::fscanf(pipe, "%d %lf %lf", &r.valid, &r.area, &r.uncovered) == 3;
  pclose(pipe);
  return r;
}

// Compares exactly, without a tolerance: a tip that was moved or rounded on its way into the
// outline is not found.
bool Has(const std::vector<KxPointD>& points, const KxPointD& p) {
  for (const KxPointD& q : points)
    if (q.x == p.x && q.y == p.y) return true;
  return false;
}

class RulerTailTest : public ::testing::Test {
protected:
  std::unique_ptr<PKRulerLayer> NewLayer() {
    std::unique_ptr<PKRulerLayer> layer(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page)));
    layer->Initialize("frame");
    return layer;
  }
  // The layer keeps the ruler it makes and the pointer returned is only borrowed, so tests must
  // not delete it.
  static PKRulerObject* Add(PKRulerLayer& layer, const std::vector<KxPointD>& points, bool closed) {
    return layer.AddRulerFromPoints(points.data(), int(points.size()), closed ? 1 : 0, KxLength(), kRulerStraight);
  }
  // A pixel at 9600 dpi is one ruler unit, so widths given here are on the same scale as the
  // vertices.
  static KxLength Units(double v) { return KxLength(v, KxLength::kUnitPixel, 9600.0); }

  PKPageInfo page{600, 2000, 2000};
  // Clockwise on screen, as y grows downwards. Each side is 4000 long, which gives the area of
  // 16e6 the checks below build on.
  const std::vector<KxPointD> square{{1000, 1000}, {5000, 1000}, {5000, 5000}, {1000, 5000}};
};

TEST_F(RulerTailTest, ATailRunsTheFrameOutToItsTipAndBackAsOneSimpleOutline) {
  struct Case {
    const char* what;
    KxPointD root, bend, tip;
    // True where the outline is expected to hold the tip as two equal vertices in a row.
    bool doubledTip;
  };
  const Case cases[] = {
      {"the root-to-bend band crosses the frame", {3000, 3000}, {6000, 3000}, {9000, 2000}, false},
      {"only the bend-to-tip band crosses it", {2000, 3000}, {4000, 3200}, {9000, 3000}, true},
      {"a tail leaving through the top", {3000, 2500}, {3300, 200}, {4500, -1500}, false},
      {"a tail leaving through a corner", {1800, 1800}, {200, 200}, {-1500, -600}, false},
  };
  bool shapelyMissing = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = NewLayer();
    PKRulerObject* frame = Add(*layer, square, true);
    // A width other than the default, so that the check after the cut proves it was carried over.
    frame->SetWidth(Units(40));
    ASSERT_EQ(layer->AttachTailToClosedRulers(c.root, c.bend, c.tip, Units(600), 0), 1);
    ASSERT_EQ(layer->GetObjectCount(), 1);
    // Fetched from the layer again, because a successful cut may put another object in the frame's
    // place; the old pointer is not used from here on.
    const PKRulerObject* cut = layer->GetObjectAt(0);
    EXPECT_EQ(cut->IsClosed(), 1);
    EXPECT_EQ(cut->GetWidth().GetAsPixel(9600.0), 40);
    const std::vector<KxPointD> outline = Vertices(cut);
    EXPECT_TRUE(Has(outline, c.tip));
    int tips = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
      // The modulo pairs the last vertex with the first, so a doubled tip that straddles the end
      // of the list is counted too.
      const KxPointD &p = outline[i], &q = outline[(i + 1) % outline.size()];
      tips += p.x == c.tip.x && p.y == c.tip.y && q.x == c.tip.x && q.y == c.tip.y;
    }
    EXPECT_EQ(tips, c.doubledTip ? 1 : 0);
    // Without the geometry library the other cases still run their own checks.
    const ShapeReport shape = AskShapely(outline, square);
    if (!shape.ran) {
      shapelyMissing = true;
      continue;
    }
    EXPECT_EQ(shape.valid, 1);
    EXPECT_GT(shape.area, 16e6 + 1000.0);  // the frame and a tail besides
    EXPECT_LT(shape.uncovered, 1.0);        // nothing of the frame is lost
  }
  // Skipping only after the loop lets each case run its own checks first; a failure recorded there
  // still fails the test.
  if (shapelyMissing) GTEST_SKIP() << "python3-shapely is not available";
}

TEST_F(RulerTailTest, AFrameStoredTheOtherWayRoundIsUntwisted) {
  // Undo puts rulers back as they were stored, which may be counter-clockwise.
  auto layer = NewLayer();
  std::vector<std::unique_ptr<PKRulerObject>> stored;
  stored.emplace_back(CreateRulerObject(kRulerStraight));
  // Reversed, the square starts (1000, 5000), (5000, 5000) and so runs counter-clockwise on
  // screen.
  for (auto it = square.rbegin(); it != square.rend(); ++it) stored.back()->AddVertex(*it);
  stored.back()->SetClosed(1);
  layer->AssignObjects(stored);
  // Makes sure the reversed order survived the assignment: clockwise, vertex 1 would have y =
  // 1000, and the test would only repeat the ordinary case.
  ASSERT_EQ(Vertices(layer->GetObjectAt(0))[1].y, 5000);
  ASSERT_EQ(layer->AttachTailToClosedRulers({3000, 3000}, {6000, 3000}, {9000, 2000}, Units(600), 0), 1);
  const ShapeReport shape = AskShapely(Vertices(layer->GetObjectAt(0)), square);
  if (!shape.ran) GTEST_SKIP() << "python3-shapely is not available";
  EXPECT_EQ(shape.valid, 1);
  EXPECT_LT(shape.uncovered, 1.0);
}

TEST_F(RulerTailTest, TailsThatCannotBeCutLeaveTheFrameAsItWas) {
  struct Case {
    const char* what;
    KxPointD root, bend, tip;
  };
  // The first band runs from x = -1000 to 7000 and so crosses both the left side at 1000 and the
  // right side at 5000. The second has its three points between 1000 and 5000. The third leaves at
  // the right, but its tip (3000, 1500) lies inside again.
  const Case cases[] = {
      {"the band runs through the frame from side to side", {-1000, 3000}, {7000, 3000}, {9000, 3000}},
      {"the tail stays inside", {2000, 2000}, {3000, 3000}, {4000, 3500}},
      {"the tail would come back across the frame", {3000, 3000}, {6000, 3000}, {3000, 1500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = NewLayer();
    PKRulerObject* frame = Add(*layer, square, true);
    const std::vector<KxPointD> before = Vertices(frame);
    EXPECT_EQ(layer->AttachTail(frame, c.root, c.bend, c.tip, Units(600), 0), 0);
    ASSERT_EQ(layer->GetObjectCount(), 1);
    // A refusal must keep the very same object, not an equal copy, since callers may still hold
    // the pointer.
    EXPECT_EQ(layer->GetObjectAt(0), frame);
    const std::vector<KxPointD> after = Vertices(frame);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(after[i].x == before[i].x && after[i].y == before[i].y);
  }
}

TEST_F(RulerTailTest, OpenRulersAreNeverCut) {
  auto layer = NewLayer();
  PKRulerObject* open = Add(*layer, square, false);
  // Both ways in refuse an open ruler: the search over the layer, and the call that names the
  // ruler directly.
  EXPECT_EQ(layer->AttachTailToClosedRulers({3000, 3000}, {6000, 3000}, {9000, 2000}, Units(600), 0), 0);
  EXPECT_EQ(layer->AttachTail(open, {3000, 3000}, {6000, 3000}, {9000, 2000}, Units(600), 0), 0);
  EXPECT_EQ(layer->GetObjectAt(0), open);
  // The first closed ruler that takes the tail is cut; the open one stays.
  Add(*layer, square, true);
  EXPECT_EQ(layer->AttachTailToClosedRulers({3000, 3000}, {6000, 3000}, {9000, 2000}, Units(600), 0), 1);
  ASSERT_EQ(layer->GetObjectCount(), 2);
  EXPECT_EQ(layer->GetObjectAt(0), open);
  // The cut replaces part of the outline with the tail's own points, so the four corners alone can
  // no longer describe it.
  EXPECT_GT(layer->GetObjectAt(1)->GetVertexCount(), 4);
}

// The unit passed last applies to the three points, while the width carries its own. Millimetres
// become units by 9600 / 25.4 and are rounded to the nearest: 30 mm gives 11338.58 and so 11339,
// where truncation would give 11338.
TEST_F(RulerTailTest, MillimetrePointsAreTakenAsWholeRulerUnits) {
  auto layer = NewLayer();
  Add(*layer, {{2000, 2000}, {6000, 2000}, {6000, 6000}, {2000, 6000}}, true);
  // (10, 10), (20, 20), (30, 40) mm are (3780, 3780), (7559, 7559), (11339, 15118).
  ASSERT_EQ(layer->AttachTailToClosedRulers({10, 10}, {20, 20}, {30, 40},
                                            KxLength(1.0, KxLength::kUnitMillimeter), KxLength::kUnitMillimeter),
            1);
  EXPECT_TRUE(Has(Vertices(layer->GetObjectAt(0)), KxPointD(11339, 15118)));
}

}  // namespace
