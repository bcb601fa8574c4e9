// Vectorising a raster line layer through the running program: a page whose
// drawing layer holds grey pen lines, the layer's type changed to the vector
// kind from the keyboard (Ctrl+Alt+E, the kind list's next entry, OK). The
// new vector layer traces the lines in black over the grey ones, so the page
// darkens; Ctrl+Z brings the page back pixel for pixel and Ctrl+Y the traced
// lines again. Pictures of each step in build/e2e/<test>/NN-step.png.
#include <cmath>
#include <string>

#include "FilterRoadSteps.h"

namespace {

class VectorizeRoad : public PkFilterRoadTest {
 protected:
  // Grey (density 110) pen lines: a frame, a diagonal and a wave.
  static void PaintLines(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    auto dot = [image](int cx, int cy, int r) {
      for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
            image->MoveCursor(x, y);
            image->Set8BitColor(110);
          }
    };
    for (int i = 0; i <= 700; ++i) {
      dot(150 + i, 300, 4);
      dot(150 + i, 1000, 4);
      dot(150, 300 + i, 4);
      dot(850, 300 + i, 4);
      dot(150 + i, 300 + i, 3);
      dot(150 + i, 650 + int(120 * std::sin(i / 70.0)), 3);
    }
  }
};

TEST_F(VectorizeRoad, ARasterLineLayerBecomesStrokesAndUndoRedoWalkIt) {
  const std::string page = docs + "/page/lines.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintLines));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "grey-lines");
  // Grey lines: shown, but none darker than mid grey.
  int inked = 0;
  for (int y = shown.top; y < shown.bottom; ++y)
    for (int x = shown.left; x < shown.right; ++x) inked += (original.At(x, y) & 0xFF) < 240;
  ASSERT_GT(inked, 1000) << "no lines shown";
  ASSERT_EQ(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 0);

  // Layer type change: the kind list follows the name; its next kind is the vector kind.
  PointAtMain();
  driver->Keys("ctrl+alt+e");
  const Window dialog = FilterDialog();
  ASSERT_NE(dialog, 0u) << "the layer type change opened no dialog";
  driver->Keys("Tab Down");
  EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/02-vector-kind.png"));
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(30000)) << "the dialog did not close on OK";
  const PkShot traced = ShotWhen(3, "traced", original, false, 60000);
  EXPECT_GT(traced.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "no traced lines over the grey ones";
  EXPECT_GT(traced.Dark(shown.left, shown.top, shown.right, shown.bottom), inked / 2)
      << "the traced lines are not black over the grey ones";
  Screen(4, "traced-screen");

  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(5, "undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not bring the page back";
  driver->Keys("ctrl+y");
  const PkShot redone = ShotWhen(6, "redone", traced, true);
  EXPECT_EQ(redone.Differing(traced, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not bring the traced lines back";
  KillProgram();
}

}  // namespace
