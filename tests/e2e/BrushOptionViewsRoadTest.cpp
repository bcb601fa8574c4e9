// The brush option views in the running program: the pen's general view
// shows its head beside the size, and the head grows as ']' steps the size
// up; the airbrush's view shows its spray; the eraser's vector modes are
// pictures; the opacity is greyed on a layer that keeps no graded densities
// (a new tone layer) and usable again on the drawing layer. Pictures in
// build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

class BrushOptionViewsRoad : public PkRoadTest {
protected:
  Window OptionPalette() { return Palette("工具选项"); }
  bool Choose(const char* key, const char* name) {
    PointAtMain();
    driver->Keys(key);
    return driver->WaitFor([&] { return driver->Title(OptionPalette()).find(name) != std::string::npos; }, 10000);
  }
  // The option palette's picture once it changed from `before` (or, with no
  // `before`, once settled); empty after a while.
  PkShot OptionsAfter(const PkShot* before) {
    PkShot now;
    driver->WaitFor(
        [&] {
          const Window w = OptionPalette();
          now = w ? driver->Settled(w, 2000) : PkShot();
          return !now.Empty() && (!before || now.pixels != before->pixels);
        },
        10000);
    return now;
  }
  // Dark pixels of the head preview: the 50 x 50 box right of the first
  // row's slider button, at the palette's right side below its caption.
  static int HeadInk(const PkShot& shot) {
    int n = 0;
    for (int y = 20; y < std::min(shot.height, 100); ++y)
      for (int x = shot.width - 62; x < shot.width - 4; ++x) {
        const uint32_t p = shot.At(x, y);
        n += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 64;
      }
    return n;
  }
};

TEST_F(BrushOptionViewsRoad, HeadPreviewsEraseModePicturesAndTheOpacityOfTheLayer) {
  const std::string file = docs + "/page/brush.qpg";
  const KxRect black(300, 300, 900, 700);
  ASSERT_TRUE(SavePage(file, 1200, 1200, &black));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));

  // ---- The pen's head beside its size; ']' makes it larger.
  ASSERT_TRUE(Choose("p", "钢笔")) << "'p' did not choose the pen";
  const PkShot small = OptionsAfter(nullptr);
  ASSERT_FALSE(small.Empty());
  small.SavePng(shots + "/01-pen-head.png");
  const int smallInk = HeadInk(small);
  EXPECT_GT(smallInk, 0) << "the pen's view shows no head (01-pen-head.png)";
  PointAtMain();
  driver->Keys("bracketright bracketright bracketright bracketright bracketright bracketright");
  const PkShot large = OptionsAfter(&small);
  large.SavePng(shots + "/02-pen-head-larger.png");
  EXPECT_GT(HeadInk(large), smallInk + 20) << "the head did not grow with the size (02-pen-head-larger.png)";

  // ---- The airbrush's spray beside its spray size.
  ASSERT_TRUE(Choose("b", "喷枪")) << "'b' did not choose the airbrush";
  const PkShot spray = OptionsAfter(nullptr);
  spray.SavePng(shots + "/03-airbrush-head.png");
  EXPECT_GT(HeadInk(spray), 0) << "the airbrush's view shows no head (03-airbrush-head.png)";

  // ---- The eraser's three vector modes as pictures.
  ASSERT_TRUE(Choose("e", "橡皮擦")) << "'e' did not choose the eraser";
  const PkShot eraser = OptionsAfter(nullptr);
  eraser.SavePng(shots + "/04-eraser-modes.png");

  // ---- The opacity greyed on a new tone layer, usable again after undo.
  ASSERT_TRUE(Choose("p", "钢笔"));
  const PkShot usable = OptionsAfter(nullptr);
  usable.SavePng(shots + "/05-opacity-on-drawing-layer.png");
  PointAtMain();
  driver->Keys("ctrl+shift+n");
  const Window dialog = WaitDialog(10000);
  ASSERT_NE(dialog, 0u) << "the new layer dialog did not open";
  PointAtCaption(dialog);
  driver->Keys("alt+t Down Down");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the new layer dialog did not close";
  const PkShot greyed = OptionsAfter(&usable);
  greyed.SavePng(shots + "/06-opacity-on-tone-layer.png");
  // The opacity row at the bottom of the palette: its edit and slider
  // button are drawn greyed on the tone layer, as they were on the drawing
  // layer once the new layer is undone.
  auto row = [](const PkShot& a, const PkShot& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    return a.Differing(b, 4, a.height - 30, a.width - 4, a.height - 4);
  };
  EXPECT_GT(row(greyed, usable), 10) << "the opacity row is drawn as usable on a tone layer (06-opacity-on-tone-layer.png)";
  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot back = OptionsAfter(&greyed);
  back.SavePng(shots + "/07-opacity-back.png");
  EXPECT_EQ(row(back, usable), 0) << "the opacity is not usable again on the drawing layer (07-opacity-back.png)";
  KillProgram();
}

}  // namespace
