// Concentration lines (Filter > 描画 > 集中线) on a page with a rectangle
// selected away from the view's middle: the lines radiate from the middle of
// the view (the centre a new effect takes), and neither their preview nor
// the lines OK keeps reach outside the selection. Pictures in
// build/e2e/<test>/NN-step.png.
#include <string>

#include "FilterRoadSteps.h"

namespace {

class ConcentrationLinesRoad : public PkFilterRoadTest {
 protected:
  // A rectangle of the main window selected with the rectangle selection
  // tool (M goes round the selection tools until it is chosen).
  void SelectRectangle(const KxRect& r) {
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top));
    bool rectangle = false;
    for (int i = 0; i < 4 && !rectangle; ++i) {
      driver->Keys("m");
      rectangle = driver->WaitFor([&] { return OptionTitle().find("矩形选框") != std::string::npos; }, 1000);
    }
    ASSERT_TRUE(rectangle) << "M did not reach the rectangle selection tool: " << OptionTitle();
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top) + " mousedown 1 mousemove --window " +
                    W() + " " + N(r.left + 30) + " " + N(r.top + 30) + " mousemove --window " + W() + " " +
                    N(r.right) + " " + N(r.bottom) + " mouseup 1");
    ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  }
  // Pixels darker than mid grey in the shown page outside the rectangle
  // (grown by `margin`) and inside it.
  int InkOutside(const PkShot& s, const KxRect& r, int margin) const {
    int n = 0;
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x) {
        if (x >= r.left - margin && x < r.right + margin && y >= r.top - margin && y < r.bottom + margin) continue;
        const uint32_t p = s.At(x, y);
        n += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128;
      }
    return n;
  }
};

TEST_F(ConcentrationLinesRoad, LinesRadiateFromTheViewsMiddleAndStayInsideTheSelection) {
  const std::string page = docs + "/page/white.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot blank = Shot(1, "page");
  // The upper left part of the page, clear of its middle.
  const KxRect selection(shown.left + shown.Width() / 10, shown.top + shown.Height() / 10,
                         shown.left + shown.Width() * 4 / 10, shown.top + shown.Height() * 4 / 10);
  ASSERT_NO_FATAL_FAILURE(SelectRectangle(selection));
  const PkShot selected = Shot(2, "selection");
  ASSERT_EQ(InkOutside(blank, selection, 0), 0) << "the page is not blank outside the selection";

  ChooseFilter("d", "c");
  const PkShot preview = ShotWhen(3, "preview", selected, false, 20000, 50);
  ASSERT_NE(driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs), 0u) << "the property palette is not shown";
  // The selection's own marching outline lies on its edge: a margin of 3 pixels.
  EXPECT_EQ(InkOutside(preview, selection, 3), 0) << "the preview draws outside the selection (03-preview.png)";
  EXPECT_GT(preview.Differing(selected, selection.left, selection.top, selection.right, selection.bottom), 50)
      << "no lines inside the selection (03-preview.png)";
  // The lines point at the middle of the view, the page's middle here (the
  // page is shown whole): the ink inside the selection is densest towards its
  // corner nearest that middle.
  driver->Keys("Return");
  const PkShot kept = ShotWhen(4, "kept", blank, false, 20000, 50);
  EXPECT_EQ(InkOutside(kept, selection, 3), 0) << "the kept lines reach outside the selection (04-kept.png)";
  int nearCorner = 0, farCorner = 0;
  const int w = selection.Width() / 3, h = selection.Height() / 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto dark = [&](int px, int py) {
        const uint32_t p = kept.At(px, py);
        return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128;
      };
      farCorner += dark(selection.left + 3 + x, selection.top + 3 + y);
      nearCorner += dark(selection.right - 4 - x, selection.bottom - 4 - y);
    }
  EXPECT_GT(nearCorner, farCorner) << "the lines do not come from the view's middle (04-kept.png)";
  KillProgram();
}

}  // namespace
