// The colour and history palettes' road: a grey registered in the colour
// palette's grey set and picked from its grid becomes the drawing colour (a
// stroke drawn with it is grey where a full-ink one is black), and after
// three more strokes a click on an older step in the history palette takes
// the later strokes away. Pictures in build/e2e/<test>/.
#include "PaletteRoadSteps.h"

namespace {

using namespace pkroad;

class ColorHistoryRoad : public PkPaletteRoadTest {
protected:
  KxRect pageRect;  // the page in the main window
};

TEST_F(ColorHistoryRoad, APickedGreyDrawsAndAHistoryClickTakesLaterStrokesAway) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 2400, 2400));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &pageRect));
  const Window color = driver->WaitShown("UTILITY", kColorTitle, pktest::kWaitMs);
  const Window history = driver->WaitShown("UTILITY", kHistoryTitle, pktest::kWaitMs);
  ASSERT_NE(color, 0u) << "the colour palette is not shown";
  ASSERT_NE(history, 0u) << "the history palette is not shown";
  // Placed at the start, the palettes that came with the page window too.
  ExpectNothingCovered();
  Shot(1, "page-and-palettes");
  // The history's current row before any stroke; each stroke's row comes
  // below it once the stroke's undo step is closed (it stays open a moment
  // for strokes that follow quickly), so the road waits for that row.
  KxRect baseRow;
  ASSERT_TRUE(driver->WaitFor([&] { return BoxOf(driver->Grab(history), kHistoryCurrentRow, &baseRow); }, 20000))
      << "the history palette shows no current row";
  auto strokeRowShown = [&](int strokes) {
    return driver->WaitFor(
        [&] {
          KxRect now;
          return BoxOf(driver->Grab(history), kHistoryCurrentRow, &now) &&
                 now.top == baseRow.top + strokes * kHistoryRowPitch;
        },
        20000);
  };

  const int cx = pageRect.left + 10, cy = pageRect.top + 20;
  const PkShot blank = driver->Settled(main);
  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(cx) + " " + std::to_string(cy));
  driver->Keys("p");
  // Full ink first: black.
  Stroke("pressure.txt", cx, cy);
  EXPECT_TRUE(strokeRowShown(1)) << "the first stroke has no row of its own in the history";
  const PkShot full = Shot(2, "full-ink-stroke");
  const int fullDark = DarkestNew(full, blank, pageRect);
  EXPECT_LT(fullDark, 0x30) << "the full-ink stroke is not black";

  // 40 % registered in the grey set and picked: the drawing colour is 40 % grey.
  PickRegisteredGrey(color, "40");
  Shot(color, 3, "grey-picked");
  Stroke("pressure.txt", cx, cy + 70);
  EXPECT_TRUE(strokeRowShown(2)) << "the grey stroke has no row of its own in the history";
  const PkShot grey = Shot(4, "grey-stroke");
  const int greyDark = DarkestNew(grey, full, pageRect);
  EXPECT_GT(greyDark, 0x60) << "the picked grey did not become the drawing colour (darkest " << greyDark << ")";
  EXPECT_LT(greyDark, 0xE0) << "the grey stroke left no ink";

  // Two more strokes, each in an undo step of its own (a stroke that follows
  // before the last one's step is closed joins it); then the history's row of
  // the grey stroke is clicked.
  Stroke("pressure.txt", cx, cy + 140);
  EXPECT_TRUE(strokeRowShown(3)) << "the third stroke has no row of its own in the history";
  Stroke("pressure.txt", cx, cy + 210);
  EXPECT_TRUE(strokeRowShown(4)) << "the four strokes have no rows of their own in the history";
  const PkShot four = Shot(5, "four-strokes");
  const PkShot list = Shot(history, 6, "history-four-strokes");
  // Rows: base, stroke 1 .. stroke 4 (current); the grey stroke's row is two above.
  EXPECT_TRUE(ClickHistoryRowAbove(history, list, 2)) << "the clicked row did not become the current one";
  const PkShot back = Shot(7, "history-clicked");
  Shot(history, 8, "history-after-click");
  // The two later strokes are gone, the first two stay.
  EXPECT_EQ(back.Differing(grey, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 0)
      << "the page does not show the state after the grey stroke";
  EXPECT_GT(four.Differing(back, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 100);
  KillProgram();
}

}  // namespace
