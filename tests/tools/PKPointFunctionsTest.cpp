/*
 * Checks the integer edge cases of the point and rectangle helpers and of the growable buffer with
 * literal inputs, so no test needs a window or shared fixture. Rectangles are treated as closed
 * extents: one point yields left equal to right, and an axis is empty when its end lies below its
 * start. Each axis is judged separately. Several tests reuse one output variable, so the order of
 * calls within them matters.
 */
#include "PKPointFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>

#include "PKGrowBuffer.h"

using namespace PKTOOL;

namespace {

// RECT has no equality operator, hence this edge-by-edge comparison.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(PKPointFunctions, PointsBoundsReplaceAnEmptyStartPerAxis) {
  const POINT one[] = {{7, -3}};
  RECT out{99, 99, 99, 99};
  RECT got = GetPointsBounds(out, RECT{1, 1, 0, 0}, one, 1);
  EXPECT_TRUE(SameRect(got, RECT{7, -3, 7, -3}));
  // The result is both returned and stored in out; the old 99s must not leak into either.
  EXPECT_TRUE(SameRect(out, got));

  // Empty only in x: y grows from the start; x starts at the first point.
  const POINT pts[] = {{10, 50}, {-5, 2}, {3, 80}};
  got = GetPointsBounds(out, RECT{1, 20, 0, 30}, pts, 3);
  EXPECT_TRUE(SameRect(got, RECT{-5, 2, 10, 80}));

  // A non-empty start only grows.
  got = GetPointsBounds(out, RECT{0, 0, 100, 100}, pts, 3);
  EXPECT_TRUE(SameRect(got, RECT{-5, 0, 100, 100}));

  // No points: the start itself.
  got = GetPointsBounds(out, RECT{1, 2, 3, 4}, nullptr, 0);
  EXPECT_TRUE(SameRect(got, RECT{1, 2, 3, 4}));
}

// The limit lies between 46340, whose square plus 1 is 2147395601 and still fits an int, and
// 46341, whose square is 2147488281. The INT_MIN to INT_MAX case sums to about 2^65, which would
// overflow even 64-bit integers.
TEST(PKPointFunctions, SquaredDistanceIsClampedToInt) {
  struct Case {
    POINT a, b;
    int expected;
  } cases[] = {
      {{0, 0}, {3, 4}, 25},
      {{0, 0}, {-50000, 0}, INT_MAX},
      {{0, 0}, {0x7ffe, 0x7ffe}, 2 * 0x7ffe * 0x7ffe},
      {{0, 0}, {32768, 0}, 32768 * 32768},
      {{0, 0}, {46340, 1}, 46340 * 46340 + 1},
      {{0, 0}, {46341, 0}, INT_MAX},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, INT_MAX},
      {{-10, 5}, {-10, 5}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SquaredDistanceClamped(c.a, c.b), c.expected) << c.b.x << "," << c.b.y;
    EXPECT_EQ(SquaredDistanceClamped(c.b, c.a), c.expected);
  }
}

TEST(PKPointFunctions, QuadBezierPointEndsAndTruncation) {
  const POINT curve[3] = {{10, -20}, {110, 300}, {-41, 7}};
  POINT p{};
  QuadBezierPoint(curve, 0.0, p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, -20);
  QuadBezierPoint(curve, 1.0, p);
  EXPECT_EQ(p.x, -41);
  EXPECT_EQ(p.y, 7);
  // t = 0.5: x = 0.25*-41 + 0.5*110 + 0.25*10 = 47.25 -> 47;
  // y = 0.25*7 + 0.5*300 + 0.25*-20 = 146.75 -> 146 (toward zero).
  QuadBezierPoint(curve, 0.5, p);
  EXPECT_EQ(p.x, 47);
  EXPECT_EQ(p.y, 146);
  // Negative results truncate toward zero as well: -2.5 -> -2.
  const POINT neg[3] = {{0, 0}, {-5, -5}, {0, 0}};
  QuadBezierPoint(neg, 0.5, p);
  EXPECT_EQ(p.x, -2);
  EXPECT_EQ(p.y, -2);
}

TEST(PKPointFunctions, UnionRectsTakesOnlyTheValidExtentsOfA) {
  RECT out{1, 2, 3, 4};
  // An empty b leaves out untouched, so the values set above must survive both calls.
  UnionRects(out, RECT{0, 0, 100, 100}, RECT{5, 5, 4, 10});  // b empty in x
  EXPECT_TRUE(SameRect(out, RECT{1, 2, 3, 4}));
  UnionRects(out, RECT{0, 0, 100, 100}, RECT{5, 5, 10, 4});  // b empty in y
  EXPECT_TRUE(SameRect(out, RECT{1, 2, 3, 4}));

  UnionRects(out, RECT{-10, -10, 0, 0}, RECT{5, 5, 10, 10});
  EXPECT_TRUE(SameRect(out, RECT{-10, -10, 10, 10}));
  // a empty in y: only its horizontal extent widens b.
  UnionRects(out, RECT{-10, 50, 20, -50}, RECT{5, 5, 10, 10});
  EXPECT_TRUE(SameRect(out, RECT{-10, 5, 20, 10}));
  // a empty in x.
  UnionRects(out, RECT{50, -3, -50, 30}, RECT{5, 5, 10, 10});
  EXPECT_TRUE(SameRect(out, RECT{5, -3, 10, 30}));
}

TEST(PKPointFunctions, PointDistance) {
  EXPECT_DOUBLE_EQ(PointDistance(POINT{1, 1}, POINT{4, 5}), 5.0);
  // The difference, 2^32 - 1, does not fit an int, so the subtraction must be done in a wider
  // type.
  EXPECT_DOUBLE_EQ(PointDistance(POINT{INT_MIN, 0}, POINT{INT_MAX, 0}), 4294967295.0);
}

TEST(PKPointFunctions, BuffersGrowInWholeStepsOf256) {
  EXPECT_EQ(GrowBy256(0, 0), 256);
  EXPECT_EQ(GrowBy256(0, 256), 256);
  EXPECT_EQ(GrowBy256(0, 257), 512);
  EXPECT_EQ(GrowBy256(256, 100), 256);
  EXPECT_EQ(GrowBy256(512, 1000), 1024);
  // Rounding INT_MAX up to a multiple of 256 gives 2^31, one more than an int holds.
  EXPECT_THROW(GrowBy256(256, INT_MAX), std::bad_alloc);

  PKGrowBuffer<POINT> buffer;
  buffer.count = 7;  // a stale count is cleared by the first allocation
  buffer.Reserve(3);
  EXPECT_EQ(buffer.GetCapacity(), 256);
  EXPECT_EQ(buffer.count, 0);
  buffer[0] = POINT{4, 5};
  buffer.count = 1;
  buffer.Reserve(600);
  // 600 rounds up to 3 * 256; the count and the stored element must survive this growth.
  EXPECT_EQ(buffer.GetCapacity(), 768);
  EXPECT_EQ(buffer.count, 1);
  EXPECT_EQ(buffer[0].x, 4);
  buffer.Reserve(10);  // never shrinks
  EXPECT_EQ(buffer.GetCapacity(), 768);
}
