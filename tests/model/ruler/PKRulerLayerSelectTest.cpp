// Selecting ruler parts by area and the two hit tests a press asks: vertices,
// segments, ellipse axes, the guide lines of parallel and vanishing-point
// rulers (relative to the opened frame), stop-at-first and whole objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKRulerVanishV3.h"

using namespace PKTOOL;

namespace {

// A view whose opened frame starts at origin (ruler units at 9600).
struct FrameView : PKPageViewBase {
  KxPoint origin{0, 0};
  KxPoint GetFrameOrigin(double, int) const override { return origin; }
};

// Special rulers with the guide lines their drawing would have recorded.
struct DrawnParallel : PKRulerParallelV3 {
  void AddLine(KxPointD a, KxPointD b) {
    _DRAWLINEINFO line;
    line.a = a;
    line.b = b;
    m_drawLines.Add(line);
  }
};
struct DrawnVanish : PKRulerVanishV3 {
  void AddHorizon(KxPointD a, KxPointD b) {
    _DRAWLINEINFO line;
    line.kind = 2;
    line.a = a;
    line.b = b;
    m_drawLines.Add(line);
  }
};

std::vector<KxPoint> Rect(int l, int t, int r, int b) {
  return {KxPoint(l, t), KxPoint(l, b), KxPoint(r, b), KxPoint(r, t), KxPoint(l, t)};
}

class RulerSelectTest : public ::testing::Test {
protected:
  void SetUp() override {
    layer.reset(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page)));
    layer->Initialize("rulers");
  }
  PKRulerObject* Add(const std::vector<KxPointD>& points, bool closed = false) {
    PKRulerObject* object = CreateRulerObject(kRulerStraight);
    for (const KxPointD& p : points) object->AddVertex(p);
    object->SetClosed(closed ? 1 : 0);
    return layer->AddObject(object);
  }
  int Select(const std::vector<KxPoint>& area, int mode, int whole = 0, int stop = 0) {
    return layer->SelectInPolygon(area.data(), static_cast<int>(area.size()), mode, whole, stop, &view);
  }
  // "v0 v1 s0 o" flags of a straight ruler.
  static std::string State(const PKRulerObject* o) {
    std::string s;
    for (int i = 0; i < o->GetVertexCount(); ++i) s += o->GetVertexSelection(i) ? 'V' : 'v';
    for (int i = 0; i < (o->IsClosed() ? o->GetVertexCount() : o->GetVertexCount() - 1); ++i)
      s += o->IsSegmentSelected(i) ? 'S' : 's';
    s += o->IsSelected() ? 'O' : 'o';
    return s;
  }
  PKPageInfo page{600, 2000, 2000};
  FrameView view;
  std::unique_ptr<PKRulerLayer> layer;
};

TEST_F(RulerSelectTest, AddPicksVerticesSegmentsAndWholeObjects) {
  struct Case {
    const char* what;
    std::vector<KxPoint> area;
    int whole;
    int result;
    const char* state;
  } cases[] = {
      {"one end", Rect(-100, -100, 100, 100), 0, 1, "Vvso"},
      {"both ends", Rect(-100, -100, 10100, 100), 0, 1, "VVSO"},
      {"thin band across the middle", Rect(4000, -50, 4100, 50), 0, 1, "VVSO"},
      {"one end, whole objects", Rect(-100, -100, 100, 100), 1, 1, "VVSO"},
      {"a point selects nothing", Rect(5000, 0, 5000, 0), 0, 0, "vvso"},
      {"beside the ruler", Rect(4000, 200, 4100, 400), 0, 0, "vvso"},
  };
  for (const Case& c : cases) {
    SetUp();
    PKRulerObject* ruler = Add({{0, 0}, {10000, 0}});
    EXPECT_EQ(Select(c.area, 1, c.whole), c.result) << c.what;
    EXPECT_EQ(State(ruler), c.state) << c.what;
  }
}

TEST_F(RulerSelectTest, StopAtFirstPicksOnlyTheFirstOfOverlappingRulers) {
  PKRulerObject* first = Add({{0, 0}, {10000, 0}});
  PKRulerObject* second = Add({{0, 10}, {10000, 10}});
  EXPECT_EQ(Select(Rect(-100, -100, 100, 100), 1, 0, 1), 1);
  EXPECT_EQ(State(first), "Vvso");
  EXPECT_EQ(State(second), "vvso");
  // Replace drops the first ruler's vertex and picks again from the start.
  EXPECT_EQ(Select(Rect(9900, -100, 10100, 100), 0, 0, 1), 1);
  EXPECT_EQ(State(first), "vVso");
  EXPECT_EQ(State(second), "vvso");
}

TEST_F(RulerSelectTest, RemoveDropsTheCrossedSegmentAndKeepsVerticesOtherSegmentsHold) {
  PKRulerObject* ruler = Add({{0, 0}, {10000, 0}, {20000, 0}});
  Select(Rect(-100, -100, 20100, 100), 1);
  ASSERT_EQ(State(ruler), "VVVSSO");
  // Whole objects: crossing a segment without covering a selected vertex removes nothing.
  EXPECT_EQ(Select(Rect(4000, -50, 4100, 50), 2, 1), 0);
  EXPECT_EQ(State(ruler), "VVVSSO");
  EXPECT_EQ(Select(Rect(4000, -50, 4100, 50), 2), 1);
  // Vertex 1 starts the other selected segment and stays; vertex 0 no
  // segment holds any more goes with the segment.
  EXPECT_EQ(State(ruler), "vVVsSo");
  // A selected vertex inside the area goes, and the segment it ended with it.
  EXPECT_EQ(Select(Rect(19900, -100, 20100, 100), 2), 1);
  EXPECT_EQ(State(ruler), "vVvsso");
}

TEST_F(RulerSelectTest, HitTestsAnswerZeroOnWhatTheyLookFor) {
  PKRulerObject* open = Add({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}});
  const auto point = Rect(5000, 5000, 5000, 5000);
  const auto gap = Rect(4000, -100, 6000, 100);  // between the open ruler's two ends
  const auto onSegment = Rect(4000, 9900, 6000, 10100);
  const auto count = [](const std::vector<KxPoint>& a) { return static_cast<int>(a.size()); };
  EXPECT_EQ(layer->TestRulerHitInPolygon(point.data(), count(point), &view), 0);
  EXPECT_EQ(layer->TestRulerHitInPolygon(gap.data(), count(gap), &view), 1);
  EXPECT_EQ(layer->TestRulerHitInPolygon(onSegment.data(), count(onSegment), &view), 0);
  EXPECT_EQ(layer->TestSelectionHitInPolygon(point.data(), count(point), &view), 1);
  EXPECT_EQ(layer->TestSelectionHitInPolygon(onSegment.data(), count(onSegment), &view), 1);
  Select(onSegment, 1);
  ASSERT_EQ(State(open), "vVVvsSso");
  EXPECT_EQ(layer->TestSelectionHitInPolygon(point.data(), count(point), &view), 0);
  EXPECT_EQ(layer->TestSelectionHitInPolygon(onSegment.data(), count(onSegment), &view), 0);
  EXPECT_EQ(layer->TestSelectionHitInPolygon(gap.data(), count(gap), &view), 1);
  // Closed, the gap is a segment.
  open->SetClosed(1);
  EXPECT_EQ(layer->TestRulerHitInPolygon(gap.data(), count(gap), &view), 0);
}

TEST_F(RulerSelectTest, ParallelRulerIsPickedByItsGuideLinesRelativeToTheOpenedFrame) {
  auto* parallel = static_cast<DrawnParallel*>(layer->AddObject(new DrawnParallel));
  parallel->AddLine({-100000, 1000}, {100000, 1000});
  view.origin = KxPoint(0, 5000);
  // A hexagon: areas of more than five points are tested edge by edge.
  auto hexagon = [](int cy) {
    return std::vector<KxPoint>{{0, cy - 500}, {400, cy - 250}, {400, cy + 250},
                                {0, cy + 500}, {-400, cy + 250}, {-400, cy - 250}};
  };
  EXPECT_EQ(Select(hexagon(1000), 1), 0);  // where the line is drawn, not where the frame puts it
  EXPECT_FALSE(parallel->IsSelected());
  EXPECT_EQ(Select(hexagon(6000), 1), 1);
  EXPECT_TRUE(parallel->IsSelected());
  const auto on = hexagon(6000);
  EXPECT_EQ(layer->TestSelectionHitInPolygon(on.data(), 6, &view), 0);
  // Replace without a hit drops it, though it shows no vertex.
  EXPECT_EQ(Select(hexagon(20000), 0), 1);
  EXPECT_FALSE(parallel->IsSelected());
  EXPECT_EQ(layer->TestSelectionHitInPolygon(on.data(), 6, &view), 1);
}

TEST_F(RulerSelectTest, HorizonPicksBothVanishingPointsButOnlyTheirStretchDropsThem) {
  auto* vanish = static_cast<DrawnVanish*>(layer->AddObject(new DrawnVanish));
  vanish->SetVanishPointCount(2);
  const KxPointD points[2] = {{0, 0}, {10000, 0}};
  for (int i = 0; i < 2; ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 info;
    vanish->GetVanishPoint(info, i);
    info.position = points[i];
    info.lines.RemoveAll();
    vanish->SetVanishPoint(info, i);
  }
  vanish->AddHorizon({-50000, 0}, {50000, 0});
  auto selected = [&](int i) { return vanish->GetEntry(i).selected; };
  const auto outside = Rect(20000, -100, 21000, 100), between = Rect(4000, -100, 5000, 100);
  EXPECT_EQ(Select(outside, 1), 1);
  EXPECT_EQ(selected(0) + selected(1), 2);
  EXPECT_EQ(Select(outside, 2), 0);
  EXPECT_EQ(selected(0) + selected(1), 2);
  EXPECT_EQ(layer->TestSelectionHitInPolygon(between.data(), 5, &view), 0);
  EXPECT_EQ(Select(between, 2), 1);
  EXPECT_EQ(selected(0) + selected(1), 0);
  // Hidden, the horizon is not there to hit.
  vanish->SetHorizonShown(0);
  EXPECT_EQ(Select(outside, 1), 0);
  EXPECT_EQ(layer->TestRulerHitInPolygon(outside.data(), 5, &view), 1);
}

TEST_F(RulerSelectTest, EllipseIsPickedWholeAcrossItsAxes) {
  PKRulerObject* ellipse = CreateRulerObject(kRulerCurve);
  for (const KxPointD& p : {KxPointD(0, -4000), KxPointD(8000, 0), KxPointD(0, 4000), KxPointD(-8000, 0)})
    ellipse->AddVertex(p);
  ellipse->SetClosed(1);
  ellipse = layer->AddObject(ellipse);
  ellipse->SetEllipseMode(1);
  ASSERT_TRUE(ellipse->IsEllipse());
  const auto centre = Rect(-1000, -100, 1000, 100);  // across the long axis, away from every segment
  EXPECT_EQ(layer->TestRulerHitInPolygon(centre.data(), 5, &view), 0);
  EXPECT_EQ(Select(centre, 1), 1);
  EXPECT_EQ(State(ellipse), "VVVVSSSSO");
  EXPECT_EQ(Select(centre, 2), 1);
  EXPECT_EQ(State(ellipse), "vvvvsssso");
}

TEST_F(RulerSelectTest, RectanglesComeInPagePixelsAndAddNeedsAView) {
  PKRulerObject* ruler = Add({{9600, 9600}, {19200, 9600}});  // page pixels (600, 600)-(1200, 600) at 600 dpi
  EXPECT_EQ(layer->SelectInRect(KxRect(590, 590, 610, 610), 1, 0, 0, nullptr), 0);
  EXPECT_EQ(State(ruler), "vvso");
  EXPECT_EQ(layer->SelectInRect(KxRect(590, 590, 610, 610), 1, 0, 0, &view), 1);
  EXPECT_EQ(State(ruler), "Vvso");
  EXPECT_EQ(layer->TestSelectionHitInRect(KxRect(1190, 590, 1210, 610), &view), 1);
  EXPECT_EQ(layer->TestRulerHitInRect(KxRect(1190, 590, 1210, 610), &view), 0);
  EXPECT_EQ(layer->SelectInRect(KxRect(590, 590, 610, 610), 7, 0, 0, &view), 0);
  // Removing needs no view.
  EXPECT_EQ(layer->SelectInRect(KxRect(590, 590, 610, 610), 2, 0, 0, nullptr), 1);
  EXPECT_EQ(State(ruler), "vvso");
}

}  // namespace
