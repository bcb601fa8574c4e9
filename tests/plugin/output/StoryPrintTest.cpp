// Story printing's choices: what a page number prints of its entry, and the
// time estimate between pages.
#include <gtest/gtest.h>

#include "PKPrintOps.h"

using namespace PKTOOL;

namespace {

TEST(StoryPrint, PageNumbersPrintOneOrBothSidesOfTheirSpread) {
  struct Case {
    int single, side, binding, number, last, pages;
  } cases[] = {
      {1, 1, 1, 3, 9, 0},  // a single page prints whole
      {0, 1, 1, 3, 9, 2},  // right-bound: the right side opens the spread, both sides print
      {0, 1, 1, 3, 3, 1},  // ... unless the range ends there
      {0, 0, 1, 4, 9, 0},  // its left side alone
      {0, 0, 0, 3, 4, 2},  // left-bound: 3 on side 0 opens the spread with 4
      {0, 0, 0, 3, 3, 0},  // the range 3 to 3 prints only side 0
      {0, 1, 0, 4, 9, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoryPagesToPrint(c.single, c.side, c.binding, c.number, c.last), c.pages)
        << c.single << c.side << c.binding << c.number << c.last;
}

TEST(StoryPrint, TimeLeftCountsThePauseAndIsAtLeastAMinute) {
  struct Case {
    uint32_t elapsed;
    int first, i, last, sleep, minutes;
  } cases[] = {
      {1000, 1, 1, 5, 3, 1},         // (3 s + 1 s) x 4 pages = 16 s: at least 1
      {120000, 1, 2, 12, 0, 10},     // a minute a page, ten to go
      {60000, 1, 1, 3, 30, 3},       // (30 s + 60 s) x 2 = 3 minutes
      {5000, 1, 5, 5, 0, 1},         // none to go still says 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoryMinutesLeft(c.elapsed, c.first, c.i, c.last, c.sleep), c.minutes) << c.elapsed << " " << c.i;
}

}  // namespace
