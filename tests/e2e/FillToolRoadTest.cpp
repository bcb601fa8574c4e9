// The fill tool's road through the running program: a page with two boxes
// outlined in ink; the fill tool picked on the tool palette, a click inside
// the first box fills it with the drawing colour and leaves the second box
// and the page around them alone; Ctrl+Z empties the box again and Ctrl+Y
// fills it once more. Pictures of each step in build/e2e/<test>/NN-step.png.
#include <string>

#include "FilterRoadSteps.h"

namespace {

class FillToolRoad : public PkFilterRoadTest {
 protected:
  static void Outline(KxVOffscreen* image, const KxRect& box, int thickness) {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        const bool edge = x < box.left + thickness || x >= box.right - thickness || y < box.top + thickness ||
                          y >= box.bottom - thickness;
        if (!edge) continue;
        image->MoveCursor(x, y);
        image->Set8BitColor(255);
      }
  }
  static void PaintBoxes(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    Outline(image, KxRect(150, 300, 450, 700), 8);
    Outline(image, KxRect(550, 300, 850, 700), 8);
  }
};

TEST_F(FillToolRoad, AClickInsideABoxFillsItAloneAndUndoEmptiesIt) {
  const std::string page = docs + "/page/boxes.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBoxes));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "boxes-page");
  int x = 0, y = 0;
  // ... | (shapeLine) (shapeRect) pen pencil magic eraser fill airbrush ... | ...
  ASSERT_TRUE(ToolButtonPoint(2, 6, &x, &y)) << "no fill button";
  driver->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  driver->Pause(500);
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        for (Window w : driver->Shown("UTILITY"))
          if (driver->Title(w).find("油漆桶") != std::string::npos) return true;
        return false;
      },
      5000))
      << "the option palette does not name the fill tool";
  const PkBox m = Box(main);
  driver->Xdotool("mousemove " + std::to_string(m.left + shown.left + 300 * shown.Width() / 1000) + " " +
                  std::to_string(m.top + shown.top + 500 * shown.Height() / 1414) + " click 1");
  driver->Xdotool("mousemove --window " + W() + " 200 700");
  driver->Pause(300);
  const PkShot filled = ShotWhen(2, "box-filled", original, false);
  auto box = [&](int left, int top, int right, int bottom) {
    return KxRect(shown.left + left * shown.Width() / 1000, shown.top + top * shown.Height() / 1414,
                  shown.left + right * shown.Width() / 1000, shown.top + bottom * shown.Height() / 1414);
  };
  const KxRect inside = box(170, 320, 430, 680), other = box(540, 290, 860, 710);
  const KxRect above = box(0, 0, 1000, 290), below = box(0, 710, 1000, 1414);
  EXPECT_GT(filled.Dark(inside.left, inside.top, inside.right, inside.bottom),
            inside.Width() * inside.Height() * 9 / 10)
      << "the box was not filled";
  for (const KxRect& r : {other, above, below})
    EXPECT_EQ(filled.Differing(original, r.left, r.top, r.right, r.bottom), 0) << "the fill ran out of the box";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "fill-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not empty the box";
  driver->Keys("ctrl+y");
  const PkShot redone = ShotWhen(4, "fill-redone", filled, true);
  EXPECT_EQ(redone.Differing(filled, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not fill the box again";
  KillProgram();
}

}  // namespace
