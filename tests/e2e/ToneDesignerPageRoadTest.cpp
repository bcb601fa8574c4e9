// The tone designer on the property palette follows the page in view: a tone
// opened in the designer over a page can be laid on it ("粘贴" usable); when
// the page window is closed the designer greys what needs a page, and when
// the page is opened again (File > Open, Ctrl+O) and its window comes to the
// top, the designer takes it up again. Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"
#include "TonePaletteSteps.h"

namespace {

class ToneDesignerPageRoad : public WithTonePalette<PkRoadTest> {
protected:
  // The dark pixels of the designer's "粘贴到页面" button at its bottom left:
  // its caption is black while it can paste and grey while it cannot.
  int PasteInk(Window designer) {
    const PkShot shot = driver->Grab(designer);
    if (shot.Empty()) return -1;
    int black = 0;
    for (int y = shot.height - 44; y < shot.height - 8; ++y)
      for (int x = 8; x < shot.width / 2 - 10; ++x) {
        const uint32_t p = shot.At(x, y);
        black += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 48;
      }
    return black;
  }
};

TEST_F(ToneDesignerPageRoad, TheDesignerFollowsThePageWindowThatClosesAndOpensAgain) {
  const std::string file = docs + "/page/designer.qpg";
  ASSERT_TRUE(SavePage(file, 1200, 1200));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown";
  ASSERT_TRUE(Place(tone));
  Raise(tone);
  const POINT first = At(tone, kFirstIconX, kFirstIconY);
  driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
  driver->Settled(tone);
  driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
  Window designer = driver->WaitShown("UTILITY", "网纸的属性", 15000);
  if (!designer) {
    // A double click that came apart on a loaded machine: once more.
    driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
    designer = driver->WaitShown("UTILITY", "网纸的属性", pktest::kWaitMs);
  }
  ASSERT_NE(designer, 0u) << "the designer did not open on the property palette";
  // Below the tone palette and wholly on the screen (the designer is tall).
  driver->Xdotool("windowmove " + N((long)designer) + " 1300 300");
  driver->Xdotool("windowraise " + N((long)designer));
  driver->Xdotool("windowraise " + N((long)designer));
  const PkShot withPage = Shot(designer, 1, "designer-over-page");
  ASSERT_FALSE(withPage.Empty()) << "no picture of the designer";
  ASSERT_GT(PasteInk(designer), 20) << "the designer over a page cannot paste (01-designer-over-page.png)";

  // The page window closed (File > Close, Ctrl+W): the designer follows.
  PointAtMain();
  driver->Keys("ctrl+w");
  ASSERT_TRUE(driver->WaitFor([&] { return !FindPage(driver->Grab(main), &page); }, 15000))
      << "Ctrl+W did not close the page window";
  EXPECT_TRUE(driver->WaitFor([&] { return PasteInk(designer) == 0; }, 10000))
      << "the designer still pastes with no page (02-designer-without-page.png)";
  Shot(designer, 2, "designer-without-page");

  // The page opened again through the open dialog: the designer takes it up.
  PointAtMain();
  driver->Keys("ctrl+o");
  const Window open = WaitDialog(10000);
  ASSERT_NE(open, 0u) << "Ctrl+O opened no dialog";
  PointAtCaption(open);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + file + "'");
  Shot(open, 3, "open-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &page); }, 30000))
      << "the page did not open from the open dialog";
  EXPECT_TRUE(driver->WaitFor([&] { return PasteInk(designer) > 20; }, 10000))
      << "the designer did not take the page up again (04-designer-over-page-again.png)";
  Shot(designer, 4, "designer-over-page-again");
  Screen(5, "screen");
  KillProgram();
}

}  // namespace
