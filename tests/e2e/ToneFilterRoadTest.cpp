// The tone filters' road through the running program: a page whose grey
// layer holds a band of mid densities, and on it each tone filter of the
// Filter menu (levels, tone curve, brightness/contrast, threshold,
// posterize) opened from the keyboard, its preview turned on (the page must
// change), OK (the page must stay as previewed: not filtered twice) and
// Ctrl+Z (the page must be back pixel for pixel). Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <functional>
#include <string>

#include "FilterRoadSteps.h"

namespace {

class ToneFilterRoad : public PkFilterRoadTest {};

TEST_F(ToneFilterRoad, EachToneFilterPreviewsAppliesOnceAndUndoes) {
  PkShot original;
  ASSERT_NO_FATAL_FAILURE(StartOnBandPage(&original));

  struct Filter {
    const char* name;
    const char* submenu;
    const char* item;
    std::function<void(Window)> set;  // values changed before the preview
  };
  const Filter filters[] = {
      // Levels: the automatic points stretch the band (Tab to the button: OK, Cancel, then it).
      {"levels", "i", "l", [&](Window) { driver->Keys("Tab Tab space"); }},
      // Tone curve: a point at input 128, output 40 (lighter) in the editor.
      {"curve", "i", "t",
       [&](Window d) { ClickDialogUnits(d, 222, 170, 24 + 130 * 128 / 255, 7 + 130 - 130 * 40 / 255); }},
      {"contrast", "i", "b",
       [&](Window) {
         driver->Keys("alt+b");
         driver->Xdotool("type --delay 40 -- -50");
         driver->Keys("Tab");
       }},
      {"threshold", "i", "i", [&](Window) {}},
      {"posterize", "e", "p",
       [&](Window) {
         // The count's edit has the focus as the dialog opens.
         driver->Keys("End BackSpace BackSpace 3 Tab");
       }},
  };
  int step = 2;
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.name);
    ChooseFilter(f.submenu, f.item);
    const Window dialog = FilterDialog();
    ASSERT_NE(dialog, 0u) << "the filter opened no dialog";
    f.set(dialog);
    // The preview box: "预览(&P)" (in the posterize dialog the count's label
    // has the same letter; the box is the next control with it).
    driver->Keys("alt+p");
    EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + std::to_string(step) + "-" + f.name + "-dialog.png"));
    const PkShot preview = ShotWhen(step++, (std::string(f.name) + "-preview").c_str(), original, false);
    EXPECT_GT(preview.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
        << "the preview did not change the page";
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
    const PkShot applied = ShotWhen(step++, (std::string(f.name) + "-ok").c_str(), preview, true);
    EXPECT_EQ(applied.Differing(preview, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "OK did not keep the previewed page";
    UndoToOriginal(step++, f.name, original);
  }
  KillProgram();
}

// The tone filters recorded in a new action on one page and the action
// played on another page of the same pixels: both pages end the same.
TEST_F(ToneFilterRoad, RecordedToneFiltersReplayOnAnotherPageWithTheSamePixels) {
  std::string second;
  Window palette = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecordingOnTwoPages(&second, &palette));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("i", "l", [&] { driver->Keys("Tab Tab space Tab"); }));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("i", "b", [&] {
    driver->Keys("alt+b");
    driver->Xdotool("type --delay 40 -- -30");
    driver->Keys("Tab");
  }));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("e", "p", [&] { driver->Keys("End BackSpace BackSpace 4 Tab"); }));
  ASSERT_NO_FATAL_FAILURE(StopAndPlayOn(second, palette));
  KillProgram();
}

}  // namespace

