// The cloud and the distortion filters' road through the running program: on
// a page whose grey layer holds a band of mid densities, the Filter menu's
// cloud (drawn at once, no dialog) and polar coordinates, wave, spiral and
// zigzag (each confirmed in its dialog as it opens) must change the page, and
// Ctrl+Z must bring it back pixel for pixel. Then the same steps recorded in
// an action replay on a second page of the same pixels with the same result
// (the cloud too: its record keeps the seed it drew with). Concentration and
// stream lines show their pages in the property palette, whose OK keeps them; the
// layer's concentration tab opens their page again. Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <string>

#include "FilterRoadSteps.h"

namespace {

class DistortionFilterRoad : public PkFilterRoadTest {
 protected:
  struct Filter {
    const char* name;
    const char* submenu;  // letters in the Filter menu
    const char* item;
    bool dialog;
    int height;  // the dialog's template height in units when its first row has a slider button
  };
  static constexpr Filter kFilters[] = {
      {"cloud", "d", "l", false, 0}, {"polar", "t", "p", true, 0},   {"wave", "t", "w", true, 84},
      {"spiral", "t", "s", true, 67}, {"zigzag", "t", "z", true, 67},
  };
  // Chooses the filter and, when it has a dialog, takes its values as they open.
  void Run(const Filter& f) {
    ChooseFilter(f.submenu, f.item);
    if (!f.dialog) return;
    const Window dialog = FilterDialog();
    ASSERT_NE(dialog, 0u) << "the filter opened no dialog";
    const PkShot shot = driver->Settled(dialog);
    EXPECT_TRUE(shot.SavePng(shots + "/" + f.name + "-dialog.png"));
    if (f.height) {
      // The first row's slider button (110, 7, 13 x 13 units of 150 wide) shows its arrow.
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      DialogPoint(dialog, 150, f.height, 112, 9, &x0, &y0);
      DialogPoint(dialog, 150, f.height, 122, 18, &x1, &y1);
      const int arrow = shot.Dark(x0, y0, x1, y1);
      EXPECT_GT(arrow, 5) << "the slider button is not drawn (" << arrow << " dark pixels)";
    }
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
  }
};

TEST_F(DistortionFilterRoad, CloudAndEachDistortionChangeThePageAndUndo) {
  PkShot original;
  ASSERT_NO_FATAL_FAILURE(StartOnBandPage(&original));

  int step = 2;
  for (const Filter& f : kFilters) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(Run(f));
    const PkShot applied = ShotWhen(step++, (std::string(f.name) + "-ok").c_str(), original, false);
    EXPECT_GT(applied.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
        << "the filter did not change the page";
    UndoToOriginal(step++, f.name, original);
  }
  KillProgram();
}

// Concentration lines (描画 > 集中线), then stream lines (描画 > 流线): the page
// previews them at once and the property palette shows their page; Return is
// the palette's OK, which keeps the lines on the page, and Ctrl+Z takes them
// back.
TEST_F(DistortionFilterRoad, ConcentrationAndStreamLinesShowTheirPagesAndOkKeepsThem) {
  PkShot original;
  ASSERT_NO_FATAL_FAILURE(StartOnBandPage(&original));
  ChooseFilter("d", "c");
  const PkShot preview = ShotWhen(2, "concentration-preview", original, false);
  EXPECT_GT(preview.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "the page shows no lines";
  ASSERT_NE(driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs), 0u) << "the property palette is not shown";
  PlaceWindows();
  const Window property = driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs);
  ASSERT_NE(property, 0u);
  Shot(property, 3, "concentration-page");
  const int withPage = Box(property).Height();
  EXPECT_GT(withPage, 300) << "the palette shows no concentration-line page";
  driver->Keys("Return");
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() < withPage; }, 10000))
      << "the concentration-line page did not close on OK";
  const PkShot kept = ShotWhen(4, "concentration-ok", original, false);
  EXPECT_GT(kept.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "OK did not keep the lines";
  // The layer carries the lines now: its 集中线 tab, the third (after the
  // attribute and tone tabs of the grey layer), opens their page again;
  // Cancel leaves the lines as they were. The palettes are laid out again
  // first: the shorter palette lies under another one.
  PlaceWindows();
  bool reopened = false;
  for (int x : {100, 94, 108}) {
    ClickClient(property, kFixed, 2 + x, 11);
    reopened = driver->WaitFor([&] { return Box(property).Height() > 300; }, 3000);
    if (reopened) break;
  }
  PlaceWindows();
  Shot(property, 5, "concentration-tab");
  EXPECT_TRUE(reopened) << "the layer's concentration tab shows no page (05-concentration-tab.png)";
  // 取消, the last button at the foot of the palette.
  const PkBox reopenedBox = Box(property);
  const int reopenedHeight = reopenedBox.Height();
  driver->Xdotool("mousemove --window " + std::to_string((long)property) + " " +
                  std::to_string(reopenedBox.Width() - 44) + " " + std::to_string(reopenedHeight - 20) + " click 1");
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() < reopenedHeight; }, 10000))
      << "the reopened page did not close on Cancel";
  const PkShot cancelled = ShotWhen(6, "concentration-tab-cancel", kept, true);
  EXPECT_EQ(cancelled.Differing(kept, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Cancel changed the lines";
  UndoToOriginal(7, "concentration", original);

  // Stream lines (描画 > 流线) the same way: previewed at once, their page in
  // the palette, kept by OK.
  ChooseFilter("d", "s");
  const PkShot streamPreview = ShotWhen(8, "stream-preview", original, false);
  EXPECT_GT(streamPreview.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "the page shows no stream lines";
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() > 300; }, 10000))
      << "the palette shows no stream-line page";
  PlaceWindows();  // the taller palette kept on the screen
  Shot(property, 9, "stream-page");
  const int withStreamPage = Box(property).Height();
  driver->Keys("Return");
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() < withStreamPage; }, 10000))
      << "the stream-line page did not close on OK";
  const PkShot streamKept = ShotWhen(10, "stream-ok", original, false);
  EXPECT_GT(streamKept.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "OK did not keep the stream lines";
  UndoToOriginal(11, "stream", original);
  KillProgram();
}

// All five recorded in a new action on one page, the action played on another
// page of the same pixels: both pages end the same.
TEST_F(DistortionFilterRoad, RecordedCloudAndDistortionsReplayOnAnotherPageWithTheSamePixels) {
  std::string second;
  Window palette = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecordingOnTwoPages(&second, &palette));
  const PkShot original = driver->Settled(main);
  PkShot before = original;
  int step = 10;
  for (const Filter& f : kFilters) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(Run(f));
    before = ShotWhen(step++, (std::string(f.name) + "-recorded").c_str(), before, false);
  }
  EXPECT_GT(before.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000);
  ASSERT_NO_FATAL_FAILURE(StopAndPlayOn(second, palette));
  KillProgram();
}

}  // namespace
