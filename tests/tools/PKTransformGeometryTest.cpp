#include <gtest/gtest.h>

#include "PKTransformGeometry.h"

namespace {

using PKTOOL::PKEdgeLine;
using G = PKTOOL::PKTransformGeometry;

// A frame in the order top-left, bottom-left, bottom-right, top-right.
struct XfQuad {
  KxPoint c[4];
};

XfQuad XfRect(int l, int t, int r, int b) { return {{KxPoint(l, t), KxPoint(l, b), KxPoint(r, b), KxPoint(r, t)}}; }

XfQuad XfScale(const XfQuad& q, int handle, int proportional, int x, int y) {
  PKEdgeLine lines[4];
  G::BuildEdgeLines(q.c, lines);
  XfQuad out;
  G::ComputeScaleCorners(handle, proportional, x, y, lines, q.c, out.c);
  return out;
}

void XfExpect(const XfQuad& q, std::initializer_list<KxPoint> want) {
  int i = 0;
  for (const KxPoint& p : want) {
    EXPECT_EQ(q.c[i].x, p.x) << "corner " << i;
    EXPECT_EQ(q.c[i].y, p.y) << "corner " << i;
    ++i;
  }
}

TEST(TransformGeometry, ScaleCornerOfRectangleKeepsOppositeCornerAndAxes) {
  // Bottom-right dragged right and down: top-left stays, bottom-left moves
  // only down, top-right only right.
  XfExpect(XfScale(XfRect(100, 100, 300, 200), G::kCorner2, 0, 350, 260),
           {KxPoint(100, 100), KxPoint(100, 260), KxPoint(350, 260), KxPoint(350, 100)});
  // Top-left dragged: bottom-right stays.
  XfExpect(XfScale(XfRect(100, 100, 300, 200), G::kCorner0, 0, 80, 50),
           {KxPoint(80, 50), KxPoint(80, 200), KxPoint(300, 200), KxPoint(300, 50)});
}

TEST(TransformGeometry, ScaleEdgeOfShearedFrameSlidesEndsAlongTheirEdges) {
  // Left edge vertical, right edge sheared (x grows by 1 per 2 down).
  const XfQuad q = {{KxPoint(0, 0), KxPoint(0, 100), KxPoint(250, 100), KxPoint(200, 0)}};
  const XfQuad out = XfScale(q, G::kEdgeBottom, 0, 120, 140);
  XfExpect(out, {KxPoint(0, 0), KxPoint(0, 140), KxPoint(270, 140), KxPoint(200, 0)});
  // The right edge of a non-sheared rectangle dragged: only its x changes.
  XfExpect(XfScale(XfRect(0, 0, 100, 50), G::kEdgeRight, 0, 160, 10),
           {KxPoint(0, 0), KxPoint(0, 50), KxPoint(160, 50), KxPoint(160, 0)});
}

TEST(TransformGeometry, ProportionalScaleKeepsShapeAndFlipsPastFixedCorner) {
  const XfQuad q = XfRect(0, 0, 200, 100);
  // The larger ratio wins: x ratio 1.5 beats y ratio 1.1.
  XfExpect(XfScale(q, G::kCorner2, 1, 300, 110),
           {KxPoint(0, 0), KxPoint(0, 150), KxPoint(300, 150), KxPoint(300, 0)});
  // Pulled past the fixed top-left corner: the frame turns over at half size.
  XfExpect(XfScale(q, G::kCorner2, 1, -100, -20),
           {KxPoint(0, 0), KxPoint(0, -50), KxPoint(-100, -50), KxPoint(-100, 0)});
}

TEST(TransformGeometry, ParallelLinesLeaveTheCornerWhereItWas) {
  KxPoint out(7, 9);
  EXPECT_EQ(G::IntersectLines(0.5, 1.0, 0.5 + 1e-9, 3.0, &out), 0);
  EXPECT_EQ(out.x, 7);
  EXPECT_EQ(out.y, 9);
  // Crossing rounds half away from zero: y = x and y = -x + 5 meet at 2.5.
  EXPECT_EQ(G::IntersectLines(1.0, 0.0, -1.0, 5.0, &out), 1);
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 3);
}

TEST(TransformGeometry, SkewSlidesCornerAlongNearerEdgeAndPerspectiveMirrorsIt) {
  const XfQuad q = XfRect(0, 0, 200, 100);
  KxPoint eight[8], out[4];
  G::EightPoints(q.c, eight);
  EXPECT_EQ(eight[4], KxPoint(0, 50));
  EXPECT_EQ(eight[7], KxPoint(100, 0));
  // The pointer lies nearer the top edge's line: the top-left corner slides along it.
  G::SkewCorners(G::kCorner0, KxPoint(40, -5), eight, out);
  XfExpect({{out[0], out[1], out[2], out[3]}}, {KxPoint(40, 0), KxPoint(0, 100), KxPoint(200, 100), KxPoint(200, 0)});
  // Nearer the left edge's line: along the left edge.
  G::SkewCorners(G::kCorner0, KxPoint(-3, 30), eight, out);
  EXPECT_EQ(out[0], KxPoint(0, 30));
  // Perspective moves the edge's far end the other way.
  G::PerspectiveCorners(G::kCorner0, KxPoint(40, -5), eight, out);
  XfExpect({{out[0], out[1], out[2], out[3]}},
           {KxPoint(40, 0), KxPoint(0, 100), KxPoint(200, 100), KxPoint(160, 0)});
  // An edge slides along itself by the pointer's offset from its midpoint.
  G::SkewCorners(G::kEdgeTop, KxPoint(130, -40), eight, out);
  XfExpect({{out[0], out[1], out[2], out[3]}}, {KxPoint(30, 0), KxPoint(0, 100), KxPoint(200, 100), KxPoint(230, 0)});
}

TEST(TransformGeometry, HandlesSnapAndCursors) {
  const XfQuad q = XfRect(10, 20, 31, 61);
  EXPECT_EQ(G::HandlePoint(q.c, G::kCentre), KxPoint(20, 40));
  EXPECT_EQ(G::HandlePoint(q.c, G::kCorner2), KxPoint(31, 61));
  EXPECT_EQ(G::HandlePoint(q.c, G::kInside), KxPoint(0, 0));
  const int opposite[][2] = {{3, 5}, {4, 6}, {7, 9}, {8, 10}, {1, 0}, {2, 0}};
  for (auto& pair : opposite) {
    EXPECT_EQ(G::OppositeHandle(pair[0]), pair[1]);
    if (pair[1]) {
      EXPECT_EQ(G::OppositeHandle(pair[1]), pair[0]);
    }
  }
  const double deg = 0.017453292519943295;
  const struct {
    double in, out;
  } snaps[] = {{100, 90}, {-50, -45}, {44.4, 0}, {89.6, 90}, {359, 315}};
  for (auto& s : snaps) EXPECT_NEAR(G::SnapTo45(s.in * deg), s.out * deg, 1e-12) << s.in;
  const struct {
    double degrees;
    int id;
  } cursors[] = {{0, 152}, {22.4, 152}, {22.6, 153}, {67, 153}, {90, 154}, {135, 147}, {180, 148},
                 {225, 149}, {270, 150}, {315, 151}, {337.4, 151}, {338, 152}};
  for (auto& c : cursors) EXPECT_EQ(G::RotationCursorId(c.degrees * deg), c.id) << c.degrees;
}

}  // namespace
