// Taper profiles of brush strokes: the pieces a taper splits, the sine
// profiles in and out, when pieces are settled, and tapers over no length.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PKStrokePieceList.h"

using namespace PKTOOL;

namespace {

// n pieces of 10 page pixels along x, value 1, numbered 0 (the stroke's start) on.
PKStrokePieceList Pieces(int n, int firstNumber = 0) {
  PKStrokePieceList list;
  for (int i = 0; i < n; ++i) {
    StrokePiece p;
    p.start = KxPoint(10 * i, 0);
    p.end = KxPoint(10 * i + 10, 0);
    p.startValue = p.endValue = 1.0f;
    p.startLength = 10.0f * i;
    p.endLength = 10.0f * i + 10;
    p.number = firstNumber + i;
    list.Append(p);
  }
  return list;
}

double Sin(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

TEST(StrokeTaper, InTaperIsASineQuarterWaveAndSplitsThePieceAtItsEnd) {
  PKStrokePieceList list = Pieces(5);
  ASSERT_EQ(list.ApplyInTaper(0, 25), 2);
  ASSERT_EQ(list.Count(), 6);
  EXPECT_FLOAT_EQ(list[0].startValue, 0.0f);
  EXPECT_NEAR(list[0].endValue, Sin(90.0 * 10 / 25), 1e-6);
  EXPECT_NEAR(list[1].endValue, Sin(90.0 * 20 / 25), 1e-6);
  EXPECT_FLOAT_EQ(list[2].endValue, 1.0f);
  EXPECT_EQ(list[2].end, KxPoint(25, 0));
  EXPECT_FLOAT_EQ(list[2].endLength, 25.0f);
  // The rest of the split piece keeps its number and values.
  EXPECT_EQ(list[3].start, KxPoint(25, 0));
  EXPECT_FLOAT_EQ(list[3].startLength, 25.0f);
  EXPECT_EQ(list[3].number, 2);
  EXPECT_FLOAT_EQ(list[3].startValue, 1.0f);
  // Settled already: pieces starting at the taper's end are left alone.
  list.RemoveThrough(2);
  EXPECT_EQ(list.ApplyInTaper(0, 25), -1);
  EXPECT_FLOAT_EQ(list[0].startValue, 1.0f);
}

TEST(StrokeTaper, ShortStrokeWithBothTapersRisesOverItsShareAndFalls) {
  // 30 pixels long with tapers of 20 in and 40 out: it rises over the first
  // 20 / 60 of its length and falls to 0 over the rest.
  PKStrokePieceList list = Pieces(3);
  ASSERT_EQ(list.Settle(2, 20, 40, 30), list.Count() - 1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_FLOAT_EQ(list[0].startValue, 0.0f);
  EXPECT_FLOAT_EQ(list[0].endValue, 1.0f);
  EXPECT_FLOAT_EQ(list[1].startValue, 1.0f);
  EXPECT_NEAR(list[1].endValue, Sin(45), 1e-6);
  EXPECT_NEAR(list[2].endValue, 0.0, 1e-6);
}

TEST(StrokeTaper, OutTaperLongerThanTheStrokeTapersFromItsStart) {
  PKStrokePieceList list = Pieces(3);
  list[0].startValue = 0.8f;
  list.Settle(2, 0, 50, 30);
  EXPECT_FLOAT_EQ(list[0].startValue, 0.8f);
  EXPECT_NEAR(list[0].endValue, 0.8 * Sin(60), 1e-6);
  EXPECT_NEAR(list[2].endValue, 0.0, 1e-6);
  // A longer stroke keeps full size until the zone, splitting the piece there.
  PKStrokePieceList longer = Pieces(4);
  longer.Settle(2, 0, 15, 40);
  ASSERT_EQ(longer.Count(), 5);
  EXPECT_FLOAT_EQ(longer[1].endValue, 1.0f);
  EXPECT_FLOAT_EQ(longer[2].endLength, 25.0f);
  EXPECT_FLOAT_EQ(longer[3].startValue, 1.0f);
  EXPECT_NEAR(longer[3].endValue, Sin(90 - 5 * 90.0 / 15), 1e-6);
  EXPECT_NEAR(longer[4].endValue, 0.0, 1e-6);
}

TEST(StrokeTaper, PiecesSettleOnceTheyLieBeforeTheOutTaperZone) {
  struct Case {
    float in, out, length;
    int expected;
  } cases[] = {
      {0, 20, 15, -1},  // shorter than the tapers: nothing settles yet
      {0, 20, 50, 2},   // pieces ending before 30, and the first reaching into the zone
      {0, 45, 50, -1},  // no piece ends before the zone at 5
      {25, 0, 40, 4},   // in-taper only: everything once longer than the taper
  };
  for (const Case& c : cases) {
    PKStrokePieceList list = Pieces(static_cast<int>(c.length / 10));
    EXPECT_EQ(list.Settle(0, c.in, c.out, c.length), c.expected) << c.in << " " << c.out << " " << c.length;
  }
  // The in-taper is applied on the way: the first piece starts from 0.
  PKStrokePieceList list = Pieces(4);
  list.Settle(0, 25, 0, 40);
  EXPECT_FLOAT_EQ(list[0].startValue, 0.0f);
  // A stroke whose start was settled before is not tapered in again.
  PKStrokePieceList later = Pieces(4, 7);
  later.Settle(0, 25, 0, 40);
  EXPECT_FLOAT_EQ(later[0].startValue, 1.0f);
}

TEST(StrokeTaper, TapersOverNoLengthLeaveFiniteValues) {
  // A click: one piece of no length, ended with either or both tapers set.
  for (auto [in, out] : {std::pair{10.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, 10.0f}}) {
    PKStrokePieceList list;
    StrokePiece dot;
    dot.startValue = dot.endValue = 0.7f;
    list.Append(dot);
    EXPECT_EQ(list.Settle(2, in, out, 0), 0);
    EXPECT_TRUE(std::isfinite(list[0].startValue) && std::isfinite(list[0].endValue)) << in << " " << out;
    EXPECT_FLOAT_EQ(list[0].endValue, 0.7f);
  }
  PKStrokePieceList list = Pieces(2);
  EXPECT_EQ(list.ApplyInTaper(0, 0), -1);
  EXPECT_EQ(list.ApplyOutTaper(0, 20), -1);  // starts at the very end: nothing to fall over
  EXPECT_FLOAT_EQ(list[1].endValue, 1.0f);
}

}  // namespace
