/*
 * Pins down the integer rectangle, point and size arithmetic with small worked cases. Rectangles
 * are half-open, so right and bottom lie just outside, and many of the expected values follow from
 * that. Several tests carry one rectangle through successive calls, so a step's expected value
 * depends on the steps before it and reordering them changes the results. Calls that fail are also
 * checked for leaving their target untouched.
 */
#include "KxRect.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Readable failure messages (the pointer conversions would print addresses).
void PrintTo(const KxRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const KxPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const KxSize& s, std::ostream* os) { *os << "(" << s.cx << ", " << s.cy << ")"; }

namespace {

// Compares the edges one by one, so these checks do not rely on the rectangle's own equality
// operator and a failure names the edge that is off.
void ExpectRect(const KxRect& r, LONG l, LONG t, LONG rr, LONG b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rr);
  EXPECT_EQ(r.bottom, b);
}

TEST(KxRect, InsideIsHalfOpenAndEmptinessDiffersFromNull) {
  KxRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.PtInRect(KxPoint(0, 0)));
  EXPECT_TRUE(r.PtInRect(KxPoint(9, 9)));
  EXPECT_FALSE(r.PtInRect(KxPoint(10, 10)));
  EXPECT_FALSE(r.PtInRect(KxPoint(9, 10)));
  EXPECT_FALSE(r.PtInRect(KxPoint(-1, 5)));

  // Zero width is enough to be empty, whatever the height; null needs all four edges to be 0.
  KxRect thin(0, 0, 0, 5);
  EXPECT_TRUE(thin.IsRectEmpty());
  EXPECT_FALSE(thin.IsRectNull());
  KxRect zero;
  EXPECT_TRUE(zero.IsRectEmpty());
  EXPECT_TRUE(zero.IsRectNull());
  EXPECT_TRUE(KxRect(5, 5, 1, 9).IsRectEmpty());  // inverted is empty too
}

TEST(KxRect, IntersectionOfTouchingRectanglesFailsAndKeepsTarget) {
  KxRect target(1, 2, 3, 4);
  // The shared edge gives left = right = 10. Unlike the floating-point rectangles, zero width is a
  // failure here, and the target keeps its value, whereas the & operator has no target to keep and
  // returns all zeros.
  EXPECT_FALSE(target.IntersectRect(KxRect(0, 0, 10, 10), KxRect(10, 0, 20, 10)));
  ExpectRect(target, 1, 2, 3, 4);
  ExpectRect(KxRect(0, 0, 10, 10) & KxRect(10, 0, 20, 10), 0, 0, 0, 0);

  EXPECT_TRUE(target.IntersectRect(KxRect(0, 0, 10, 10), KxRect(5, -5, 20, 7)));
  ExpectRect(target, 5, 0, 10, 7);

  KxRect self(0, 0, 10, 10);
  // The target is also an operand here, so its old edges must be read before they are overwritten.
  self &= KxRect(2, 3, 4, 5);
  ExpectRect(self, 2, 3, 4, 5);

  KxRect off;
  // b moved by (-5, -5) is (0, 0, 10, 10); its intersection with a.
  EXPECT_TRUE(off.IntersectWithOffset(KxRect(2, 2, 20, 20), KxRect(5, 5, 15, 15), 5, 5));
  ExpectRect(off, 2, 2, 10, 10);
}

TEST(KxRect, UnionIgnoresEmptyRectangles) {
  KxRect r;
  EXPECT_TRUE(r.UnionRect(KxRect(), KxRect(2, 2, 4, 4)));
  ExpectRect(r, 2, 2, 4, 4);
  // The second rectangle has height but no width, so it is skipped; counting it would have
  // stretched the result to (2, 2, 9, 20).
  EXPECT_TRUE(r.UnionRect(KxRect(2, 2, 4, 4), KxRect(9, 9, 9, 20)));
  ExpectRect(r, 2, 2, 4, 4);

  KxRect kept(7, 7, 8, 8);
  EXPECT_FALSE(kept.UnionRect(KxRect(), KxRect(3, 3, 3, 3)));
  ExpectRect(kept, 7, 7, 8, 8);
  ExpectRect(KxRect() | KxRect(1, 1, 1, 5), 0, 0, 0, 0);

  ExpectRect(KxRect(0, 0, 2, 2) | KxRect(5, -1, 6, 1), 0, -1, 6, 2);
  KxRect p(0, 0, 2, 2);
  KxPoint pt(4, 4);
  // Uniting with a point puts the far edges at 4 + 1 = 5, so that the point itself lies inside the
  // half-open rectangle.
  EXPECT_TRUE(p.UnionRect(&pt));
  ExpectRect(p, 0, 0, 5, 5);
}

TEST(KxRect, UnionPointWidensEvenAnEmptyRectangle) {
  KxRect r;
  r.UnionPoint(5, 5);
  ExpectRect(r, 0, 0, 6, 6);
  // Only left moves, to -2: the point's right edge would be -1, which is less than 6, and its y of
  // 3 is already covered.
  r.UnionPoint(KxPoint(-2, 3));
  ExpectRect(r, -2, 0, 6, 6);
}

TEST(KxRect, Pt2RectNormalisesAndGivesUnitExtentForEqualCoordinates) {
  KxRect r;
  // Equal x values would give an empty rectangle, so right becomes 5 + 1 = 6; the differing y
  // values are used as they are, without the extra 1.
  r.Pt2Rect(KxPoint(5, 5), KxPoint(5, 9));
  ExpectRect(r, 5, 5, 6, 9);
  r.Pt2Rect(KxPoint(8, 2), KxPoint(3, 7));
  ExpectRect(r, 3, 2, 8, 7);
  r.Pt2Rect(KxPoint(1, 9), KxPoint(4, 9));
  ExpectRect(r, 1, 9, 4, 10);
}

TEST(KxRect, PolygonBox) {
  const POINT negative[] = {{-5, -5}, {-1, -2}};
  KxRect r;
  // Right and bottom start at 0 and can only grow, so these negative points leave them there.
  r.PolygonBox(negative, 2);
  ExpectRect(r, -5, -5, 0, 0);

  const POINT tri[] = {{3, 8}, {10, 1}, {6, 4}};
  r.PolygonBox(tri, 3);
  ExpectRect(r, 3, 1, 10, 8);  // right and bottom are the coordinates themselves

  // With no points the start values remain: the largest int for left and top, 0 for right and
  // bottom.
  r.PolygonBox(tri, 0);
  ExpectRect(r, INT_MAX, INT_MAX, 0, 0);
}

// The source is scaled to fill one side of the destination, keeping its proportions, and centred
// on the other. For 3x2 into 10x10 the height is 10 * 2 / 3 = 6 after truncation, and the margin
// (10 - 6) / 2 = 2 gives top 2 and bottom 8. An empty source has no proportions, so the whole
// destination comes back.
TEST(KxRect, CalcDestRectFitsAndCentres) {
  struct Case {
    KxRect source, destination, expected;
  } cases[] = {
      {{0, 0, 100, 50}, {0, 0, 200, 200}, {0, 50, 200, 150}},
      {{0, 0, 50, 100}, {0, 0, 200, 200}, {50, 0, 150, 200}},
      {{0, 0, 3, 2}, {0, 0, 10, 10}, {0, 2, 10, 8}},
      {{5, 5, 15, 25}, {100, 100, 110, 120}, {100, 100, 110, 120}},  // same size: destination
      {{0, 0, 10, 10}, {0, 0, 40, 20}, {10, 0, 30, 20}},              // square into wide
      {{0, 0, 10, 30}, {0, 0, 40, 20}, {17, 0, 23, 20}},              // tall into wide
      {{0, 0, 30, 10}, {10, 10, 30, 50}, {10, 27, 30, 33}},           // wide into tall, offset
      {{0, 0, 0, 10}, {0, 0, 40, 20}, {0, 0, 40, 20}},                // empty source
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KxRect::CalcDestRect(c.source, c.destination), c.expected)
        << c.source.Width() << "x" << c.source.Height();
  }
}

TEST(KxRect, InflateDeflateOffsetAndOperators) {
  KxRect r(10, 20, 30, 40);
  r.InflateRect(1, 2);
  ExpectRect(r, 9, 18, 31, 42);
  r.DeflateRect(1, 2, 3, 4);
  ExpectRect(r, 10, 20, 28, 38);
  KxRect margins(1, 1, 2, 2);
  // A rectangle passed by pointer acts as four margins: + pushes each edge outwards (10 - 1, 20 -
  // 1, 28 + 2, 38 + 2) and - pulls it inwards. A point or size moves the rectangle instead.
  ExpectRect(r + &margins, 9, 19, 30, 40);
  ExpectRect(r - &margins, 11, 21, 26, 36);
  ExpectRect(r + KxPoint(5, -5), 15, 15, 33, 33);
  ExpectRect(r - KxSize(5, 5), 5, 15, 23, 33);
  ExpectRect(KxSize(5, 5) - r, 5, 15, 23, 33);  // a size minus a rectangle moves it by minus
  ExpectRect(KxPoint(1, 2) + r, 11, 22, 29, 40);
  ExpectRect(r * 2, 20, 40, 56, 76);
  // Each edge is truncated toward zero, so -7 / 2 gives -3 and -9 / 2 gives -4.
  ExpectRect(KxRect(-7, 7, 9, -9) / 2, -3, 3, 4, -4);
  ExpectRect(r / 0, 10, 20, 28, 38);

  EXPECT_EQ(r.Size(), KxSize(18, 18));
  EXPECT_EQ(KxRect(-3, -3, 0, 0).CenterPoint(), KxPoint(-1, -1));
  // TopLeft refers to the rectangle's own edges, so the assignment changes left and top while
  // right and bottom stay, and the rectangle grows.
  r.TopLeft() = KxPoint(0, 0);
  ExpectRect(r, 0, 0, 28, 38);
  EXPECT_EQ(r.BottomRight(), KxPoint(28, 38));

  KxRect inverted(5, 9, 1, 2);
  inverted.NormalizeRect();
  ExpectRect(inverted, 1, 2, 5, 9);

  POINT corners[4];
  KxRect(1, 2, 3, 4).SetPoint(corners);
  // The plain POINT corners are wrapped to be comparable. Index 1 is top right and index 3 bottom
  // left.
  EXPECT_EQ(KxPoint(corners[1]), KxPoint(3, 2));
  EXPECT_EQ(KxPoint(corners[3]), KxPoint(1, 4));
}

TEST(KxPoint, ScalingTruncatesTowardZero) {
  KxPoint p(7, -7);
  EXPECT_EQ(p / 2, KxPoint(3, -3));
  EXPECT_EQ(p * 0.5, KxPoint(3, -3));
  EXPECT_EQ(p / 2.0, KxPoint(3, -3));
  EXPECT_EQ(p * 3, KxPoint(21, -21));
  EXPECT_EQ(p / 0, p);
  EXPECT_EQ(p * 1e12, KxPoint(INT_MAX, INT_MIN));  // saturates instead of overflowing
  EXPECT_EQ(-p, KxPoint(-7, 7));
  EXPECT_EQ(p + KxSize(1, 1), KxPoint(8, -6));
  // This is a true difference, 1 - 7 = -6 and 1 + 7 = 8, unlike size minus rectangle, which shifts
  // the rectangle.
  EXPECT_EQ(KxSize(1, 1) - p, KxPoint(-6, 8));
  EXPECT_EQ(KxSize(1, 2) + KxSize(3, 4), KxSize(4, 6));
}

}  // namespace
