// The float and double geometry share one set of behaviours; only the
// tolerances and start values differ.
#include <gtest/gtest.h>

#include "KxRectD.h"
#include "KxRectF.h"

#include <ostream>

// The printers stay outside the unnamed namespace below because gtest finds PrintTo by
// argument-dependent lookup, which would not look in there.
void PrintTo(const KxRectD& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const KxRectF& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const KxPointD& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const KxPointF& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const KxSizeD& s, std::ostream* os) { *os << "(" << s.cx << ", " << s.cy << ")"; }
void PrintTo(const KxSizeF& s, std::ostream* os) { *os << "(" << s.cx << ", " << s.cy << ")"; }

namespace {

// A typed test receives a single type parameter, so this bundles a matching rectangle, point and
// size into one.
template <class R, class P, class S>
struct Family {
  using Rect = R;
  using Point = P;
  using Size = S;
};
using Double = Family<KxRectD, KxPointD, KxSizeD>;
using Float = Family<KxRectF, KxPointF, KxSizeF>;

template <class T>
class FloatingGeometry : public ::testing::Test {};
using Families = ::testing::Types<Double, Float>;
TYPED_TEST_SUITE(FloatingGeometry, Families);

TYPED_TEST(FloatingGeometry, TouchingRectanglesMeetInAZeroWidthIntersection) {
  using Rect = typename TypeParam::Rect;
  Rect r(1, 1, 2, 2);
  // The left edge is max(0, 10) = 10 and the right edge min(10, 20) = 10; zero width still counts
  // as a meeting. With 10.5 below, left passes right, so the call fails and its target keeps its
  // old value.
  EXPECT_TRUE(r.IntersectRect(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  EXPECT_EQ(r, Rect(10, 0, 10, 10));
  Rect kept(1, 1, 2, 2);
  EXPECT_FALSE(kept.IntersectRect(Rect(0, 0, 10, 10), Rect(10.5, 0, 20, 10)));
  EXPECT_EQ(kept, Rect(1, 1, 2, 2));
  EXPECT_TRUE((Rect(0, 0, 1, 1) & Rect(3, 3, 4, 4)).IsRectNull());
}

TYPED_TEST(FloatingGeometry, UnionAndUnionPoint) {
  using Rect = typename TypeParam::Rect;
  Rect r;
  EXPECT_TRUE(r.UnionRect(Rect(), Rect(2, 2, 4, 4)));
  EXPECT_EQ(r, Rect(2, 2, 4, 4));
  // Both operands are empty, so there is nothing to unite and r still holds the result of the
  // previous union.
  EXPECT_FALSE(r.UnionRect(Rect(), Rect(1, 1, 1, 1)));
  EXPECT_EQ(r, Rect(2, 2, 4, 4));
  EXPECT_EQ(Rect(0, 0, 1, 1) | Rect(2.5, -1, 3, 0.5), Rect(0, -1, 3, 1));
  Rect u;
  u.UnionPoint(5, 5);
  // The empty start is not ignored here: its corner (0, 0) stays in the box, and the far edges
  // become 5 + 1 = 6.
  EXPECT_EQ(u, Rect(0, 0, 6, 6));
}

TYPED_TEST(FloatingGeometry, Pt2RectAndPolygonBox) {
  using Rect = typename TypeParam::Rect;
  using Point = typename TypeParam::Point;
  Rect r;
  // The x values differ by less than the tolerance, so they count as equal and the rectangle gets
  // a width of 1 instead of almost none.
  r.Pt2Rect(Point(5, 5), Point(5.00000000001, 9));
  EXPECT_EQ(r, Rect(5, 5, 6, 9));
  r.Pt2Rect(Point(8, 2), Point(3, 7));
  EXPECT_EQ(r, Rect(3, 2, 8, 7));

  const Point pts[] = {Point(-5, -5), Point(-1, -2.5)};
  r.PolygonBox(pts, 2);
  // Right and bottom grow from 0, so points that are all negative cannot pull them below it. With
  // a count of 0 the start values themselves come back.
  EXPECT_EQ(r, Rect(-5, -5, 0, 0));
  r.PolygonBox(pts, 0);
  EXPECT_EQ(r.left, Rect::kPolygonBoxStart);
  EXPECT_EQ(r.right, 0);
}

TYPED_TEST(FloatingGeometry, ArithmeticDividesByTheReciprocal) {
  using Rect = typename TypeParam::Rect;
  using Point = typename TypeParam::Point;
  using Size = typename TypeParam::Size;
  EXPECT_EQ(Point(7, -7) / 2, Point(3.5, -3.5));
  EXPECT_EQ(Point(7, -7) * 0.5f, Point(3.5, -3.5));
  // A zero divisor leaves the point as it was.
  EXPECT_EQ(Point(7, -7) / 0, Point(7, -7));
  EXPECT_EQ(Rect(1, 2, 3, 5) / 2, Rect(0.5, 1, 1.5, 2.5));
  EXPECT_EQ(Rect(1, 2, 3, 5) * 2, Rect(2, 4, 6, 10));
  EXPECT_EQ(Rect(1, 2, 3, 5).CenterPoint(), Point(2, 3.5));
  EXPECT_EQ(Rect(1, 2, 3, 5) - Size(1, 1), Rect(0, 1, 2, 4));
  // Size minus rectangle does not negate the edges: it shifts the rectangle by minus the size, so
  // top is 2 - 1 = 1 and not 1 - 2 = -1.
  EXPECT_EQ(Size(1, 1) - Rect(1, 2, 3, 5), Rect(0, 1, 2, 4));
  EXPECT_EQ(Point(1, 1) + Rect(1, 2, 3, 5), Rect(2, 3, 4, 6));
}

// Not a typed test, since the limits differ: for points, float accepts a gap of 0.00005 and
// rejects 0.0002, while double accepts 0.000000005 and rejects 0.0000001.
TEST(FloatingGeometry, EqualityTolerances) {
  EXPECT_EQ(KxPointF(1.0f, 2.0f), KxPointF(1.00005f, 2.0f));
  EXPECT_NE(KxPointF(1.0f, 2.0f), KxPointF(1.0002f, 2.0f));
  EXPECT_NE(KxPointD(1.0, 2.0), KxPointD(1.0000001, 2.0));
  EXPECT_EQ(KxPointD(1.0, 2.0), KxPointD(1.000000005, 2.0));
  EXPECT_EQ(KxSizeF(3, 4), KxSizeF(3.00009f, 4));
  EXPECT_NE(KxRectD(0, 0, 1, 1), KxRectD(0, 0, 1, 1.00000002));
}

}  // namespace
