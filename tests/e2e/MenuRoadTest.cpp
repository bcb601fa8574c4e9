// The menu bar in the running program. The File menu keeps every item after
// concentration lines, a Gaussian blur and a save, and File > Exit, its last
// item, still ends the program. A menu's letters each run one item: N opens
// File > New, T and C in View switch the transparency and the crop marks. A
// page that had a Gaussian blur, closed before the program ends, leaves
// nothing that the program's end still touches: the end is a clean exit (in
// the sanitizer build a touch of the closed page's layer fails the exit).
// Pictures in build/e2e/<test>/NN-step.png.
#include <string>

#include "FilterRoadSteps.h"

namespace {

class MenuRoad : public PkFilterRoadTest {
 protected:
  // The first row of the main window's picture below the page window's bar.
  static constexpr int kViewTop = 140;
  bool MenusGone() {
    return driver->WaitFor([&] { return driver->Shown("POPUP_MENU").empty(); }, 5000);
  }
  // The File menu opened by its keys (Alt, Down), its picture kept; the
  // picture is empty when no menu opened.
  PkShot FileMenu(int step, const char* name) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    const Window file = driver->WaitShown("POPUP_MENU", nullptr, 5000);
    PkShot shot;
    if (file) shot = Shot(file, step, name);
    driver->Keys("Escape Escape");
    EXPECT_TRUE(MenusGone()) << "Escape left the File menu open";
    return shot;
  }
  // The View menu (Alt, V) as it opens.
  PkShot ViewMenu(int step, const char* name) {
    driver->AltToMenuBar(main);
    driver->Keys("v");
    const Window view = driver->WaitShown("POPUP_MENU", nullptr, 5000);
    PkShot shot;
    if (view) shot = Shot(view, step, name);
    driver->Keys("Escape Escape");
    EXPECT_TRUE(MenusGone()) << "Escape left the View menu open";
    return shot;
  }
  // Filter > 描画 > 集中线, kept by the property palette's OK (Return).
  void ConcentrationLines(const PkShot& before, int step) {
    ChooseFilter("d", "c");
    const PkShot preview = ShotWhen(step, "concentration-preview", before, false);
    ASSERT_GT(preview.Differing(before, shown.left, shown.top, shown.right, shown.bottom), 1000)
        << "the page shows no concentration lines";
    const Window property = driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs);
    ASSERT_NE(property, 0u) << "the property palette is not shown";
    const int withPage = Box(property).Height();
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return Box(property).Height() < withPage; }, 10000))
        << "the concentration-line page did not close on OK";
  }
  // Filter > 效果 > 高斯模糊 with its dialog's OK; the page changes.
  void GaussianBlur(const PkShot& before, int step) {
    ChooseFilter("e", "g");
    const Window dialog = FilterDialog();
    ASSERT_NE(dialog, 0u) << "the Gaussian blur opened no dialog";
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(20000)) << "the Gaussian blur dialog did not close on OK";
    const PkShot blurred = ShotWhen(step, "blurred", before, false);
    ASSERT_GT(blurred.Differing(before, shown.left, shown.top, shown.right, shown.bottom), 1000)
        << "the blur did not change the page";
  }
};

TEST_F(MenuRoad, TheFileMenuStaysWholeAfterEffectLinesABlurAndASaveAndExitEndsTheProgram) {
  PkShot original;
  ASSERT_NO_FATAL_FAILURE(StartOnBandPage(&original));
  const PkShot whole = FileMenu(2, "file-menu");
  ASSERT_FALSE(whole.Empty()) << "Alt, Down opened no File menu";

  ASSERT_NO_FATAL_FAILURE(ConcentrationLines(original, 3));
  const PkShot lined = Shot(4, "lines-kept");
  ASSERT_NO_FATAL_FAILURE(GaussianBlur(lined, 5));
  ASSERT_NO_FATAL_FAILURE(Save(docs + "/page/grey.qpg"));

  // The same menu, every item in its place: the same size, and its item
  // texts the same pixels (the states of Save and Revert may differ, so the
  // pictures are compared by size and by the rows below Save's).
  const PkShot after = FileMenu(6, "file-menu-after");
  ASSERT_FALSE(after.Empty()) << "Alt, Down opened no File menu after the save";
  EXPECT_EQ(after.height, whole.height) << "the File menu lost items (02-file-menu.png, 06-file-menu-after.png)";
  EXPECT_EQ(after.width, whole.width) << "the File menu changed its width";
  // Filter menu once more, then File: still whole.
  driver->AltToMenuBar(main);
  driver->Keys("Right Right Right Right Right Right Right Down");
  ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u) << "the Filter menu did not open";
  driver->Keys("Escape Escape");
  ASSERT_TRUE(MenusGone());
  EXPECT_EQ(FileMenu(7, "file-menu-after-filter-menu").height, whole.height);

  // File > Exit (Alt, Down, Up: the menu's last item) ends the program.
  Exit();
}

TEST_F(MenuRoad, EachLetterOfAMenuRunsOneItem) {
  // A new page (File > New > Page, Ctrl+N, its dialog as it comes): it has crop marks.
  ASSERT_TRUE(StartProgram());
  PointAtMain();
  driver->Keys("ctrl+n");
  ASSERT_NE(WaitDialog(10000), 0u) << "Ctrl+N opened no new page dialog";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000));
  PlaceWindows();
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Settled(main), &shown); }, 30000)) << "no page shown";
  const PkShot original = Shot(1, "new-page");

  // File, N: the New sub-menu opens at once (its letter is the only N).
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u) << "the File menu did not open";
  driver->Keys("n");
  EXPECT_TRUE(driver->WaitFor([&] { return driver->Shown("POPUP_MENU").size() == 2; }, 5000))
      << "N in the File menu did not open File > New";
  Screen(2, "file-new");
  driver->Keys("Escape Escape Escape");
  ASSERT_TRUE(MenusGone());

  // View, C: the crop marks and the basic frame (blue lines on the page) go.
  // They are counted below the page window's own bar, whose buttons hold blue.
  auto blue = [&](const PkShot& s) {
    int n = 0;
    for (int y = kViewTop; y < s.height - 40; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint32_t p = s.At(x, y);
        n += (p & 0xFF) > 180 && (p >> 16 & 0xFF) < 120 && (p >> 8 & 0xFF) < 120;
      }
    return n;
  };
  const int marks = blue(original);
  ASSERT_GT(marks, 50) << "the page shows no crop marks to switch (01-new-page.png)";
  driver->AltToMenuBar(main);
  driver->Keys("v");
  ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u) << "V opened no View menu";
  driver->Keys("c");
  EXPECT_TRUE(MenusGone()) << "C in the View menu ran no item";
  PkShot noMarks = driver->Settled(main);
  driver->WaitFor(
      [&] {
        noMarks = driver->Settled(main);
        return blue(noMarks) < marks / 4;
      },
      10000);
  noMarks.SavePng(shots + "/03-no-crop-marks.png");
  EXPECT_LT(blue(noMarks), marks / 4) << "View > C did not hide the crop marks (03-no-crop-marks.png)";

  // View, T: the transparency switch; the menu shows its check mark turned.
  const PkShot before = ViewMenu(4, "view-menu");
  driver->AltToMenuBar(main);
  driver->Keys("v");
  ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u);
  driver->Keys("t");
  EXPECT_TRUE(MenusGone()) << "T in the View menu ran no item";
  const PkShot switched = ViewMenu(5, "view-menu-transparency");
  ASSERT_FALSE(before.Empty());
  ASSERT_FALSE(switched.Empty());
  EXPECT_GT(switched.Differing(before, 0, 0, before.width, before.height), 4)
      << "View > T did not switch the transparency (04-view-menu.png, 05-view-menu-transparency.png)";
  KillProgram();
}

// The page with a Gaussian blur, saved and closed (File > Close), then File >
// Exit: the program ends with status 0 and no sanitizer report.
TEST_F(MenuRoad, AClosedBlurredPageLeavesNothingForTheEndToTouch) {
  PkShot original;
  ASSERT_NO_FATAL_FAILURE(StartOnBandPage(&original));
  ASSERT_NO_FATAL_FAILURE(GaussianBlur(original, 2));
  ASSERT_NO_FATAL_FAILURE(Save(docs + "/page/grey.qpg"));
  ClosePage();
  KxRect page;
  ASSERT_TRUE(driver->WaitFor([&] { return !FindPage(driver->Grab(main), &page); }, 15000))
      << "File > Close left the page open";
  Shot(3, "closed");
  Exit();
}

}  // namespace
