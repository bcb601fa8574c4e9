// The SHD and mosaic filters' road through the running program: on a page whose
// grey layer holds a band of mid densities, Filter > Special effects > SHD (its
// dialog confirmed as it opens) adds a black-and-white layer over the band and
// Filter > Effects > Mosaic (its cell size typed into its dialog) covers the page
// with a tone layer of square cells; Ctrl+Z brings the page back pixel for pixel
// and Ctrl+Y puts each result back. Then both steps recorded in an action replay on
// a second page of the same pixels with the same result. Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <string>

#include "FilterRoadSteps.h"

namespace {

class MosaicShdRoad : public PkFilterRoadTest {
 protected:
  // SHD from the Special effects submenu, its dialog confirmed with its values.
  void RunShd(const char* picture) {
    ChooseFilter("s", "h");
    const Window dialog = FilterDialog();
    ASSERT_NE(dialog, 0u) << "SHD opened no dialog";
    EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + picture));
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the SHD dialog did not close on OK";
  }
  // Mosaic from the Effects submenu with a cell of 2 mm typed into its edit.
  void RunMosaic(const char* picture) {
    ChooseFilter("e", "m");
    const Window dialog = FilterDialog();
    ASSERT_NE(dialog, 0u) << "Mosaic opened no dialog";
    ClickDialogUnits(dialog, 198, 49, 90, 24);
    driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 2");
    driver->WaitIdle();
    EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + picture));
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the mosaic dialog did not close on OK";
  }
  // Ctrl+Z gives the page before the step back, Ctrl+Y the step's result.
  void UndoAndRedo(int step, const char* name, const PkShot& before, const PkShot& applied) {
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step, (std::string(name) + "-undone").c_str(), before, true);
    EXPECT_EQ(undone.Differing(before, shown.left, shown.top, shown.right, shown.bottom), 0)
        << name << ": Ctrl+Z did not bring the page back";
    driver->Keys("ctrl+y");
    const PkShot redone = ShotWhen(step + 1, (std::string(name) + "-redone").c_str(), applied, true);
    EXPECT_EQ(redone.Differing(applied, shown.left, shown.top, shown.right, shown.bottom), 0)
        << name << ": Ctrl+Y did not put the result back";
  }
};

TEST_F(MosaicShdRoad, ShdAndMosaicChangeThePageUndoAndRedo) {
  PkShot original;
  ASSERT_NO_FATAL_FAILURE(StartOnBandPage(&original));

  ASSERT_NO_FATAL_FAILURE(RunShd("shd-dialog.png"));
  const PkShot shd = ShotWhen(2, "shd-ok", original, false);
  EXPECT_GT(shd.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "SHD did not change the page";
  ASSERT_NO_FATAL_FAILURE(UndoAndRedo(3, "shd", original, shd));

  ASSERT_NO_FATAL_FAILURE(RunMosaic("mosaic-dialog.png"));
  const PkShot mosaic = ShotWhen(5, "mosaic-ok", shd, false);
  EXPECT_GT(mosaic.Differing(shd, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "the mosaic did not change the page";
  ASSERT_NO_FATAL_FAILURE(UndoAndRedo(6, "mosaic", shd, mosaic));
  KillProgram();
}

// Both recorded in a new action on one page, the action played on another page of
// the same pixels: both pages end the same.
TEST_F(MosaicShdRoad, RecordedShdAndMosaicReplayOnAnotherPageWithTheSamePixels) {
  std::string second;
  Window palette = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecordingOnTwoPages(&second, &palette));
  const PkShot original = driver->Settled(main);
  ASSERT_NO_FATAL_FAILURE(RunShd("shd-dialog-recorded.png"));
  const PkShot shd = ShotWhen(10, "shd-recorded", original, false);
  ASSERT_NO_FATAL_FAILURE(RunMosaic("mosaic-dialog-recorded.png"));
  const PkShot mosaic = ShotWhen(11, "mosaic-recorded", shd, false);
  EXPECT_GT(mosaic.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000);
  ASSERT_NO_FATAL_FAILURE(StopAndPlayOn(second, palette));
  KillProgram();
}

}  // namespace
