// The dust removal's road through the running program: a page whose layer
// holds a band of ink and a field of small specks; Filter > image correction
// > dust removal opens its dialog, the preview takes the specks away (the
// band stays), OK keeps the previewed page, Ctrl+Z brings the specks back
// pixel for pixel and Ctrl+Y takes them away again. Then the same step
// recorded in an action replays on a second page of the same pixels with the
// same result. Pictures of each step in build/e2e/<test>/NN-step.png.
#include <algorithm>
#include <string>

#include "FilterRoadSteps.h"

namespace {

class DustRoad : public PkFilterRoadTest {
 protected:
  // A band of ink that is no dust and, above and below it, 3 x 3 specks
  // (dust at the dialog's first size, 0.2 mm: 5 pixels at 600 dpi).
  static void PaintSpecks(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 600; y < 800; ++y)
      for (int x = 100; x < 900; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(255);
      }
    for (int y = 120; y < 1300; y += 24)
      for (int x = 120; x < 900; x += 24) {
        if (y > 560 && y < 820) continue;
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) {
            image->MoveCursor(x + dx, y + dy);
            image->Set8BitColor(255);
          }
      }
  }

  void ClickAt(int x, int y) {
    driver->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    driver->WaitIdle();
  }
};

TEST_F(DustRoad, DustRemovalPreviewsAppliesOnceUndoesAndRedoes) {
  const std::string page = docs + "/page/specks.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "specks-page");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 3000) << "no drawing shown";

  ChooseFilter("i", "d");
  const Window dialog = FilterDialog();
  ASSERT_NE(dialog, 0u) << "the dust removal opened no dialog";
  const PkShot dialogShot = driver->Settled(dialog);
  EXPECT_TRUE(dialogShot.SavePng(shots + "/02-dust-dialog.png"));
  {
    // The black specks' button (60, 37, 16 x 14 units of 206 x 92) shows its swatch.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DialogPoint(dialog, 206, 92, 63, 40, &x0, &y0);
    DialogPoint(dialog, 206, 92, 73, 48, &x1, &y1);
    EXPECT_GT(dialogShot.Dark(x0, y0, x1, y1), 20) << "the colour buttons are not drawn";
  }
  driver->Keys("alt+p");
  const PkShot preview = ShotWhen(3, "dust-preview", original, false);
  const int before = original.Dark(shown.left, shown.top, shown.right, shown.bottom);
  const int after = preview.Dark(shown.left, shown.top, shown.right, shown.bottom);
  EXPECT_LT(after, before) << "the preview took no specks away";
  EXPECT_GT(after, before / 4) << "the preview took the band away too";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
  const PkShot applied = ShotWhen(4, "dust-ok", preview, true);
  EXPECT_EQ(applied.Differing(preview, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "OK did not keep the previewed page";

  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(5, "dust-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not bring the specks back";
  driver->Keys("ctrl+y");
  const PkShot redone = ShotWhen(6, "dust-redone", preview, true);
  EXPECT_EQ(redone.Differing(preview, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not take the specks away again";
  KillProgram();
}

// The dust removal recorded in a new action on one page and the action
// played on another page of the same pixels: both pages end the same.
TEST_F(DustRoad, RecordedDustRemovalReplaysOnAnotherPageWithTheSamePixels) {
  std::string second;
  Window palette = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecordingOnTwoPages(&second, &palette, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("i", "d", [] {}));
  ASSERT_NO_FATAL_FAILURE(StopAndPlayOn(second, palette));
  KillProgram();
}

// The dust tool picked on the tool palette with the transparent colour: a
// stroke of its square brush along one row of specks takes that row away and
// leaves the rows beside it; Ctrl+Z brings the row back.
TEST_F(DustRoad, TheDustToolTakesTheSpecksUnderItsStrokeAway) {
  const std::string page = docs + "/page/tool-specks.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "specks-page");
  int x = 0, y = 0;
  // ... | imagesmooth dust speed | lineVolume linePush lineSmooth | colorMain colorSub colorTrans colorTone
  ASSERT_TRUE(ToolButtonPoint(6, 0, &x, &y)) << "no colour buttons";
  // The colour buttons are 16 wide: the transparent colour is the third.
  ClickAt(x - 24 / 2 + 2 * 16 + 16 / 2, y);
  ASSERT_TRUE(ToolButtonPoint(4, 1, &x, &y)) << "no area tools";
  ClickAt(x, y);
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        for (Window w : driver->Shown("UTILITY"))
          if (driver->Title(w).find("去除杂点") != std::string::npos) return true;
        return false;
      },
      5000))
      << "the option palette does not name the dust tool";
  const PkBox m = Box(main);
  auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
  auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
  // The specks' row at page y 240 to 242; the brush is 1 mm (24 pixels) square.
  Drag(screenX(100), screenY(241), screenX(920), screenY(241), 24);
  // The pointer off the page, so that the brush outline does not show on it.
  driver->Xdotool("mousemove --window " + W() + " 200 700");
  driver->WaitIdle();
  const PkShot swept = ShotWhen(2, "dust-tool-stroke", original, false);
  auto band = [&](int top, int bottom) {
    return KxRect(shown.left + 110 * shown.Width() / 1000, shown.top + top * shown.Height() / 1414,
                  shown.left + 900 * shown.Width() / 1000, shown.top + bottom * shown.Height() / 1414);
  };
  const KxRect row = band(236, 247), beside = band(212, 223), ink = band(600, 800);
  ASSERT_GT(original.Dark(row.left, row.top, row.right, row.bottom), 20);
  EXPECT_LT(swept.Dark(row.left, row.top, row.right, row.bottom),
            original.Dark(row.left, row.top, row.right, row.bottom) / 4)
      << "the stroke took the specks under it away";
  EXPECT_EQ(swept.Differing(original, beside.left, beside.top, beside.right, beside.bottom), 0)
      << "the row beside the stroke changed";
  EXPECT_EQ(swept.Differing(original, ink.left, ink.top, ink.right, ink.bottom), 0) << "the band changed";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "dust-tool-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not bring the specks back";
  KillProgram();
}

}  // namespace
