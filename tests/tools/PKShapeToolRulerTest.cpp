// Shapes that become rulers: on a ruler layer, or with "CreateRuler" on a
// layer that holds rulers, the line, curve, rectangle, ellipse, polygon and
// polyline tools make one ruler object each, as one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "KxLength.h"
#include "PKBitmapLayer.h"
#include "PKCurveTool.h"
#include "PKEllipseTool.h"
#include "PKGuideLayer.h"
#include "PKLayerTypes.h"
#include "PKLineTool.h"
#include "PKPageLayerBuilders.h"
#include "PKPolygonTool.h"
#include "PKPolylineTool.h"
#include "PKRectTool.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKShapeParam.h"
#include "PKUndoManager.h"
#include "VectorPageFixture.h"

namespace tooltest {
namespace {

// Page pixels at 600 dpi in ruler units of 1/9600 inch.
constexpr double kUnits = 16.0;

class RulerShapeTest : public VectorPageTest {
protected:
  // A page of 1200 x 1600 at 600 dpi: paper, a drawing layer that can hold
  // rulers but has none attached, and with rulerLayer a ruler layer over it,
  // current.
  pwtest::TestPageWindow& OpenRulerPage(bool rulerLayer) {
    auto* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = doc->AddLayer(0, 0, 2, doc->GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* ink = CreateLayer(kLayerRasterV3, 1, doc->GetPageInfo());
    dynamic_cast<PKBitmapLayer*>(ink)->CreateImage(1200, 1600, 8, 600, "ink");
    doc->GetLayers().InsertLayer(ink, 1, -1);
    if (rulerLayer) {
      PKLayer* rulers = CreateLayer(kLayerRuler, -1, doc->GetPageInfo());
      static_cast<PKRulerLayer*>(rulers)->Initialize("rulers");
      doc->GetLayers().InsertLayer(rulers, 1, -1);
    }
    doc->GetLayers().SetCurrentLayer(doc->GetLayers().GetCount() - 1, 0, 0);
    return Open(doc);
  }
  void Use(PKShapeTool& tool, int kind, PKShapeParam& p) {
    tool.kind = kind;
    p.general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter, 600.0);
    tool.SetParam(&p);
    host.tool = &tool;
    toolHost.selected = &tool;
  }
  void Drag(pwtest::TestPageWindow& w, KxPoint from, KxPoint to) {
    const KxPoint a = w.view.PageToWindowPoint(from.x, from.y), b = w.view.PageToWindowPoint(to.x, to.y);
    w.view.OnLButtonDown(a.x, a.y, 0);
    w.view.OnPointerMove((a.x + b.x) / 2, (a.y + b.y) / 2);
    w.view.OnPointerMove(b.x, b.y);
    w.view.OnLButtonUp(b.x, b.y);
  }
  void Click(pwtest::TestPageWindow& w, KxPoint page) {
    const KxPoint a = w.view.PageToWindowPoint(page.x, page.y);
    w.view.OnLButtonDown(a.x, a.y, 0);
    w.view.OnLButtonUp(a.x, a.y);
  }
  static std::vector<PKRulerLayer*> RulerLayers(pwtest::TestPageWindow& w) {
    std::vector<PKRulerLayer*> out;
    const PKLayerArray& layers = w.view.GetDocument()->GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (layers.GetLayer(i)->GetTypeCode() == kLayerRuler) out.push_back(static_cast<PKRulerLayer*>(layers.GetLayer(i)));
    return out;
  }
  static int UndoCount(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager()->GetUndoCount(); }
  // How far a page point may land from where it was aimed, in ruler units:
  // the view's window pixels round it.
  double Slack(pwtest::TestPageWindow& w) const { return kUnits * (1.5 / w.view.GetZoomScale() + 1); }
};

}  // namespace

// Each shape tool on a ruler layer makes one ruler of its kind where the
// gesture went, with the preferred widths, and nothing else; undo and redo
// take it away and bring it back.
TEST_F(RulerShapeTest, EachShapeBecomesOneRulerOnARulerLayer) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(pwtest::TestPageWindow&)> gesture;
    uint32_t rulerKind;
    int closed;
    std::function<void(const PKRulerObject&, double slack)> check;
  };
  auto near = [](const KxPointD& got, double x, double y, double slack) {
    EXPECT_NEAR(got.x, x * kUnits, slack);
    EXPECT_NEAR(got.y, y * kUnits, slack);
  };
  const Case cases[] = {
      {"line", 9, [&](pwtest::TestPageWindow& w) { Drag(w, {100, 100}, {700, 500}); }, kRulerStraight, 0,
       [&](const PKRulerObject& r, double s) {
         ASSERT_EQ(r.GetVertexCount(), 2);
         near(r.GetVertex(0), 100, 100, s);
         near(r.GetVertex(1), 700, 500, s);
       }},
      {"curve", 11,
       [&](pwtest::TestPageWindow& w) {
         Drag(w, {100, 400}, {900, 400});
         Click(w, {500, 100});
       },
       kRulerCurve, 0,
       [&](const PKRulerObject& r, double s) {
         // The chord's ends and the midpoints of each end and the pull point.
         ASSERT_EQ(r.GetVertexCount(), 4);
         near(r.GetVertex(0), 100, 400, s);
         near(r.GetVertex(1), 300, 250, s);
         near(r.GetVertex(2), 700, 250, s);
         near(r.GetVertex(3), 900, 400, s);
       }},
      {"rectangle", 12, [&](pwtest::TestPageWindow& w) { Drag(w, {200, 200}, {600, 500}); }, kRulerStraight, 1,
       [&](const PKRulerObject& r, double s) {
         ASSERT_EQ(r.GetVertexCount(), 4);
         // Stored clockwise from the corner nearest the top left.
         near(r.GetVertex(0), 200, 200, s);
         near(r.GetVertex(1), 600, 200, s);
         near(r.GetVertex(2), 600, 500, s);
         near(r.GetVertex(3), 200, 500, s);
       }},
      {"ellipse", 13, [&](pwtest::TestPageWindow& w) { Drag(w, {200, 200}, {1000, 600}); }, kRulerCurve, 1,
       [&](const PKRulerObject& r, double s) {
         const int n = r.GetVertexCount();
         EXPECT_TRUE(n == 8 || n == 12 || n == 16) << n;
         EXPECT_NE(r.GetAxisIndex(), -1) << "the major axis is not marked";
         // The control points of the curve: the frame's ellipse sized up.
         double left = 1e9, right = -1e9;
         for (int i = 0; i < n; ++i) left = std::min(left, r.GetVertex(i).x), right = std::max(right, r.GetVertex(i).x);
         EXPECT_NEAR(left, 200 * kUnits, 60 * kUnits);
         EXPECT_NEAR(right, 1000 * kUnits, 60 * kUnits);
         EXPECT_NEAR((left + right) / 2, 600 * kUnits, s);
         // The major axis runs across: its ends lie left and right.
         const KxPointD a = r.GetVertex(r.GetAxisIndex()), b = r.GetVertex(r.GetAxisIndex() + n / 2);
         EXPECT_GT(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
       }},
      {"polygon", 14, [&](pwtest::TestPageWindow& w) { Drag(w, {200, 200}, {700, 700}); }, kRulerStraight, 1,
       [&](const PKRulerObject& r, double s) {
         ASSERT_EQ(r.GetVertexCount(), 5);
         // One corner at the top centre of the frame.
         int top = 0;
         for (int i = 1; i < 5; ++i)
           if (r.GetVertex(i).y < r.GetVertex(top).y) top = i;
         near(r.GetVertex(top), 450, 200, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.clear();
    pwtest::TestPageWindow& w = OpenRulerPage(true);
    PKShapeTool* tool = nullptr;
    PKLineTool line;
    PKCurveTool curve;
    PKRectTool rect;
    PKEllipseTool ellipse;
    PKPolygonTool polygon;
    switch (c.kind) {
      case 9: tool = &line; break;
      case 11: tool = &curve; break;
      case 12: tool = &rect; break;
      case 13: tool = &ellipse; break;
      default: tool = &polygon; break;
    }
    PKShapeParam p(c.kind);
    p.enableRotate = 0;
    p.polygonCorners = 5;
    Use(*tool, c.kind, p);
    PKRulerLayer* layer = RulerLayers(w).at(0);
    c.gesture(w);
    ASSERT_EQ(RulerLayers(w).size(), 1u);
    ASSERT_EQ(layer->GetObjectCount(), 1);
    const PKRulerObject& r = *layer->GetObjectAt(0);
    EXPECT_EQ(r.GetKind(), c.rulerKind);
    EXPECT_EQ(r.IsClosed(), c.closed);
    c.check(r, Slack(w));
    EXPECT_NEAR(r.GetWidth().GetAs(KxLength::kUnitMillimeter), 1.0, 1e-9);
    EXPECT_NEAR(r.GetSecondWidth().GetAs(KxLength::kUnitMillimeter), 5.0, 1e-9);
    EXPECT_EQ(r.GetWidthMode(), 0);
    // Pen strokes now follow the rulers.
    EXPECT_EQ(w.view.GetSnapSwitch(PKPageViewBase::kSnapRulers), 1);
    EXPECT_EQ(w.view.GetSnapSwitch(PKPageViewBase::kSnapMaster), 1);

    ASSERT_EQ(UndoCount(w), 1);
    ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
    EXPECT_EQ(layer->GetObjectCount(), 0);
    ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
    EXPECT_EQ(layer->GetObjectCount(), 1);
  }
}

// With "CreateRuler" on a drawing layer that has no ruler layer, the first
// shape makes one beside it (the drawing layer stays current and stays
// clean) and one undo takes the layer away with its ruler; the next shape
// goes into the same ruler layer. A click that makes no ruler leaves no
// layer and no undo step behind.
TEST_F(RulerShapeTest, CreateRulerMakesTheRulerLayerOnceAndUndoesWithIt) {
  pwtest::TestPageWindow& w = OpenRulerPage(false);
  PKLayer* ink = w.view.GetCurrentLayer();
  ASSERT_TRUE(ink->CanHoldRulers());
  PKLineTool line;
  PKShapeParam pl(9);
  pl.createRuler = 1;
  Use(line, 9, pl);
  Click(w, {300, 300});
  EXPECT_TRUE(RulerLayers(w).empty());
  EXPECT_EQ(UndoCount(w), 0);

  PKRectTool rect;
  PKShapeParam pr(12);
  pr.createRuler = 1;
  pr.enableRotate = 0;
  Use(rect, 12, pr);
  Drag(w, {200, 200}, {600, 500});
  ASSERT_EQ(RulerLayers(w).size(), 1u);
  EXPECT_EQ(RulerLayers(w)[0]->GetObjectCount(), 1);
  EXPECT_EQ(w.view.GetCurrentLayer(), ink);
  EXPECT_EQ(CountInk(ink->GetImage(), KxRect(0, 0, 1200, 1600)), 0);
  ASSERT_EQ(UndoCount(w), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_TRUE(RulerLayers(w).empty());
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  ASSERT_EQ(RulerLayers(w).size(), 1u);

  Use(line, 9, pl);
  Drag(w, {100, 700}, {900, 700});
  ASSERT_EQ(RulerLayers(w).size(), 1u) << "a second ruler layer was made";
  EXPECT_EQ(RulerLayers(w)[0]->GetObjectCount(), 2);
  EXPECT_EQ(UndoCount(w), 2);
  EXPECT_EQ(CountInk(ink->GetImage(), KxRect(0, 0, 1200, 1600)), 0);
}

// Without "CreateRuler", or on a layer that cannot hold rulers, the shape is
// ink on the current layer.
TEST_F(RulerShapeTest, ShapesStayInkWhereNoRulerIsAsked) {
  for (bool holds : {true, false}) {
    SCOPED_TRACE(holds ? "drawing layer, CreateRuler off" : "old raster layer, CreateRuler on");
    windows.clear();
    pwtest::TestPageWindow& w = holds ? OpenRulerPage(false) : OpenWithDepth(8);
    PKLayer* ink = w.view.GetCurrentLayer();
    ASSERT_EQ(ink->CanHoldRulers(), holds);
    PKLineTool line;
    PKShapeParam p(9);
    p.createRuler = holds ? 0 : 1;
    Use(line, 9, p);
    Drag(w, {100, 200}, {700, 200});
    EXPECT_TRUE(RulerLayers(w).empty());
    EXPECT_GT(CountInk(ink->GetImage(), KxRect(390, 195, 410, 205)), 0);
  }
}

// A polyline ruler keeps its placed points: open, or closed without the
// repeated point when the last click lands on the first; a spline of more
// than two points is a curve ruler.
TEST_F(RulerShapeTest, PolylineRulerKeepsItsPoints) {
  pwtest::TestPageWindow& w = OpenRulerPage(true);
  PKPolylineTool poly;
  PKShapeParam p(10);
  p.fillClosed = 1;  // a ruler is never closed for a fill
  Use(poly, 10, p);
  for (KxPoint q : {KxPoint(100, 100), KxPoint(500, 100), KxPoint(500, 400)}) Click(w, q);
  const KxPoint end = w.view.PageToWindowPoint(500, 400);
  poly.Finish(end);
  PKRulerLayer* layer = RulerLayers(w).at(0);
  ASSERT_EQ(layer->GetObjectCount(), 1);
  EXPECT_EQ(layer->GetObjectAt(0)->IsClosed(), 0);
  EXPECT_EQ(layer->GetObjectAt(0)->GetVertexCount(), 3);
  EXPECT_EQ(layer->GetObjectAt(0)->GetKind(), kRulerStraight);

  p.polylineSpline = 1;
  Use(poly, 10, p);
  for (KxPoint q : {KxPoint(600, 600), KxPoint(1000, 600), KxPoint(1000, 1000), KxPoint(600, 600)}) Click(w, q);
  ASSERT_EQ(layer->GetObjectCount(), 2);
  EXPECT_EQ(layer->GetObjectAt(1)->IsClosed(), 1);
  EXPECT_EQ(layer->GetObjectAt(1)->GetVertexCount(), 3);
  EXPECT_EQ(layer->GetObjectAt(1)->GetKind(), kRulerCurve);
  EXPECT_EQ(UndoCount(w), 2);
}

// While a line, a curve or a polyline is shown the selection outline waits;
// it comes back when the shape is made or cancelled.
TEST_F(RulerShapeTest, SelectionOutlineWaitsWhileALineCurveOrPolylineIsShown) {
  pwtest::TestPageWindow& w = OpenRulerPage(false);
  auto at = [&](int x, int y) { return w.view.PageToWindowPoint(x, y); };
  {
    PKLineTool line;
    PKShapeParam p(9);
    Use(line, 9, p);
    const KxPoint a = at(100, 100), b = at(500, 300);
    w.view.OnLButtonDown(a.x, a.y, 0);
    EXPECT_EQ(w.view.overlaySuppressed, 1);
    w.view.OnPointerMove(b.x, b.y);
    w.view.OnLButtonUp(b.x, b.y);
    EXPECT_EQ(w.view.overlaySuppressed, 0);
  }
  {
    PKCurveTool curve;
    PKShapeParam p(11);
    Use(curve, 11, p);
    Drag(w, {100, 400}, {900, 400});
    ASSERT_TRUE(curve.IsBending());
    EXPECT_EQ(w.view.overlaySuppressed, 1);  // still shown while it bends
    Click(w, {500, 100});
    EXPECT_EQ(w.view.overlaySuppressed, 0);
    // Cancelled while it bends.
    Drag(w, {100, 400}, {900, 400});
    EXPECT_EQ(w.view.overlaySuppressed, 1);
    const KxPoint r = at(500, 100);
    w.view.OnRButtonDown(r.x, r.y, 0);
    w.view.OnRButtonUp(r.x, r.y);
    EXPECT_FALSE(curve.IsBending());
    EXPECT_EQ(w.view.overlaySuppressed, 0);
  }
  {
    PKPolylineTool poly;
    PKShapeParam p(10);
    Use(poly, 10, p);
    Click(w, {100, 100});
    EXPECT_EQ(w.view.overlaySuppressed, 1);
    Click(w, {500, 100});
    EXPECT_EQ(w.view.overlaySuppressed, 1);
    Click(w, {500, 100});  // on the last point: made
    EXPECT_EQ(poly.IsShapeInProgress(), 0);
    EXPECT_EQ(w.view.overlaySuppressed, 0);
  }
}

// In the rotation phase the rectangle measures its turn from the pointer
// snapped to the guides (its corners may meet them); the ellipse, having no
// corners, from the pointer itself.
TEST_F(RulerShapeTest, RectangleTurnsToTheSnappedPointerEllipseToThePointer) {
  pwtest::TestPageWindow& w = OpenRulerPage(false);
  PKPageDocument* doc = w.view.GetDocument();
  PKGuideRequest guide;
  guide.guide.orientation = 1;  // vertical, at page x = 900
  guide.guide.position = KxLength(900, KxLength::kUnitPixel, 600.0);
  ASSERT_EQ(doc->AddGuide(guide), 1);
  w.view.SetSnapToGuides(1);
  for (bool rectangle : {true, false}) {
    SCOPED_TRACE(rectangle ? "rectangle" : "ellipse");
    PKRectTool rect;
    PKEllipseTool ellipse;
    PKRectTool& tool = rectangle ? rect : ellipse;
    PKShapeParam p(rectangle ? 12 : 13);
    p.enableRotate = 1;
    Use(tool, rectangle ? 12 : 13, p);
    // Frame 200..600 x 300..500, centre (400, 400); released at its right
    // end, well clear of the guide.
    Drag(w, {200, 300}, {600, 500});
    ASSERT_TRUE(tool.IsRotating());
    // Out of the dead zone first, then to a point a few pixels right of the
    // guide, within its reach.
    const KxPoint away = w.view.PageToWindowPoint(400, 100);
    w.view.OnPointerMove(away.x, away.y);
    const int reach = std::max(1, w.view.WindowToPageLength(6));
    const KxPoint pointer = w.view.PageToWindowPoint(900 + reach, 100);
    w.view.OnPointerMove(pointer.x, pointer.y);
    const KxPoint centre = w.view.PageToWindowPoint(400, 400), release = w.view.PageToWindowPoint(600, 500);
    const KxPoint guideAt = w.view.PageToWindowPoint(900, 100);
    const KxPoint aimed = rectangle ? KxPoint(guideAt.x, pointer.y) : pointer;
    auto angleTo = [&](const KxPoint& q) { return std::atan2(-(q.y - centre.y), q.x - centre.x); };
    double expected = angleTo(aimed) - angleTo(release);
    while (expected < 0) expected += 2 * M_PI;
    ASSERT_NE(guideAt.x, pointer.x) << "the pointer should lie off the guide";
    EXPECT_NEAR(tool.GetAngle(), expected, 0.003);
    w.view.OnRButtonDown(pointer.x, pointer.y, 0);
    w.view.OnRButtonUp(pointer.x, pointer.y);
  }
}

}  // namespace tooltest
