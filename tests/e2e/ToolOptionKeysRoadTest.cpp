// The keys of the tool options and a sample of the other command keys in
// the running program, typed on an open page: with the pen, '1' and '2' turn
// its in and out tapers on and off and ']' and '[' step its size (the option
// palette shows each, and the size in its head preview); with the magic wand
// '0' turns "all layers" on and off; with the hand, which has none of these,
// '1' says so in the status bar. Then keys of the command table that a person
// meets on a page: Ctrl+R shows the rulers, Ctrl+4 the transparent parts,
// F5 hides and shows the navigator, Tab all palettes, Ctrl+A and Delete clear
// the ink, Ctrl+Z brings it back, Ctrl+Shift+N opens the new layer dialog.
// The headless key table walks every key with every tool; this road is what
// a person sees of them. Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

class ToolOptionKeysRoad : public PkRoadTest {
protected:
  Window OptionPalette() { return Palette("工具选项"); }
  // The option palette's picture changes from `before` (the palette redraws
  // its views); false after a while.
  bool OptionsChangeFrom(const PkShot& before) {
    return driver->WaitFor(
        [&] {
          const Window w = OptionPalette();
          const PkShot now = w ? driver->Grab(w) : PkShot();
          return !now.Empty() && now.pixels != before.pixels;
        },
        10000);
  }
  // The option palette's picture becomes `back` again.
  bool OptionsComeBackTo(const PkShot& back) {
    return driver->WaitFor(
        [&] {
          const Window w = OptionPalette();
          const PkShot now = w ? driver->Grab(w) : PkShot();
          return !now.Empty() && now.pixels == back.pixels;
        },
        10000);
  }
  // A tool chosen by its key on the page; false when the option palette's
  // title does not come to name it.
  bool Choose(const char* key, const char* name) {
    PointAtMain();
    driver->Keys(key);
    return driver->WaitFor([&] { return driver->Title(OptionPalette()).find(name) != std::string::npos; }, 10000);
  }
  // The main window's status bar: its bottom rows.
  PkShot StatusBar() {
    const PkShot all = driver->Grab(main);
    PkShot bar;
    if (all.Empty()) return bar;
    bar.width = all.width;
    bar.height = 22;
    for (int y = all.height - bar.height; y < all.height; ++y)
      for (int x = 0; x < all.width; ++x) bar.pixels.push_back(all.At(x, y));
    return bar;
  }
};

TEST_F(ToolOptionKeysRoad, OptionKeysReachTheChosenToolAndCommandKeysRunOnThePage) {
  const std::string file = docs + "/page/keys.qpg";
  const KxRect black(300, 300, 900, 700);
  ASSERT_TRUE(SavePage(file, 1200, 1200, &black));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Shot(1, "page");

  // ---- The pen's options by their keys.
  ASSERT_TRUE(Choose("p", "钢笔")) << "'p' did not choose the pen";
  ASSERT_NE(OptionPalette(), 0u);
  const PkShot pen = Shot(OptionPalette(), 2, "pen-options");
  const struct {
    const char* on;
    const char* off;
    const char* name;
  } toggles[] = {{"1", "1", "taper-in"}, {"2", "2", "taper-out"}, {"bracketright", "bracketleft", "size"}};
  int step = 3;
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.name);
    PointAtMain();
    driver->Keys(t.on);
    EXPECT_TRUE(OptionsChangeFrom(pen)) << "the option palette did not follow the key of " << t.name;
    Shot(OptionPalette(), step++, t.name);
    PointAtMain();
    driver->Keys(t.off);
    EXPECT_TRUE(OptionsComeBackTo(pen)) << "the second key did not bring the pen's " << t.name << " back";
  }

  // ---- The magic wand's "all layers" by '0'.
  ASSERT_TRUE(Choose("w", "魔棒")) << "'w' did not choose the magic wand";
  const PkShot wand = Shot(OptionPalette(), step++, "wand-options");
  PointAtMain();
  driver->Keys("0");
  EXPECT_TRUE(OptionsChangeFrom(wand)) << "'0' did not turn the wand's all-layers option";
  Shot(OptionPalette(), step++, "wand-all-layers");
  PointAtMain();
  driver->Keys("0");
  EXPECT_TRUE(OptionsComeBackTo(wand));

  // ---- The hand has no taper: the status bar says so.
  ASSERT_TRUE(Choose("h", "抓手")) << "'h' did not choose the hand";
  const PkShot quiet = StatusBar();
  PointAtMain();
  driver->Keys("1");
  EXPECT_TRUE(driver->WaitFor([&] { return StatusBar().pixels != quiet.pixels; }, 10000))
      << "the status bar said nothing of the hand's missing taper";
  Shot(step++, "hand-no-taper");

  // ---- Command keys on the page.
  auto pageChanges = [&](const char* keys, const char* name) {
    const PkShot before = driver->Settled(main);
    PointAtMain();
    driver->Keys(keys);
    const bool changed = driver->WaitFor([&] { return driver->Grab(main).pixels != before.pixels; }, 10000);
    Shot(step++, name);
    return changed;
  };
  EXPECT_TRUE(pageChanges("ctrl+r", "rulers")) << "Ctrl+R showed no rulers";
  EXPECT_TRUE(pageChanges("ctrl+r", "rulers-off")) << "Ctrl+R did not take the rulers away";
  const Window navigator = Palette("导航");
  ASSERT_NE(navigator, 0u) << "the navigator palette is not shown";
  PointAtMain();
  driver->Keys("F5");
  EXPECT_TRUE(driver->WaitFor([&] { return Palette("导航") == 0; }, 10000)) << "F5 did not hide the navigator";
  PointAtMain();
  driver->Keys("F5");
  EXPECT_TRUE(driver->WaitFor([&] { return Palette("导航") != 0; }, 10000)) << "F5 did not show the navigator again";
  const size_t palettes = Palettes().size();
  PointAtMain();
  driver->Keys("Tab");
  EXPECT_TRUE(driver->WaitFor([&] { return Palettes().empty(); }, 10000)) << "Tab did not hide the palettes";
  PointAtMain();
  driver->Keys("Tab");
  EXPECT_TRUE(driver->WaitFor([&] { return Palettes().size() == palettes; }, 10000))
      << "Tab did not show the palettes again";
  PlaceWindows();

  // Select all and Delete clear the ink; Ctrl+Z brings it back.
  const KxRect ink(page.left + page.Width() / 4 + 4, page.top + page.Height() / 4 + 4,
                   page.left + page.Width() * 3 / 4 - 4, page.top + page.Height() * 7 / 12 - 4);
  const PkShot inked = driver->Settled(main);
  const int dark = inked.Dark(ink.left, ink.top, ink.right, ink.bottom);
  ASSERT_GT(dark, ink.Width() * ink.Height() / 2) << "the page shows no ink where it is";
  PointAtMain();
  driver->Keys("ctrl+a");
  PointAtMain();
  driver->Keys("Delete");
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        const PkShot now = driver->Grab(main);
        return now.Dark(ink.left, ink.top, ink.right, ink.bottom) < dark / 10;
      },
      15000))
      << "Ctrl+A and Delete did not clear the ink";
  Shot(step++, "cleared");
  PointAtMain();
  driver->Keys("ctrl+z");
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        const PkShot now = driver->Grab(main);
        return now.Dark(ink.left, ink.top, ink.right, ink.bottom) > dark * 9 / 10;
      },
      15000))
      << "Ctrl+Z did not bring the ink back";
  Shot(step++, "undone");

  // A dialog: the new layer dialog, cancelled.
  PointAtMain();
  driver->Keys("ctrl+shift+n");
  const Window dialog = WaitDialog(10000);
  ASSERT_NE(dialog, 0u) << "Ctrl+Shift+N opened no dialog";
  Shot(dialog, step++, "new-layer-dialog");
  PointAtCaption(dialog);
  driver->Keys("Escape");
  EXPECT_TRUE(DialogsGone(10000));
  KillProgram();
}

}  // namespace
