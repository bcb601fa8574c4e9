// The filter plug-in road through the running program: a page opened from the command
// line, a pen stroke drawn on it, the program's sample filter plug-in ("Sample" >
// "Invert..." in the Filter menu) run on the drawing layer, which must change the page
// on screen, and Ctrl+Z, which must bring back exactly the page as drawn. The program is
// then ended through the File menu, and must end. Every step leaves a picture of the main window in
// build/e2e/<test>/NN-step.png.
#include <string>

#include "FilterRoadSteps.h"

namespace {

class FilterPlugInRoad : public PkFilterRoadTest {};

TEST_F(FilterPlugInRoad, RunTheSampleFilterFromTheFilterMenuAndUndoIt) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const std::string w = W();
  const PkShot blank = Shot(1, "page");
  ASSERT_TRUE(FindPage(blank, &shown));

  // ---- A pen stroke on the drawing layer.
  const int ox = shown.left + shown.Width() / 2 - 270, oy = shown.top + shown.Height() / 2 - 215;
  driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  const PkShot inked = Shot(2, "stroke");
  const int strokeDark = inked.Dark(shown.left, shown.top, shown.right, shown.bottom) -
                         blank.Dark(shown.left, shown.top, shown.right, shown.bottom);
  ASSERT_GT(strokeDark, 100) << "the pen stroke left no ink on screen";

  // ---- Filter menu (the eighth of the bar) > Sample > Invert...: the menu's last item
  // is the plug-ins' category, whose first item is the sample filter.
  driver->AltToMenuBar(main);
  driver->Keys("Right Right Right Right Right Right Right");
  driver->Keys("Down");
  driver->Keys("Up");
  driver->Keys("Right");
  Shot(3, "filter-menu");
  driver->Keys("Return");
  // The sample inverts the drawn part of the layer: the stroke's box turns dark.
  PkShot filtered = Shot(4, "filtered");
  driver->WaitFor(
      [&] {
        if (filtered.Dark(shown.left, shown.top, shown.right, shown.bottom) > inked.Dark(shown.left, shown.top, shown.right, shown.bottom) + 1000)
          return true;
        filtered = driver->Settled(main);
        return false;
      },
      30000);
  filtered.SavePng(shots + "/04-filtered.png");
  const int changed = filtered.Differing(inked, shown.left, shown.top, shown.right, shown.bottom);
  EXPECT_GT(changed, 1000) << "the filter did not change the page: see 03-filter-menu.png and 04-filtered.png";
  EXPECT_GT(filtered.Dark(shown.left, shown.top, shown.right, shown.bottom),
            inked.Dark(shown.left, shown.top, shown.right, shown.bottom) + 1000)
      << "the drawn part was not inverted";

  // ---- Ctrl+Z: the page as drawn, pixel for pixel.
  driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(5, "undone", inked, true, 30000);
  EXPECT_EQ(undone.Differing(inked, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the undo did not restore the page: see 02-stroke.png and 05-undone.png";

  // ---- File > Exit, saving the page when asked.
  ChooseExit();
  if (driver->WaitShown("DIALOG", nullptr, 5000)) driver->Keys("Return");
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
}

}  // namespace
