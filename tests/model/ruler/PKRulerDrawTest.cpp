// Plain ruler objects drawn over a page view: edge colours, vertex handles,
// the millimetre graduation, ellipse axes and the curve of a curve ruler, read
// back from the view's display bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PKRuler.h"
#include "PKRulerObject.h"
#include "RulerDrawFakes.h"

using namespace PKTOOL;
using namespace rulertest;

namespace {

constexpr uint32_t kNormal = 0x0000FF, kSelected = 0x00FF00, kSegment = 0xFF0000, kMark = 0x00FFFF;

uint32_t Opaque(uint32_t c) { return 0xFF000000u | c; }

// A ruler set at 9600 dpi (one ruler unit per page pixel) in four colours.
struct Set {
  explicit Set(double resolution = 9600.0) {
    ruler.SetResolution(resolution);
    ruler.SetColors(kNormal, kSelected, kMark, kSegment);
  }
  PKRulerObject* Add(int kind, std::vector<KxPointD> points, int closed) {
    PKRulerObject* o = CreateRulerObject(kind);
    for (const KxPointD& p : points) o->AddVertex(p);
    o->SetClosed(closed);
    ruler.GetDataBase()->AddObject(o);
    return o;
  }
  PKRulerDataBase* db() { return ruler.GetDataBase(); }
  PKRuler ruler;
};

}  // namespace

TEST(PKRulerDraw, EdgeColoursFollowTheObjectMarkAndSegmentSelections) {
  RulerPrefs prefs;
  struct Case {
    bool selected, marked;
    uint32_t edge0, edge1;
  } cases[] = {
      {false, false, kNormal, kSegment},
      {false, true, kMark, kMark},
      {true, true, kSelected, kSelected},
  };
  for (const Case& c : cases) {
    Set s;
    PKRulerObject* o = s.Add(0, {KxPointD(10, 10), KxPointD(90, 10), KxPointD(90, 60)}, 0);
    s.db()->SelectSegment(o, 1, 1);
    s.db()->SelectObject(o, c.selected);
    o->SetMark(c.marked);
    DrawView view(100, 100);
    s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
    EXPECT_EQ(view.At(50, 10), Opaque(c.edge0)) << c.selected << c.marked;
    EXPECT_EQ(view.At(50, 11), Opaque(c.edge0));  // two pixels wide
    EXPECT_EQ(view.At(90, 40), Opaque(c.edge1));
    EXPECT_EQ(view.At(50, 40), 0u);  // open: no closing edge
  }
}

TEST(PKRulerDraw, ClosedRulerJoinsItsEndsAndHandlesMarkSelectedVertices) {
  RulerPrefs prefs;
  Set s;
  PKRulerObject* o = s.Add(0, {KxPointD(10, 10), KxPointD(90, 10), KxPointD(90, 60)}, 1);
  s.db()->SelectVertex(o, 1, 1);
  DrawView view(100, 100);
  view.offset = 5, view.left = 3, view.top = 3;  // window (p + 5), bitmap (window - 3)
  s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
  EXPECT_EQ(view.At(52, 37), Opaque(kNormal));  // the closing edge from (90, 60) to (10, 10)
  // The handle of vertex 1 at bitmap (92, 12): the square (90, 10)-(95, 15) in the selected colour.
  EXPECT_EQ(view.At(95, 13), Opaque(kSelected));
  EXPECT_EQ(view.At(93, 15), Opaque(kSelected));
  EXPECT_EQ(view.At(12, 9), 0u);  // no handle for an unselected vertex
}

TEST(PKRulerDraw, HiddenShortAndZeroLengthRulersDrawNothing) {
  RulerPrefs prefs;
  prefs.division = 1;
  Set s;
  PKRulerObject* hidden = s.Add(0, {KxPointD(10, 10), KxPointD(90, 10)}, 0);
  hidden->SetVisible(0);
  PKRulerObject* single = s.Add(0, {KxPointD(10, 10)}, 0);
  PKRulerObject* point = s.Add(0, {KxPointD(40, 40), KxPointD(40, 40)}, 0);
  s.db()->SelectVertex(point, 0, 1);
  PKRulerObject* closedPoint = s.Add(0, {KxPointD(40, 40), KxPointD(40, 40), KxPointD(40, 40)}, 1);
  for (PKRulerObject* o : {hidden, single, point, closedPoint}) {
    DrawView view(100, 100);
    s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
    s.ruler.DrawCurve(&view, &view.bitmap, o, 255, 0);
    EXPECT_EQ(view.CountDrawn(), 0) << o->GetVertexCount();
  }
  DrawView view(100, 100);
  point->DrawGraduatedLine(&view, &s.ruler, &view.bitmap, KxPoint(40, 40), KxPoint(40, 40), KxPointD(40, 40),
                           KxPointD(40, 40), 2, Opaque(kNormal), 0);
  EXPECT_EQ(view.CountDrawn(), 0);
}

TEST(PKRulerDraw, StraightRulerShowsMillimetreTicksAndNumbersWhenLargeEnough) {
  // 254 dpi: 10 page pixels per millimetre; the ruler is 25.3 mm long on y = 20.
  const double mm = 9600.0 / 25.4;
  struct Case {
    double zoom;
    bool numbers;  // zoom x 254 >= 75
  } cases[] = {{1.0, true}, {0.25, false}};
  for (const Case& c : cases) {
    RulerPrefs prefs;
    prefs.division = 1;
    Set s(254.0);
    PKRulerObject* o = s.Add(0, {KxPointD(2 * mm, 8 * mm), KxPointD(27.3 * mm, 8 * mm)}, 0);
    DrawView view(320, 200);
    view.zoom = c.zoom;
    view.offset = 0.3;  // off the pixel edges, where truncation is sure
    s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
    const double px = 10 * c.zoom;  // window pixels per millimetre
    const int y = int(80 * c.zoom), top = int((80 - 5) * c.zoom) + 1;
    for (int i = 0; i <= 26; ++i) {
      const int x = int((20 + 10 * i) * c.zoom);
      EXPECT_EQ(view.At(x, top) != 0, i <= 25) << "tick " << i << " zoom " << c.zoom;
      EXPECT_EQ(view.At(x + 1, top) != 0, i == 10 || i == 20) << "tick " << i << " zoom " << c.zoom;
    }
    // The numbers 1 and 2 beside the long ticks, on both sides of the line.
    int written = 0;
    for (int i : {10, 20})
      for (int side : {-1, 1})
        for (int dy = 0; dy < 40; ++dy)
          for (int dx = -3; dx <= 3; ++dx)
            written += view.At(int((20 + 10 * i) * c.zoom) + dx, y + side * (int(px / 2) + 2 + dy)) != 0;
    EXPECT_EQ(written > 0, c.numbers) << c.zoom;
  }
}

TEST(PKRulerDraw, GraduationOnlyWithThePreferenceAndOnlyForTwoPointStraightRulers) {
  const double mm = 9600.0 / 25.4;
  struct Case {
    int division, kind, points;
    bool ticks;
  } cases[] = {{1, 0, 2, true}, {0, 0, 2, false}, {1, 0, 3, false}, {1, 1, 2, false}};
  for (const Case& c : cases) {
    RulerPrefs prefs;
    prefs.division = c.division;
    Set s(254.0);
    std::vector<KxPointD> points = {KxPointD(2 * mm, 8 * mm), KxPointD(12 * mm, 8 * mm)};
    if (c.points == 3) points.push_back(KxPointD(12 * mm, 18 * mm));
    PKRulerObject* o = s.Add(c.kind, points, 0);
    DrawView view(200, 200);
    view.offset = 0.3;
    s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
    EXPECT_EQ(view.At(30, 76) != 0, c.ticks) << c.division << c.kind << c.points;
    EXPECT_NE(view.At(60, 80), 0u);
  }
}

TEST(PKRulerDraw, CurveRulerDrawsItsCurveThroughTheEndsInTheCurveColour) {
  RulerPrefs prefs;
  Set s;
  PKRulerObject* o = s.Add(1, {KxPointD(10, 80), KxPointD(50, 0), KxPointD(90, 80)}, 0);
  s.db()->SelectSegment(o, 0, 1);  // the curve ignores segment colours
  DrawView view(100, 100);
  s.ruler.DrawCurve(&view, &view.bitmap, o, 255, 0);
  EXPECT_EQ(view.At(10, 80), Opaque(kNormal));
  EXPECT_EQ(view.At(90, 80), Opaque(kNormal));
  EXPECT_EQ(view.At(50, 40), Opaque(kNormal));  // the top of the curve, halfway to the middle point
  EXPECT_EQ(view.At(50, 20), 0u);               // the control polygon is the object's drawing, not the curve's
  EXPECT_EQ(view.At(11, 80), 0u);               // one pixel wide

  // A straight ruler has no curve; a marked curve is drawn in the mark colour.
  PKRulerObject* straight = s.Add(0, {KxPointD(10, 80), KxPointD(50, 0), KxPointD(90, 80)}, 0);
  DrawView plain(100, 100);
  s.ruler.DrawCurve(&plain, &plain.bitmap, straight, 255, 0);
  EXPECT_EQ(plain.CountDrawn(), 0);
  o->SetMark(1);
  DrawView marked(100, 100);
  s.ruler.DrawCurve(&marked, &marked.bitmap, o, 255, 0);
  EXPECT_EQ(marked.At(50, 40), Opaque(kMark));
}

TEST(PKRulerDraw, OpenedPanelMovesTheRulerByItsOrigin) {
  RulerPrefs prefs;
  Set s;
  PKRulerObject* o = s.Add(1, {KxPointD(110, 280), KxPointD(150, 200), KxPointD(190, 280)}, 0);
  DrawView view(100, 100);
  view.frameOrigin = KxPointD(100, 200);
  s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
  s.ruler.DrawCurve(&view, &view.bitmap, o, 255, 0);
  EXPECT_EQ(view.At(30, 40), Opaque(kNormal));  // the control polygon's first edge
  EXPECT_EQ(view.At(50, 40), Opaque(kNormal));  // the curve
  EXPECT_EQ(o->GetViewVertex(1, &view), KxPointD(50, 0));
  EXPECT_EQ(o->GetViewVertex(1, nullptr), KxPointD(150, 200));
}

TEST(PKRulerDraw, EllipseShowsItsHalfAxesFromTheCentre) {
  RulerPrefs prefs;
  Set s;
  // A rhombus of 8 points whose diameters 0-4 and 2-6 cross at (50, 50).
  PKRulerObject* o = s.Add(1, {KxPointD(90, 50), KxPointD(70, 65), KxPointD(50, 70), KxPointD(30, 65),
                               KxPointD(10, 50), KxPointD(30, 35), KxPointD(50, 30), KxPointD(70, 35)},
                           1);
  o->SetEllipseMode(1);
  ASSERT_EQ(o->GetAxisIndex(), 0);
  DrawView view(100, 100);
  s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
  EXPECT_EQ(view.At(50, 50), Opaque(kNormal));
  EXPECT_EQ(view.At(25, 50), Opaque(kNormal));  // on the major axis
  EXPECT_EQ(view.At(50, 40), Opaque(kNormal));  // on the minor axis
  // Without the preference no tick: the one at the centre would be 1 mm (378 pixels) across.
  EXPECT_EQ(view.At(50, 90), 0u);
}

TEST(PKRulerDraw, EllipseWithParallelDiametersShowsBothDiameters) {
  RulerPrefs prefs;
  Set s;
  // Diameters 0-2 and 1-3 (n = 4, axis 0): (10, 10)-(90, 10) and (10, 40)-(90, 40) never cross.
  PKRulerObject* o = s.Add(1, {KxPointD(10, 10), KxPointD(10, 40), KxPointD(90, 10), KxPointD(90, 40)}, 1);
  o->SetEllipseMode(1);
  ASSERT_EQ(o->GetAxisIndex(), 0);
  DrawView view(100, 100);
  s.ruler.DrawObject(&view, &view.bitmap, o, 255, 0);
  EXPECT_EQ(view.At(50, 10), Opaque(kNormal));
  EXPECT_EQ(view.At(50, 40), Opaque(kNormal));
  // An axis index left beyond the points (here 3, the points cut to 3) is dropped on drawing.
  std::vector<KxPointD> star;
  for (int i = 0; i < 8; ++i) {
    const double r = i % 4 == 3 ? 40 : 20, t = i * 3.141592653589793 / 4;
    star.push_back(KxPointD(50 + r * std::cos(t), 50 + r * std::sin(t)));
  }
  PKRulerObject* cut = s.Add(1, star, 1);
  cut->SetEllipseMode(1);
  ASSERT_EQ(cut->GetAxisIndex(), 3);
  for (int i = 7; i >= 3; --i) cut->RemoveVertex(i);
  DrawView again(100, 100);
  s.ruler.DrawObject(&again, &again.bitmap, cut, 255, 0);
  EXPECT_EQ(cut->GetAxisIndex(), -1);
  EXPECT_NE(again.CountDrawn(), 0);
}
