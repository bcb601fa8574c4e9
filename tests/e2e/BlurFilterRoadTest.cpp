// The blur filters' road through the running program, on a page whose grey
// layer holds a band of mid densities: the Gaussian blur from the Filter
// menu with its preview (the page must change), OK (blurred), Ctrl+Z (back
// pixel for pixel) and Ctrl+Y (blurred again); the blur, strong blur,
// sharpen and tone inversion each changing the page and undone; and the
// Gaussian blur, the blur and the inversion recorded in an action and played
// on a second page of the same pixels. Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <cstdlib>
#include <string>

#include "FilterRoadSteps.h"

namespace {

class BlurFilterRoad : public PkFilterRoadTest {
 protected:
  // The Gaussian blur dialog's template size and its preview box.
  static constexpr int kDialogWidth = 173, kDialogHeight = 78;
  void ClickPreview(Window dialog) { ClickDialogUnits(dialog, kDialogWidth, kDialogHeight, 12, 66); }
  // The band (page pixels 100-900 x 300-1100 of 1000 x 1414) on the screen,
  // grown by `grow` screen pixels on each side.
  KxRect BandShown(int grow) const {
    const int w = shown.right - shown.left, h = shown.bottom - shown.top;
    return KxRect(shown.left + 100 * w / 1000 - grow, shown.top + 300 * h / 1414 - grow,
                  shown.left + 900 * w / 1000 + grow, shown.top + 1100 * h / 1414 + grow);
  }
  // The share (0 to 1) of the rectangle's pixels whose grey lies within
  // `tolerance` of the other picture's.
  static double Alike(const PkShot& a, const PkShot& b, const KxRect& r, int tolerance) {
    int alike = 0, all = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x, ++all)
        alike += std::abs(int(a.At(x, y) & 0xFF) - int(b.At(x, y) & 0xFF)) <= tolerance;
    return all ? double(alike) / all : 0.0;
  }
};

TEST_F(BlurFilterRoad, GaussianBlurPreviewsAppliesUndoesAndRedoes) {
  const std::string page = docs + "/page/grey.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBand));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "grey-page");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 1000) << "no grey band shown";

  ChooseFilter("e", "g");
  const Window dialog = FilterDialog();
  ASSERT_NE(dialog, 0u) << "the Gaussian blur opened no dialog";
  EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/02-dialog.png"));
  ClickPreview(dialog);
  ShotWhen(3, "preview-starts", original, false);
  // The preview runs block by block on a timer: its picture once it rests.
  PkShot preview = driver->Settled(main);
  for (int i = 0; i < 20; ++i) {
    driver->WaitIdle();
    PkShot next = driver->Settled(main);
    const bool rests = next.Differing(preview, shown.left, shown.top, shown.right, shown.bottom) == 0;
    preview = next;
    if (rests) break;
  }
  preview.SavePng(shots + "/04-preview.png");
  EXPECT_GT(preview.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "the preview did not change the page";
  // The low-precision preview shows the whole band at its place: its inner
  // part keeps the band's greys, and its edges are soft.
  const KxRect band = BandShown(0), inner = BandShown(-band.Width() / 8);
  EXPECT_GT(Alike(preview, original, inner, 12), 0.95) << "the preview does not show the band's greys at its place";
  EXPECT_LT(Alike(preview, original, KxRect(band.left - 3, inner.top, band.left + 3, inner.bottom), 8), 0.5)
      << "the band's left edge is not blurred in the preview";
  EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/04-dialog-preview.png"));
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(20000)) << "the dialog did not close on OK";
  const PkShot applied = Shot(5, "ok");
  EXPECT_GT(applied.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
      << "OK left the page unblurred";
  // The preview at low precision looks like the blur OK made at full resolution.
  EXPECT_GT(Alike(preview, applied, BandShown(12), 16), 0.9) << "the preview and the applied blur differ";

  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(6, "undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not bring the page back";
  driver->Keys("ctrl+y");
  const PkShot redone = ShotWhen(7, "redone", applied, true);
  EXPECT_EQ(redone.Differing(applied, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not blur the page again";

  // Cancel after a preview leaves the page as it was.
  ChooseFilter("e", "g");
  const Window again = FilterDialog();
  ASSERT_NE(again, 0u);
  ClickPreview(again);
  ShotWhen(8, "second-preview", redone, false);
  driver->Keys("Escape");
  ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on Escape";
  const PkShot cancelled = ShotWhen(9, "cancelled", redone, true);
  EXPECT_EQ(cancelled.Differing(redone, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Escape did not give the page back";
  KillProgram();
}

TEST_F(BlurFilterRoad, BlurSharpenAndInvertChangeThePageAndUndo) {
  const std::string page = docs + "/page/grey.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBand));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "grey-page");
  struct Filter {
    const char* name;
    const char* item;
    bool visible;
  } filters[] = {{"blur", "b", false},
                 {"strong-blur", "f", true},
                 {"sharpen", "s", true},
                 {"strong-sharpen", "o", true},
                 {"invert", "r", true}};
  int step = 2;
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.name);
    ChooseFilter("e", f.item);
    const PkShot changed = ShotWhen(step++, f.name, original, false, f.visible ? 20000 : 3000);
    // A box of one pixel does not show at the page's zoom of 25 %.
    if (f.visible) {
      EXPECT_GT(changed.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
            << "the filter did not change the page";
    }
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step++, (std::string(f.name) + "-undone").c_str(), original, true);
    EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not bring the page back";
    driver->Keys("ctrl+y");
    const PkShot redone = ShotWhen(step++, (std::string(f.name) + "-redone").c_str(), changed, true);
    EXPECT_EQ(redone.Differing(changed, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Y did not apply the filter again";
    driver->Keys("ctrl+z");
    ShotWhen(step++, (std::string(f.name) + "-undone-again").c_str(), original, true);
  }
  KillProgram();
}

// The Gaussian blur, the blur and the inversion recorded in a new action on
// one page and played on another page of the same pixels: both end the same.
TEST_F(BlurFilterRoad, RecordedBlursReplayOnAnotherPageWithTheSamePixels) {
  std::string second;
  Window palette = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecordingOnTwoPages(&second, &palette));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("e", "g", [] {}));
  ChooseFilter("e", "b");
  driver->WaitIdle();
  ChooseFilter("e", "r");
  driver->WaitIdle();
  ASSERT_NO_FATAL_FAILURE(StopAndPlayOn(second, palette));
  KillProgram();
}

}  // namespace
