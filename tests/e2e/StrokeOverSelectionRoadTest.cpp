// A stroke inside a selection in the running program, with the page larger
// than the view: while the button is held the selection's marching outline
// stands still (its repaint would cut the stroke's feedback up), also when
// the wheel scrolled the page meanwhile and it was drawn again; once the
// stroke is released the outline marches again. A pen stroke, then a line
// drawn with the line tool. Pictures in build/e2e/<test>/NN-step.png.
#include <string>

#include "PkRoadFixture.h"

namespace {

class StrokeOverSelectionRoad : public PkRoadTest {
 protected:
  // The changed pixels of the selection's left edge (3 pixels wide, over the
  // part of it that stays in view when the page scrolls by a wheel step)
  // between two pictures.
  int EdgeChanges(const PkShot& a, const PkShot& b) const {
    return a.Differing(b, selection.left - 1, selection.top + 150, selection.left + 2, selection.bottom - 150);
  }
  // Whether the outline moves within the time (from one picture to a later one).
  bool Marches(int ms) {
    const PkShot from = driver->Settled(main, 2000);
    return driver->WaitFor([&] { return EdgeChanges(driver->Grab(main), from) > 10; }, ms);
  }
  // Presses inside the selection and drags in steps; the button stays down.
  void PressAndDrag(int x0, int y0, int x1, int y1) {
    driver->Xdotool("mousemove --window " + W() + " " + N(x0) + " " + N(y0) + " mousedown 1");
    for (int i = 1; i <= 6; ++i)
      driver->Xdotool("mousemove --window " + W() + " " + N(x0 + (x1 - x0) * i / 6) + " " +
                      N(y0 + (y1 - y0) * i / 6));
  }
  KxRect shown, selection;
};

TEST_F(StrokeOverSelectionRoad, TheOutlineWaitsWhileAStrokeIsHeldAndMarchesAfterIt) {
  const std::string page = docs + "/page/white.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  // Actual pixels: the page is taller than the view and the wheel scrolls it.
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Settled(main), &shown); }, 15000));
  ASSERT_GT(shown.Height(), 400);
  selection = KxRect(shown.left + 100, shown.top + 20, shown.right - 100, shown.bottom - 20);
  ASSERT_TRUE(ChooseTool("m", "矩形选框")) << "M did not reach the rectangle selection tool: " << OptionTitle();
  driver->Xdotool("mousemove --window " + W() + " " + N(selection.left) + " " + N(selection.top) +
                  " mousedown 1 mousemove --window " + W() + " " + N(selection.left + 30) + " " +
                  N(selection.top + 30) + " mousemove --window " + W() + " " + N(selection.right) + " " +
                  N(selection.bottom) + " mouseup 1");
  ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  Shot(1, "selection");
  ASSERT_TRUE(Marches(5000)) << "the selection's outline does not march";

  const KxPoint middle = selection.CenterPoint();
  struct Road {
    const char* key;
    const char* title;
    const char* picture;
  } roads[] = {{"p", "钢笔", "pen-held"}, {"u", "直线", "line-held"}};
  int step = 2;
  for (const Road& r : roads) {
    SCOPED_TRACE(r.title);
    driver->Xdotool("mousemove --window " + W() + " " + N(middle.x) + " " + N(middle.y));
    ASSERT_TRUE(ChooseTool(r.key, r.title)) << r.key << " did not choose the tool: " << OptionTitle();
    PressAndDrag(middle.x - 60, middle.y - 20, middle.x + 60, middle.y + 20);
    // One wheel step down and, for the next road, one back up.
    driver->Xdotool(step == 2 ? "click 5" : "click 4");
    Shot(step++, r.picture);
    // The held stroke: the outline stands still over ten of its 333 ms
    // steps (the wait is for a change that must not come).
    EXPECT_FALSE(Marches(3500)) << "the outline marched while the stroke was held";
    driver->Xdotool("mouseup 1");
    ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
    EXPECT_TRUE(Marches(5000)) << "the outline did not march again after the stroke";
    Shot(step++, "released");
  }
  KillProgram();
}

}  // namespace
