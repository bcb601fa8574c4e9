#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "KxLength.h"
#include "PKCurveTool.h"
#include "PKEllipseTool.h"
#include "PKLineTool.h"
#include "PKPolygonTool.h"
#include "PKPolylineTool.h"
#include "PKRectTool.h"
#include "PKShapeParam.h"
#include "PKUndoManager.h"
#include "PKVectorShapes.h"
#include "VectorPageFixture.h"

namespace tooltest {
namespace {

constexpr double kDeg = 0.017453292519943295;

class ShapeToolTest : public VectorPageTest {
protected:
  // The tool takes the view's input with a shape record of a 1 mm pen.
  void Use(PKShapeTool& tool, int kind, PKShapeParam& p) {
    tool.kind = kind;
    p.general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter, 600.0);
    tool.SetParam(&p);
    host.tool = &tool;
    toolHost.selected = &tool;
  }
  // A mouse drag between page points through the view.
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
};

}  // namespace

// A line dragged on a vector layer becomes one stroke between the press and
// release points, drawn into the layer's picture; undo and redo take it away
// and bring it back, and it travels through the layer file.
TEST_F(ShapeToolTest, LineOnAVectorLayerIsAStrokeThatUndoesAndSaves) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKLineTool line;
  PKShapeParam p(9);
  Use(line, 9, p);
  Drag(w, KxPoint(100, 100), KxPoint(1000, 500));
  PKVector* v = VectorOf(w);
  ASSERT_NE(v, nullptr);
  const PKVectorPacket& st = v->DataBase().Store();
  ASSERT_EQ(st.CountStrokes(), 1);
  const int s = st.GetFirstStroke();
  // 600 dpi: a page pixel is 8 vector units.
  EXPECT_NEAR(st.StrokeAt(s).startX, 800, 16);
  EXPECT_NEAR(st.StrokeAt(s).startY, 800, 16);
  EXPECT_NEAR(EndOf(st, s).x, 8000, 16);
  EXPECT_NEAR(EndOf(st, s).y, 4000, 16);
  EXPECT_TRUE(st.StrokeAt(s).drawFlags & kVDrawWidthPressure);
  PKLayer* layer = w.view.GetCurrentLayer();
  EXPECT_GT(CountInk(layer->GetImage(), KxRect(540, 290, 560, 310)), 0);

  PKUndoManager* undo = w.view.GetDocument()->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  ASSERT_EQ(undo->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(st.CountStrokes(), 0);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  ASSERT_EQ(st.CountStrokes(), 1);

  std::unique_ptr<PKLayer> back = Reopened(w);
  ASSERT_TRUE(back);
  auto* reopened = dynamic_cast<PKVector*>(back->GetVectorData());
  ASSERT_NE(reopened, nullptr);
  const PKVectorPacket& rs = reopened->DataBase().Store();
  ASSERT_EQ(rs.CountStrokes(), 1);
  EXPECT_EQ(EndOf(rs, rs.GetFirstStroke()), EndOf(st, st.GetFirstStroke()));
}

// On a raster layer the line is pen pixels, undone as one step.
TEST_F(ShapeToolTest, LineOnARasterLayerPaintsAndUndoes) {
  pwtest::TestPageWindow& w = OpenPage(false);
  PKLineTool line;
  PKShapeParam p(9);
  Use(line, 9, p);
  Drag(w, KxPoint(100, 200), KxPoint(700, 200));
  PKLayer* layer = w.view.GetCurrentLayer();
  EXPECT_GT(CountInk(layer->GetImage(), KxRect(390, 195, 410, 205)), 0);
  EXPECT_EQ(CountInk(layer->GetImage(), KxRect(390, 300, 410, 310)), 0);
  ASSERT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(CountInk(layer->GetImage(), KxRect(390, 195, 410, 205)), 0);
}

// The samples of a line: plain ends at full pressure, tapers as quarter
// sine ramps of 2 to 15 steps, a short line split between both tapers.
TEST(PKLineTool, TaperSamples) {
  struct Case {
    float entry, exit;
    size_t count;
    float first, last;
  } cases[] = {
      {0, 0, 2, 1.0f, 1.0f},
      {320, 0, 12, 0.0f, 1.0f},     // ramp of 10 steps (11 samples), then the end
      {0, 320, 12, 1.0f, 0.0f},     // the start, then a falling ramp of 10 steps
      {32, 32, 6, 0.0f, 0.0f},      // two ramps of the minimum 2 steps
      {5000, 5000, 31, 0.0f, 0.0f}, // longer than the line: split, 15 + 15 steps
  };
  for (const Case& c : cases) {
    auto s = PKLineTool::LineSamples(KxPoint(0, 0), KxPoint(1000, 0), c.entry, c.exit, 0.0f);
    ASSERT_EQ(s.size(), c.count) << c.entry << " " << c.exit;
    EXPECT_NEAR(s.front().pressure, c.first, 1e-6) << c.entry << " " << c.exit;
    EXPECT_NEAR(s.back().pressure, c.last, 1e-6) << c.entry << " " << c.exit;
    EXPECT_EQ(s.front().x, 0);
    EXPECT_EQ(s.back().x, 1000);
    for (size_t i = 1; i < s.size(); ++i) EXPECT_GE(s[i].x, s[i - 1].x);
  }
}

// A rectangle on a vector layer is one closed stroke of four straight
// pieces; with rotation on, the release starts the rotation phase and the
// next press makes the shape.
// The pen tip keeps its angle on the page: it turns with the view, and a view
// flipped on one axis alone turns it the other way round (both axes flipped
// are a half turn, which keeps the sense).
TEST_F(ShapeToolTest, TipAngleFollowsTheViewAndTurnsBackUnderOneFlip) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKRectTool rect;
  PKShapeParam p(12);
  Use(rect, 12, p);
  const double deg = 3.141592653589793 / 180;
  const struct {
    int angle, flipH, flipV;
    double expected;
  } cases[] = {{30, 0, 0, 30}, {30, 1, 0, 330}, {30, 0, 1, 330}, {30, 1, 1, 30}, {0, 1, 0, 0}, {90, 0, 1, 270}};
  for (const auto& c : cases) {
    w.view.SetRotation(7, c.angle, c.flipH, c.flipV);
    EXPECT_NEAR(rect.TipAngle(), c.expected * deg, 1e-5) << c.angle << " " << c.flipH << c.flipV;
  }
  w.view.SetRotation(-1, 0, 0, 0);
}

TEST_F(ShapeToolTest, RectangleIsOneClosedStrokeAfterTheRotationPhase) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKRectTool rect;
  PKShapeParam p(12);
  p.enableRotate = 1;
  Use(rect, 12, p);
  Drag(w, KxPoint(100, 100), KxPoint(400, 300));
  const PKVectorPacket& st = VectorOf(w)->DataBase().Store();
  EXPECT_EQ(st.CountStrokes(), 0);
  EXPECT_TRUE(rect.IsRotating());
  Click(w, KxPoint(600, 600));
  ASSERT_EQ(st.CountStrokes(), 1);
  EXPECT_FALSE(rect.IsRotating());
  const int s = st.GetFirstStroke();
  EXPECT_EQ(st.CountPoints(s), 4);
  EXPECT_EQ(KxPoint(st.StrokeAt(s).startX, st.StrokeAt(s).startY), EndOf(st, s));
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 1);
}

// While a frame is dragged or turned the selection outline waits; it comes
// back when the shape is made or cancelled.
TEST_F(ShapeToolTest, TheSelectionOutlineWaitsWhileAFrameIsShown) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKRectTool rect;
  PKShapeParam p(12);
  p.enableRotate = 1;
  Use(rect, 12, p);
  const KxPoint a = w.view.PageToWindowPoint(100, 100), b = w.view.PageToWindowPoint(400, 300);
  w.view.OnLButtonDown(a.x, a.y, 0);
  EXPECT_EQ(w.view.overlaySuppressed, 1);
  w.view.OnPointerMove(b.x, b.y);
  w.view.OnLButtonUp(b.x, b.y);
  ASSERT_TRUE(rect.IsRotating());
  EXPECT_EQ(w.view.overlaySuppressed, 1);  // still shown while it turns
  Click(w, KxPoint(600, 600));
  EXPECT_FALSE(rect.IsRotating());
  EXPECT_EQ(w.view.overlaySuppressed, 0);

  // A right click that cancels the turning frame gives it back.
  Drag(w, KxPoint(100, 100), KxPoint(400, 300));
  ASSERT_TRUE(rect.IsRotating());
  EXPECT_EQ(w.view.overlaySuppressed, 1);
  w.view.OnRButtonDown(a.x, a.y, 0);
  w.view.OnRButtonUp(a.x, a.y);
  EXPECT_FALSE(rect.IsRotating());
  EXPECT_EQ(w.view.overlaySuppressed, 0);

  // Without a rotation phase the release gives it back.
  p.enableRotate = 0;
  Use(rect, 12, p);
  Drag(w, KxPoint(100, 100), KxPoint(400, 300));
  EXPECT_EQ(w.view.overlaySuppressed, 0);
}

// A wide rubber band is one band: the frame's corners are inverted once
// (overlapping strokes would invert them twice, leaving them as they were),
// the inside of the frame is untouched but for the dot at its centre, and
// drawing it again (a right click cancels) restores the view.
TEST_F(ShapeToolTest, WideRubberBandInvertsEveryPixelOnce) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKRectTool rect;
  PKShapeParam p(12);
  p.enableRotate = 1;
  Use(rect, 12, p);
  p.general.brushSize = KxLength(3.0, KxLength::kUnitMillimeter, 600.0);
  HWND h = w.view.GetHandle();
  w.view.Update(1, 1);
  UpdateWindow(h);
  const KxPoint a = w.view.PageToWindowPoint(100, 100), b = w.view.PageToWindowPoint(400, 300);
  const KxRect shownArea = w.view.GetViewRect(1);
  ASSERT_TRUE(shownArea.PtInRect(a) && shownArea.PtInRect(b));
  const KxPoint centre((a.x + b.x) / 2, (a.y + b.y) / 2);
  const KxPoint probes[] = {a, KxPoint(b.x, a.y), b, KxPoint(centre.x, a.y), centre, KxPoint(centre.x, a.y + (b.y - a.y) / 3)};
  auto grab = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(h);
    for (const KxPoint& q : probes) pixels.push_back(GetPixel(dc, q.x, q.y));
    ReleaseDC(h, dc);
    return pixels;
  };
  const std::vector<COLORREF> before = grab();
  Drag(w, KxPoint(100, 100), KxPoint(400, 300));
  ASSERT_TRUE(rect.IsRotating());
  ASSERT_GT(rect.GetFeedbackPenWidth(), 2);
  const std::vector<COLORREF> shown = grab();
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(shown[i], before[i] ^ 0xFFFFFFu) << i;  // the band and the centre dot
  EXPECT_EQ(shown[5], before[5]);
  w.view.OnRButtonDown(b.x, b.y, 0);
  EXPECT_FALSE(rect.IsRotating());
  EXPECT_EQ(grab(), before);
}

// The band's quadrilaterals: smooth joints lie across the bisector of the
// neighbouring edges, mitred ones where their offset lines meet; an open
// outline's ends lie across their own edge.
TEST(PKShapeTool, BandQuads) {
  const std::vector<KxPoint> square = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
  auto mitred = PKShapeTool::BandQuads(square, 10, true);
  ASSERT_EQ(mitred.size(), 4u);
  // The first edge runs down the left side: its corners are the mitres.
  const std::array<POINT, 4>& left = mitred[0];
  auto has = [](const std::array<POINT, 4>& q, POINT p) {
    for (const POINT& c : q)
      if (c.x == p.x && c.y == p.y) return true;
    return false;
  };
  for (POINT c : {POINT{-5, -5}, POINT{5, 5}, POINT{-5, 105}, POINT{5, 95}}) EXPECT_TRUE(has(left, c)) << c.x << "," << c.y;
  // Unmitred, the corner points sit half the width from the corner.
  auto smooth = PKShapeTool::BandQuads(square, 10, false);
  EXPECT_TRUE(has(smooth[0], POINT{-4, -4}) || has(smooth[0], POINT{-3, -3}));
  const std::vector<KxPoint> open = {{0, 0}, {100, 0}, {100, 50}};
  auto ends = PKShapeTool::BandQuads(open, 8, false);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_TRUE(has(ends[0], POINT{0, 4}) && has(ends[0], POINT{0, -4}));
  EXPECT_TRUE(has(ends[1], POINT{96, 50}) && has(ends[1], POINT{104, 50}));
  EXPECT_TRUE(PKShapeTool::BandQuads({{5, 5}}, 8, false).empty());
  // The polygon's band keeps to non-negative coordinates; the rest stays.
  const std::vector<KxPoint> past = {{-20, 10}, {50, 2}, {15, 60}, {-20, 10}};
  auto lowest = [](const std::vector<std::array<POINT, 4>>& quads) {
    LONG low = 1 << 30;
    for (const auto& q : quads)
      for (const POINT& c : q) low = std::min({low, c.x, c.y});
    return low;
  };
  const auto free = PKShapeTool::BandQuads(past, 10, true), clamped = PKShapeTool::BandQuads(past, 10, true, true);
  EXPECT_LT(lowest(free), 0);
  ASSERT_EQ(clamped.size(), free.size());
  EXPECT_EQ(lowest(clamped), 0);
  for (size_t i = 0; i < free.size(); ++i)
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(clamped[i][k].x == std::max<LONG>(free[i][k].x, 0) && clamped[i][k].y == std::max<LONG>(free[i][k].y, 0));
}

// Ellipses and polygons: the number of pieces follows the outline, the
// polygon's corners are limited to 63, and a frame of no width makes nothing.
TEST_F(ShapeToolTest, EllipseAndPolygonStrokes) {
  pwtest::TestPageWindow& w = OpenPage(true);
  const PKVectorPacket& st = VectorOf(w)->DataBase().Store();
  PKEllipseTool ellipse;
  PKShapeParam pe(13);
  pe.enableRotate = 0;
  Use(ellipse, 13, pe);
  Drag(w, KxPoint(100, 100), KxPoint(110, 110));  // small: 8 pieces
  ASSERT_EQ(st.CountStrokes(), 1);
  int s = st.GetFirstStroke();
  EXPECT_EQ(st.CountPoints(s), 8);
  EXPECT_FALSE(st.StrokeAt(s).drawFlags & kVDrawWidthPressure);

  PKPolygonTool polygon;
  PKShapeParam pp(14);
  pp.enableRotate = 0;
  pp.polygonCorners = 1000;
  Use(polygon, 14, pp);
  Drag(w, KxPoint(300, 300), KxPoint(900, 900));
  ASSERT_EQ(st.CountStrokes(), 2);
  EXPECT_EQ(st.CountPoints(st.GetLastStroke()), 63);

  Drag(w, KxPoint(300, 1000), KxPoint(900, 1000));  // no height
  EXPECT_EQ(st.CountStrokes(), 2);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 2);
}

// A shape wholly outside the layer adds no stroke and leaves no undo item.
TEST_F(ShapeToolTest, ShapeOutsideTheLayerAddsNothing) {
  pwtest::TestPageWindow& w = OpenPage(true);
  w.view.GetCurrentLayer()->SetPosition(5000, 0);  // the layer now lies right of the page
  PKLineTool line;
  PKShapeParam p(9);
  Use(line, 9, p);
  Drag(w, KxPoint(100, 100), KxPoint(500, 500));
  EXPECT_EQ(VectorOf(w)->DataBase().Store().CountStrokes(), 0);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 0);
}

// Rotation under Shift goes in 45-degree steps, rounding at 22.5 degrees.
TEST(PKShapeTool, RotationSnapsTo45Degrees) {
  struct Case {
    double degrees, snapped;
  } cases[] = {{22, 0}, {23, 45}, {359, 0}, {100, 90}, {200, 180}};
  for (const Case& c : cases)
    EXPECT_NEAR(PKShapeTool::SnapRotation45(c.degrees * kDeg), c.snapped * kDeg, 1e-9) << c.degrees;
}

// The outline generators: an ellipse has a multiple of 4 segments between 8
// and the maximum; a 5-sided polygon in a square starts at the top centre;
// the aspect constraint keeps x and scales y.
TEST(PKVectorShapes, OutlineGenerators) {
  std::vector<KxPoint> out;
  EXPECT_EQ(EllipseToPolygonInRect(KxRect(0, 0, 10, 10), &out, nullptr, 0, 32, 64), 9);
  EXPECT_EQ(out.front(), out.back());
  out.clear();
  EXPECT_EQ(EllipseToPolygonInRect(KxRect(0, 0, 100000, 50000), &out, nullptr, 0, 32, 64), 65);
  out.clear();
  const int n = EllipseToPolygonInRect(KxRect(0, 0, 2000, 1000), &out, nullptr, 0, 32, 64);
  EXPECT_EQ((n - 1) % 4, 0);
  EXPECT_GT(n, 9);
  out.clear();
  ASSERT_EQ(PolygonVerticesInRect(KxRect(0, 0, 1000, 1000), &out, nullptr, 0, 5, false), 6);
  EXPECT_EQ(out[0], KxPoint(500, 0));
  EXPECT_EQ(out[5], out[0]);
  EXPECT_EQ(PolygonVerticesInRect(KxRect(0, 0, 1000, 1000), &out, nullptr, 0, 1, false), 0);
  EXPECT_EQ(ConstrainToAspect(KxPoint(0, 0), KxPoint(100, -7), 2.0, 1.0), KxPoint(100, -50));
  EXPECT_EQ(ConstrainToAspect(KxPoint(0, 100), KxPoint(-100, 0), 1.0, 1.0), KxPoint(-100, 0));
}

// The curve measures: the cubic's ends are exact, its inner points truncate
// toward zero, its quick length is four chords; the integer quadratic length
// agrees with the double one.
TEST(PKVectorShapes, CurveMeasures) {
  const KxPointD a(0.3, -0.7), b(10, -40), c(50, 40), d(61.9, 0.1);
  EXPECT_EQ(CubicBezierPoint(a, b, c, d, 0).x, 0.3);
  EXPECT_EQ(CubicBezierPoint(a, b, c, d, 1).y, 0.1);
  // At t = 1/2: (a + 3b + 3c + d) / 8.
  const KxPointD mid = CubicBezierPoint(a, b, c, d, 0.5);
  EXPECT_NEAR(mid.x, (0.3 + 30 + 150 + 61.9) / 8, 1e-12);
  EXPECT_NEAR(mid.y, (-0.7 - 120 + 120 + 0.1) / 8, 1e-12);
  EXPECT_EQ(CubicBezierPointInt(a, b, c, d, 0.5), KxPoint(30, 0));  // 30.275, -0.075
  EXPECT_EQ(CubicBezierPointInt(KxPointD(-5.9, 0), b, c, d, 0), KxPoint(-5, 0));
  // A straight cubic with evenly spaced control points: its length exactly.
  EXPECT_NEAR(CubicBezierLength(KxPointD(0, 0), KxPointD(10, 0), KxPointD(20, 0), KxPointD(30, 0)), 30, 1e-9);
  // A bent one: more than the chord, less than the control polygon.
  const double bent = CubicBezierLength(KxPointD(0, 0), KxPointD(0, 100), KxPointD(100, 100), KxPointD(100, 0));
  EXPECT_GT(bent, 100);
  EXPECT_LT(bent, 300);
  EXPECT_DOUBLE_EQ(QuadBezierLengthInt(KxPoint(0, 0), KxPoint(50, 80), KxPoint(100, 0), 64),
                   QuadBezierLength(KxPointD(0, 0), KxPointD(50, 80), KxPointD(100, 0), 64));
  EXPECT_EQ(QuadBezierLengthInt(KxPoint(0, 0), KxPoint(50, 80), KxPoint(100, 0), 0), 0);
}


// The curve: a chord dragged, then a click fixing the pull point. A click
// without a chord makes nothing; the curve's control point is the pull point.
TEST_F(ShapeToolTest, CurveBendsTowardThePullPoint) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKCurveTool curve;
  PKShapeParam p(11);
  Use(curve, 11, p);
  const PKVectorPacket& st = StoreOf(w);
  Click(w, KxPoint(200, 200));
  EXPECT_FALSE(curve.IsBending());
  Drag(w, KxPoint(100, 400), KxPoint(900, 400));
  ASSERT_TRUE(curve.IsBending());
  EXPECT_EQ(st.CountStrokes(), 0);
  Click(w, KxPoint(500, 100));
  EXPECT_FALSE(curve.IsBending());
  ASSERT_EQ(st.CountStrokes(), 1);
  // The bend reaches halfway to the pull point: y 250 (page) at the middle.
  const _VPACKET& s = st.StrokeAt(st.GetFirstStroke());
  EXPECT_NEAR(s.bounds[1], 250 * 8 - 70, 60);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 1);
}

// Taper entries of a curve: a rising quarter sine of 2 to 16 steps, a
// split between both tapers when they overlap, never more than 64 entries.
TEST(PKCurveTool, TaperPressures) {
  auto plain = PKCurveTool::CurvePressures(1000, 0, 0, 0);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1].position, 1000);
  auto in = PKCurveTool::CurvePressures(1000, 480, 0, 0);  // 5 steps, then the end
  ASSERT_EQ(in.size(), 7u);
  EXPECT_EQ(in[0].pressure, 0);
  EXPECT_FLOAT_EQ(in[5].pressure, 1.0f);
  EXPECT_FLOAT_EQ(in[5].position, 480);
  auto both = PKCurveTool::CurvePressures(1000, 3000, 1000, 0);  // split at 750
  for (size_t i = 1; i < both.size(); ++i) EXPECT_GT(both[i].position, both[i - 1].position);
  EXPECT_FLOAT_EQ(both.back().position, 1000);
  EXPECT_LE(PKCurveTool::CurvePressures(100000, 50000, 50000, 0).size(), 64u);
}


// The polyline: clicks place points; a click on the last point ends it, one
// on the first closes it; Escape takes the last point back; clicking the
// only point again makes nothing.
TEST_F(ShapeToolTest, PolylineClicksEndCloseAndTakeBack) {
  pwtest::TestPageWindow& w = OpenPage(true);
  PKPolylineTool poly;
  PKShapeParam p(10);
  Use(poly, 10, p);
  const PKVectorPacket& st = StoreOf(w);
  for (KxPoint q : {KxPoint(100, 100), KxPoint(500, 100), KxPoint(500, 500), KxPoint(500, 500)}) Click(w, q);
  ASSERT_EQ(st.CountStrokes(), 1);
  int s = st.GetLastStroke();
  EXPECT_EQ(st.CountPoints(s), 2);
  EXPECT_NE(KxPoint(st.StrokeAt(s).startX, st.StrokeAt(s).startY), EndOf(st, s));

  for (KxPoint q : {KxPoint(700, 700), KxPoint(1000, 700), KxPoint(1000, 1000), KxPoint(900, 1200)}) Click(w, q);
  const KxPoint escape = w.view.PageToWindowPoint(900, 1200);
  w.view.OnKeyDown(27, escape.x, escape.y, 1);  // takes (900, 1200) back
  EXPECT_EQ(poly.GetPointCount(), 3);
  Click(w, KxPoint(702, 702));  // on the first point: closed
  ASSERT_EQ(st.CountStrokes(), 2);
  s = st.GetLastStroke();
  EXPECT_EQ(st.CountPoints(s), 3);
  EXPECT_EQ(KxPoint(st.StrokeAt(s).startX, st.StrokeAt(s).startY), EndOf(st, s));

  Click(w, KxPoint(200, 1400));
  Click(w, KxPoint(200, 1400));
  EXPECT_EQ(st.CountStrokes(), 2);
  EXPECT_EQ(poly.GetPointCount(), 0);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 2);
}

// The placed points of a polyline show as lines between them until the
// polyline is made or taken back; the spline form shows its control polygon
// in green and frames every point in red. Taking every point back draws the
// view again under them.
TEST_F(ShapeToolTest, PolylinePlacedPointsShowUntilTakenBack) {
  pwtest::TestPageWindow& w = OpenPage(true);
  for (int spline = 0; spline < 2; ++spline) {
    SCOPED_TRACE(spline ? "spline" : "lines");
    PKPolylineTool poly;
    PKShapeParam p(10);
    p.polylineSpline = spline;
    Use(poly, 10, p);
    HWND h = w.view.GetHandle();
    w.view.Update(1, 1);
    UpdateWindow(h);
    const KxPoint a = w.view.PageToWindowPoint(100, 100), b = w.view.PageToWindowPoint(500, 100);
    const KxPoint c = w.view.PageToWindowPoint(500, 500);
    const KxPoint along((a.x + b.x) / 2, a.y), corner(c.x + 2, c.y - 2);
    auto pixel = [&](const KxPoint& q) {
      HDC dc = GetDC(h);
      const COLORREF v = GetPixel(dc, q.x, q.y);
      ReleaseDC(h, dc);
      return v;
    };
    for (KxPoint q : {KxPoint(100, 100), KxPoint(500, 100), KxPoint(500, 500)}) Click(w, q);
    ASSERT_TRUE(poly.ArePointsShown());
    constexpr COLORREF kBlack = 0, kGreen = 65280, kRed = 255;
    EXPECT_EQ(pixel(along) & 0xFFFFFFu, spline ? kGreen : kBlack);  // the segment, or the control polygon
    if (spline) { EXPECT_EQ(pixel(corner) & 0xFFFFFFu, kRed); }
    const KxPoint escape = w.view.PageToWindowPoint(500, 500);
    for (int i = 0; i < 3; ++i) w.view.OnKeyDown(27, escape.x, escape.y, 1);
    EXPECT_EQ(poly.GetPointCount(), 0);
    EXPECT_FALSE(poly.ArePointsShown());
    // The view is drawn again under them: the paper shows.
    for (const KxPoint& q : {along, corner}) {
      const COLORREF v = pixel(q) & 0xFFFFFFu;
      EXPECT_TRUE(v != kBlack && v != kGreen && v != kRed) << v;
    }
  }
  EXPECT_EQ(StoreOf(w).CountStrokes(), 0);
}

// Spline pieces run between segment midpoints (three open points make one
// piece with the middle point as control); tapers ramp along the whole
// polyline, and a closed one has none.
TEST(PKPolylineTool, SplinePiecesAndTapers) {
  const std::vector<KxPoint> three = {{0, 0}, {1000, 0}, {1000, 1000}};
  auto one = PKPolylineTool::PolylinePieces(three, true);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(KxPoint(one[0].startX, one[0].startY), KxPoint(0, 0));
  EXPECT_EQ(KxPoint(one[0].ctrlX, one[0].ctrlY), KxPoint(1000, 0));
  EXPECT_EQ(KxPoint(one[0].endX, one[0].endY), KxPoint(1000, 1000));
  const std::vector<KxPoint> square = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
  auto closed = PKPolylineTool::PolylinePieces(square, true);
  ASSERT_EQ(closed.size(), 4u);
  EXPECT_EQ(KxPoint(closed[0].startX, closed[0].startY), KxPoint(closed[3].endX, closed[3].endY));

  auto straight = PKPolylineTool::PolylinePieces(three, false);
  ASSERT_EQ(straight.size(), 2u);
  auto entries = PKPolylineTool::PolylinePressures(straight, 320, 320, false, 0);
  EXPECT_EQ(entries[size_t(straight[0].pressureStart)].pressure, 0.0f);
  EXPECT_NEAR(entries.back().pressure, 0.0f, 1e-6);
  // Between the ramps the pressure is full: the end of the first piece.
  EXPECT_FLOAT_EQ(entries[size_t(straight[0].pressureStart + straight[0].pressureCount - 1)].pressure, 1.0f);
  auto noTaper = PKPolylineTool::PolylinePressures(closed, 320, 320, true, 0);
  for (const _VVPRESSURE& e : noTaper) EXPECT_EQ(e.pressure, 1.0f);
}

}  // namespace tooltest
