// The line width filter's road through the running program: Filter > image
// correction > line width on a raster layer of thin lines (thickened by a
// width typed into the dialog) and on a vector layer of strokes (all set to
// one width), each change seen on the page, undone by Ctrl+Z back to the
// very pixels and redone by Ctrl+Y. Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <functional>
#include <string>

#include "FilterRoadSteps.h"
#include "VectorRoadPage.h"

namespace {

using namespace PKTOOL;

class LineWidthRoad : public PkFilterRoadTest {
 protected:
  // Thin lines (3 pixels wide, full density) across and down the page.
  static void PaintLines(KxVOffscreen* image) {
    for (int i = 0; i < 4; ++i) {
      image->RectFill(KxRect(100, 250 + i * 250, 900, 253 + i * 250), 0, 0xFF000000u);
      image->RectFill(KxRect(150 + i * 220, 150, 153 + i * 220, 1250), 0, 0xFF000000u);
    }
  }
  // Filter > image correction > line width, `set` in its dialog, OK; then the
  // page thicker, Ctrl+Z back to the start and Ctrl+Y the thicker page again.
  void WidenUndoRedo(int step, const PkShot& original, const std::function<void(Window)>& set) {
    ChooseFilter("i", "v");
    const Window dialog = FilterDialog();
    ASSERT_NE(dialog, 0u) << "line width opened no dialog";
    set(dialog);
    EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + std::to_string(step) + "-dialog.png"));
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
    const PkShot widened = ShotWhen(step + 1, "widened", original, false);
    const int page = shown.Width() * shown.Height();
    EXPECT_GT(widened.Dark(shown.left, shown.top, shown.right, shown.bottom),
              original.Dark(shown.left, shown.top, shown.right, shown.bottom) + page / 50)
        << "the lines did not get wider: see " << step + 1 << "-widened.png";
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step + 2, "undone", original, true);
    EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not bring the page back";
    driver->Keys("ctrl+y");
    const PkShot redone = ShotWhen(step + 3, "redone", widened, true);
    EXPECT_EQ(redone.Differing(widened, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Y did not widen the lines again";
  }
  // Replaces the text of the dialog's edit at dialog units (x, y) of dialog 969.
  void TypeAt(Window dialog, int x, int y, const char* text) {
    ClickDialogUnits(dialog, 191, 94, x, y);
    driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    driver->Xdotool(std::string("type --delay 40 -- ") + text);
  }
};

TEST_F(LineWidthRoad, ThinRasterLinesThickenedByAWidthUndoAndRedo) {
  const std::string page = docs + "/page/lines.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintLines));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "thin-lines");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 100) << "no lines shown";
  // The raster form opens on thickening: 0.5 mm (12 pixels) into its edit.
  ASSERT_NO_FATAL_FAILURE(WidenUndoRedo(2, original, [&](Window d) { TypeAt(d, 135, 11, "0.5"); }));
  KillProgram();
}

TEST_F(LineWidthRoad, VectorStrokesSetToOneWidthUndoAndRedo) {
  const std::string page = docs + "/page/strokes.qpg";
  ASSERT_TRUE(SaveVectorStrokesPage(page, 1000, 1414));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "strokes");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 100) << "no strokes shown";
  // The vector form: "one width" and 2 mm in its edit.
  ASSERT_NO_FATAL_FAILURE(WidenUndoRedo(2, original, [&](Window d) {
    ClickDialogUnits(d, 191, 94, 12, 64);
    TypeAt(d, 135, 63, "2.0");
  }));
  KillProgram();
}

}  // namespace
