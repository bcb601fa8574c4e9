// The geometry of plain ruler objects: curve spans, the ellipse's axis,
// rotating and placing an ellipse, straightening and moving with the edges
// beside a dragged part kept.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PKPageViewBase.h"
#include "PKRulerGeometry.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "win32/user_wnd.h"

using namespace PKTOOL;

namespace {

constexpr double kPi = 3.141592653589793;

// A set holding one object made of the points; the set owns it.
struct OneRuler {
  OneRuler(int kind, std::vector<KxPointD> points, int closed) {
    object = CreateRulerObject(kind);
    for (const KxPointD& p : points) object->AddVertex(p);
    object->SetClosed(closed);
    set.AddObject(object);
  }
  PKRulerDataBase set;
  PKRulerObject* object = nullptr;
};

// An ellipse ruler of 8 control points round (cx, cy) with half axes a and b,
// its major axis at `angle` degrees, starting at the major axis' end.
std::vector<KxPointD> EllipsePoints(double cx, double cy, double a, double b, double angle) {
  std::vector<KxPointD> out;
  const double t = angle * kPi / 180;
  for (int i = 0; i < 8; ++i) {
    const double u = i * kPi / 4;
    const double x = a * std::cos(u), y = b * std::sin(u);
    out.emplace_back(cx + x * std::cos(t) - y * std::sin(t), cy + x * std::sin(t) + y * std::cos(t));
  }
  return out;
}

double AxisAngle(const PKRulerObject* o) {
  const int k = o->GetAxisIndex(), n = o->GetVertexCount();
  const KxPointD a = o->GetVertex(k), b = o->GetVertex((k + n / 2) % n);
  return NormalizeDegrees(std::atan2(a.y - b.y, a.x - b.x) * 180 / kPi);
}

class CtrlKey {
public:
  explicit CtrlKey(bool down) {
    ::GetKeyboardState(m_saved);
    BYTE state[256];
    ::GetKeyboardState(state);
    state[0x11] = down ? 0x80 : 0;
    ::SetKeyboardState(state);
  }
  ~CtrlKey() { ::SetKeyboardState(m_saved); }

private:
  BYTE m_saved[256];
};

}  // namespace

TEST(PKRulerObjectGeometry, OpenCurveStartsAndEndsOnItsEndPoints) {
  OneRuler r(1, {KxPointD(0, 0), KxPointD(100, 200), KxPointD(300, 0)}, 0);
  KxPointD span[3];
  r.object->GetSpan(span, 0);
  EXPECT_EQ(EvaluateQuadraticBSpline(span, 0), KxPointD(0, 0));
  EXPECT_EQ(EvaluateQuadraticBSpline(span, 1), KxPointD(300, 0));

  // Five points: the middle span is untouched, the end spans reach the ends.
  OneRuler five(1, {KxPointD(0, 0), KxPointD(10, 40), KxPointD(50, 40), KxPointD(90, 0), KxPointD(100, 100)}, 0);
  five.object->GetSpan(span, 1);
  EXPECT_EQ(span[0], KxPointD(10, 40));
  EXPECT_EQ(span[2], KxPointD(90, 0));
  five.object->GetSpan(span, 0);
  EXPECT_EQ(EvaluateQuadraticBSpline(span, 0), KxPointD(0, 0));
  five.object->GetSpan(span, 2);
  EXPECT_EQ(EvaluateQuadraticBSpline(span, 1), KxPointD(100, 100));
}

TEST(PKRulerObjectGeometry, ClosedCurveSpansJoinTheMidpointsOfItsSides) {
  const std::vector<KxPointD> p = {KxPointD(0, 0), KxPointD(100, 0), KxPointD(100, 60), KxPointD(0, 60)};
  OneRuler r(1, p, 1);
  for (int s = 0; s < 4; ++s) {
    KxPointD span[3];
    r.object->GetSpan(span, s);
    const KxPointD a = p[s], b = p[(s + 1) % 4], c = p[(s + 2) % 4];
    EXPECT_EQ(EvaluateQuadraticBSpline(span, 0), KxPointD((a.x + b.x) / 2, (a.y + b.y) / 2)) << s;
    EXPECT_EQ(EvaluateQuadraticBSpline(span, 1), KxPointD((b.x + c.x) / 2, (b.y + c.y) / 2)) << s;
  }
}

TEST(PKRulerObjectGeometry, AxisIndexIsTheFirstLongestDiameter) {
  struct Case {
    std::vector<KxPointD> points;
    int axis;
  } cases[] = {
      {EllipsePoints(0, 0, 100, 50, 0), 0},
      {EllipsePoints(0, 0, 50, 100, 0), 2},                 // the major axis runs from vertex 2
      {{KxPointD(0, 0), KxPointD(0, 0), KxPointD(0, 0), KxPointD(0, 0)}, 0},  // all diameters 0
      {{KxPointD(0, 0), KxPointD(1, 0), KxPointD(0, 1), KxPointD(1, 1), KxPointD(2, 2), KxPointD(3, 3)}, -1},
      {{KxPointD(0, 0), KxPointD(10, 0), KxPointD(10, 10), KxPointD(0, 10)}, 0},  // equal diagonals: the first
  };
  for (const Case& c : cases) {
    OneRuler r(1, c.points, 1);
    r.object->SetEllipseMode(1);
    EXPECT_EQ(r.object->GetAxisIndex(), c.axis) << c.points.size();
    EXPECT_EQ(r.object->IsEllipse(), c.axis != -1);
    r.object->SetEllipseMode(0);
    EXPECT_EQ(r.object->GetAxisIndex(), -1);
  }
}

TEST(PKRulerObjectGeometry, EllipseTurnsTheShortWayAboutItsCentre) {
  struct Case {
    double from, to, after;
  } cases[] = {{170, 0, 180}, {30, 0, 0}, {100, 0, 180}, {-60, 90, 270}, {10, 45, 45}};
  for (const Case& c : cases) {
    OneRuler r(1, EllipsePoints(500, 300, 100, 40, c.from), 1);
    r.object->SetEllipseMode(1);
    const KxPointD before = r.object->GetVertex(1);
    r.object->RotateEllipseTo(c.to);
    EXPECT_NEAR(AxisAngle(r.object), c.after, 1e-9) << c.from << " -> " << c.to;
    // Turned about the centre: every point keeps its distance from it.
    const KxPointD after = r.object->GetVertex(1);
    EXPECT_NEAR(std::hypot(after.x - 500, after.y - 300), std::hypot(before.x - 500, before.y - 300), 1e-9);
  }
}

TEST(PKRulerObjectGeometry, PlacedEllipseTurnsAndMovesItsCentre) {
  OneRuler r(1, EllipsePoints(500, 300, 100, 40, 20), 1);
  r.object->SetEllipseMode(1);
  r.object->PlaceEllipse(90, KxPointD(1000, 2000));
  EXPECT_NEAR(AxisAngle(r.object), 90, 1e-9);
  const KxPointD a = r.object->GetVertex(0), b = r.object->GetVertex(4);
  EXPECT_NEAR((a.x + b.x) / 2, 1000, 1e-9);
  EXPECT_NEAR((a.y + b.y) / 2, 2000, 1e-9);
  // The bounds follow the moved points.
  EXPECT_GT(r.object->GetBounds().top, 1800);
}

TEST(PKRulerObjectGeometry, StraighteningLevelsSelectedSegmentsOrTurnsASelectedEllipse) {
  // Segments 0 and 1 in a run, then the closing segment 3 -> 0.
  OneRuler r(0, {KxPointD(0, 0), KxPointD(10, 10), KxPointD(20, 30), KxPointD(30, 50)}, 1);
  EXPECT_EQ(r.object->MakeHorizontal(), 0);
  r.set.SelectSegment(r.object, 0, 1);
  r.set.SelectSegment(r.object, 1, 1);
  EXPECT_EQ(r.object->MakeHorizontal(), 1);
  EXPECT_EQ(r.object->GetVertex(0), KxPointD(0, 5));
  EXPECT_EQ(r.object->GetVertex(1), KxPointD(10, 17.5));  // (5 + 30) / 2: the run goes on from the first result
  EXPECT_EQ(r.object->GetVertex(2), KxPointD(20, 17.5));
  EXPECT_EQ(r.object->GetVertex(3), KxPointD(30, 50));
  r.set.SelectSegment(r.object, 0, 0);
  r.set.SelectSegment(r.object, 1, 0);
  r.set.SelectSegment(r.object, 3, 1);
  EXPECT_EQ(r.object->MakeVertical(), 1);
  EXPECT_EQ(r.object->GetVertex(3), KxPointD(15, 50));
  EXPECT_EQ(r.object->GetVertex(0), KxPointD(15, 5));

  OneRuler ellipse(1, EllipsePoints(0, 0, 100, 40, 30), 1);
  ellipse.object->SetEllipseMode(1);
  EXPECT_EQ(ellipse.object->MakeVertical(), 0);  // not selected, no segment selected
  ellipse.set.SelectObject(ellipse.object, 1);
  EXPECT_EQ(ellipse.object->MakeVertical(), 1);
  EXPECT_NEAR(AxisAngle(ellipse.object), 90, 1e-9);
  EXPECT_EQ(ellipse.object->MakeHorizontal(), 1);
  EXPECT_NEAR(AxisAngle(ellipse.object), 0, 1e-9);
}

TEST(PKRulerObjectGeometry, MovingOneSideKeepsTheDirectionsOfTheSidesBesideIt) {
  // A four-sided ruler with its top side (vertices 0 and 1, segment 0) selected,
  // dragged down by 20.
  const std::vector<KxPointD> quad = {KxPointD(0, 0), KxPointD(100, 0), KxPointD(120, 100), KxPointD(-20, 100)};
  struct Case {
    int keepEdges;
    bool ctrl;
    KxPointD p0, p1;
  } cases[] = {
      // Kept: vertex 1 slides along side 1 (slope 5) and vertex 0 along side 3.
      {1, false, KxPointD(-4, 20), KxPointD(104, 20)},
      // Ctrl held or keeping off: the selected vertices just move and the sides turn.
      {1, true, KxPointD(0, 20), KxPointD(100, 20)},
      {0, false, KxPointD(0, 20), KxPointD(100, 20)},
  };
  for (const Case& c : cases) {
    CtrlKey ctrl(c.ctrl);
    OneRuler r(0, quad, 1);
    r.set.SelectVertex(r.object, 0, 1);
    r.set.SelectVertex(r.object, 1, 1);
    r.set.SelectSegment(r.object, 0, 1);
    PKRulerMove move;
    move.dx = 0, move.dy = 20, move.whole = 0, move.keepEdges = c.keepEdges;
    r.object->Move(move);
    EXPECT_NEAR(r.object->GetVertex(0).x, c.p0.x, 1e-6) << c.keepEdges << c.ctrl;
    EXPECT_NEAR(r.object->GetVertex(0).y, c.p0.y, 1e-6);
    EXPECT_NEAR(r.object->GetVertex(1).x, c.p1.x, 1e-6);
    EXPECT_NEAR(r.object->GetVertex(1).y, c.p1.y, 1e-6);
    EXPECT_EQ(r.object->GetVertex(2), quad[2]);  // the far vertices stay
    EXPECT_EQ(r.object->GetVertex(3), quad[3]);
  }
}

TEST(PKRulerObjectGeometry, MovingTheWholeSetMovesOnlySelectedObjects) {
  OneRuler r(0, {KxPointD(0, 0), KxPointD(100, 0)}, 0);
  PKRulerObject* other = CreateRulerObject(1);
  other->AddVertex(KxPointD(5, 5));
  other->AddVertex(KxPointD(50, 5));
  other->AddVertex(KxPointD(50, 50));
  r.set.AddObject(other);
  r.set.SelectObject(other, 1);
  r.set.SelectVertex(r.object, 0, 1);  // a selected vertex of an unselected object stays too
  PKRulerMove move;
  move.dx = 7, move.dy = -3, move.whole = 1;
  r.object->Move(move);
  other->Move(move);
  EXPECT_EQ(r.object->GetVertex(0), KxPointD(0, 0));
  EXPECT_EQ(r.object->GetVertex(1), KxPointD(100, 0));
  EXPECT_EQ(other->GetVertex(0), KxPointD(12, 2));
  EXPECT_EQ(other->GetVertex(2), KxPointD(57, 47));
}
