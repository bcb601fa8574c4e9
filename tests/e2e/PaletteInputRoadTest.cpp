// Keys and clicks going between the page and the palettes in the running
// program: the keys an edit of a palette edits with (Ctrl+A, the clipboard's
// keys) stay in the edit and never reach the page; the first click on a
// palette is that palette's, after the page, after another palette and where
// it was raised over others. Pictures in build/e2e/<test>/.
#include "PaletteRoadSteps.h"
#include "TonePaletteSteps.h"

using namespace pkroad;

namespace {

class PaletteInputRoad : public WithTonePalette<PkPaletteRoadTest> {
protected:
  // The box of the lowest line of dark text in the left half of a picture
  // (a button's label); empty when there is none.
  static KxRect LowestLabel(const PkShot& shot) {
    auto dark = [&](int x, int y) {
      const uint32_t p = shot.At(x, y);
      return ((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50;
    };
    auto inkRow = [&](int y) {
      for (int x = 4; x < shot.width / 2; ++x)
        if (dark(x, y)) return true;
      return false;
    };
    int bottom = shot.height - 4;
    while (bottom > 0 && !inkRow(bottom)) --bottom;
    int top = bottom;
    while (top > 0 && inkRow(top - 1)) --top;
    int left = shot.width, right = -1;
    for (int y = top; y <= bottom; ++y)
      for (int x = 4; x < shot.width / 2; ++x)
        if (dark(x, y)) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) return KxRect();
    return KxRect(left, top, right + 1, bottom + 1);
  }
  // The screen point of the layer palette's row `fromTop` (0 the top layer),
  // in its name area; the client origin is found in the palette's picture:
  // the first row of the button face below the caption.
  POINT LayerRowPoint(Window layers, int fromTop) {
    const PkShot shot = driver->Settled(layers);
    int top = 0, left = 0;
    for (int y = 0; y < shot.height && !top; ++y)
      if ((shot.At(shot.width / 2, y) & 0xFFFFFF) == 0xF0F0F0) top = y;
    for (int x = 0; x < shot.width / 2 && !left; ++x)
      if ((shot.At(x, top + 1) & 0xFFFFFF) == 0xF0F0F0) left = x;
    const PkBox b = Box(layers);
    return POINT{b.left + left + pkroad::kLayerNameX + 30, b.top + top + pkroad::LayerRowMiddle(fromTop)};
  }
  // The colour of the layer palette at a screen point: a row's name area is
  // white, or in the selection's colour when the row is chosen.
  uint32_t RowColour(Window layers, POINT row) {
    const PkBox b = Box(layers);
    return driver->Grab(layers).At(row.x - b.left, row.y - b.top) & 0xFFFFFF;
  }
  // The palette moved (at its size) so that its top left lies at the screen
  // point; the program may still be placing it: moved again until it holds.
  bool MoveTo(Window palette, int x, int y) {
    return driver->WaitFor(
        [&] {
          driver->Xdotool("windowmove " + N((long)palette) + " " + N(x) + " " + N(y));
          driver->WaitIdle();
          const PkBox b = Box(palette);
          return b.left == x && b.top == y;
        },
        10000);
  }
  static bool Inside(const PkBox& b, POINT p) { return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom; }
};

// The first click on a palette is that palette's: after a click on the page
// (a tool button chooses its tool, the option palette's title names it),
// after a click on another palette (a layer row becomes the current layer),
// and on a palette raised over others, where the one below lay over it
// before (the tone palette's folder shows what it holds; the tool and layer
// palettes raised over the tone palette take the click at a point the tone
// palette covered).
TEST_F(PaletteInputRoad, TheFirstClickOnAPaletteIsThatPalettes) {
  const std::string file = docs + "/page/layers.qpg";
  ASSERT_TRUE(SaveLayeredPage(file));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  const Window layers = driver->WaitShown("UTILITY", kLayerTitle, 10000);
  ASSERT_NE(layers, 0u) << "the layer palette is not shown";
  const Window tools = ToolPalette();
  ASSERT_NE(tools, 0u) << "the tool palette is not shown";

  // After the page: a click there, then one on the panel tool's button.
  driver->Xdotool("mousemove --window " + W() + " " + N(page.left + 20) + " " + N(page.top + 20) + " click 1");
  driver->WaitIdle();
  int x = 0, y = 0;
  ASSERT_TRUE(ToolButtonPoint(3, 0, &x, &y)) << "no frame tools in the tool palette";
  driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
  EXPECT_TRUE(driver->WaitFor([&] { return OptionTitle().find("格分割") != std::string::npos; }, 5000))
      << "the first click on the tool palette after the page chose no tool (" << OptionTitle() << ")";
  Screen(1, "tool-after-page");

  // After the tool palette: layer A's row (the fourth; C is current), whose
  // name area takes the colour of a chosen row.
  const POINT a = LayerRowPoint(layers, 3);
  ASSERT_EQ(RowColour(layers, a), 0xFFFFFFu) << "layer A shows chosen before its click";
  driver->Xdotool("mousemove " + N(a.x) + " " + N(a.y) + " click 1");
  EXPECT_TRUE(driver->WaitFor([&] { return RowColour(layers, a) != 0xFFFFFFu; }, 5000))
      << "the first click on the layer palette after the tool palette did not choose layer A";
  const uint32_t chosen = RowColour(layers, a);
  Shot(layers, 2, "layer-after-tools");

  // The tone palette shown over the palettes' columns and raised: its
  // user folder 用户 (the second row of its tree, the factory's folder 默认
  // chosen) clicked where another palette lies below it; looked at raised
  // again, in case the click went to that other palette, which then came up.
  const Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown (F6)";
  ASSERT_TRUE(Place(tone));
  Raise(tone);
  const PkShot tones = Shot(tone, 3, "tone-raised");
  constexpr int kTreeRow = 18, kTreeTop = kToolBarHeight + 20 + 2;
  const auto coveredOnlyBy = [&](Window top, POINT p, bool* alone) {
    bool over = false;
    for (Window w : Palettes())
      over |= w != top && Inside(Box(w), p);
    *alone = !over;
  };
  const POINT users = At(tone, 40, kTreeTop + kTreeRow + kTreeRow / 2);
  bool alone = true;
  coveredOnlyBy(tone, users, &alone);
  ASSERT_FALSE(alone) << "no palette lies below the tone palette's folder 用户 (03-tone-raised.png)";
  driver->Xdotool("mousemove " + N(users.x) + " " + N(users.y) + " click 1");
  driver->WaitIdle();
  Raise(tone);
  const POINT o = ClientOffset(kSizable);
  const KxRect list(o.x + kFirstIconX - 32, o.y + kFirstIconY - 20, o.x + kFirstIconX + 300, o.y + kFirstIconY + 60);
  EXPECT_GT(Shot(tone, 4, "tone-folder").Differing(tones, list.left, list.top, list.right, list.bottom), 200)
      << "the first click on the raised tone palette did not open the folder 用户 (04-tone-folder.png)";

  // The tone palette used last (a click on its folder 默认 where it lies
  // over the main window only) and laid over another palette, which is then
  // raised over it.
  const auto toneUsedOver = [&](Window below, int x, int y) {
    ASSERT_TRUE(MoveTo(tone, x, y));
    Raise(tone);
    const POINT factory = At(tone, 40, kTreeTop + kTreeRow / 2);
    bool clear = false;
    coveredOnlyBy(tone, factory, &clear);
    ASSERT_TRUE(clear) << "another palette lies below the tone palette's folder 默认";
    driver->Xdotool("mousemove " + N(factory.x) + " " + N(factory.y) + " click 1");
    driver->WaitIdle();
    Raise(below);
  };
  // The tool palette: a button of its first run, which the tone palette covered.
  const PkBox toolBox = Box(tools);
  ASSERT_NO_FATAL_FAILURE(toneUsedOver(tools, toolBox.right + 10 - 520, toolBox.top - 200));
  ASSERT_TRUE(ToolButtonPoint(1, 0, &x, &y)) << "no first run of tools in the tool palette";
  ASSERT_TRUE(Inside(Box(tone), POINT{x, y})) << "the tone palette does not cover the tool palette's first button";
  const std::string before = OptionTitle();
  driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
  EXPECT_TRUE(driver->WaitFor([&] { return OptionTitle() != before; }, 5000))
      << "the first click on the raised tool palette chose no tool (" << before << ")";
  Screen(5, "tool-raised");

  // The layer palette: the top layer C's row, which the tone palette covered.
  const PkBox layerBox = Box(layers);
  ASSERT_NO_FATAL_FAILURE(toneUsedOver(layers, layerBox.left + 250 - 520, layerBox.top));
  const POINT c = LayerRowPoint(layers, 0);
  ASSERT_TRUE(Inside(Box(tone), c)) << "the tone palette does not cover layer C's row";
  ASSERT_NE(RowColour(layers, c), chosen) << "layer C still shows chosen";
  driver->Xdotool("mousemove " + N(c.x) + " " + N(c.y) + " click 1");
  EXPECT_TRUE(driver->WaitFor([&] { return RowColour(layers, c) == chosen; }, 5000))
      << "the first click on the raised layer palette did not choose layer C";
  Screen(6, "layer-raised");
  KillProgram();
}

// Keys typed into the edits of the palettes stay there, modifiers and all:
// Ctrl+A in the navigator's zoom box selects the box's text, not the page, so
// that a typed 50 replaces it; Ctrl+C there and Ctrl+V in the layer name box
// of the property palette carry the text over, and the page is left alone.
TEST_F(PaletteInputRoad, EditingKeysInAPalettesEditStayInTheEdit) {
  BaseUnits();
  const std::string file = docs + "/page/layers.qpg";
  ASSERT_TRUE(SaveLayeredPage(file));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  const Window nav = Palette(kNavigatorTitle);
  ASSERT_NE(nav, 0u) << "the navigator is not shown";
  const PkShot before = Shot(1, "page");

  ClickClient(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY);
  driver->Keys("ctrl+a");
  driver->WaitIdle();
  Shot(nav, 2, "zoom-box-selected");
  const PkShot afterSelectAll = Shot(3, "page-after-ctrl-a");
  EXPECT_EQ(afterSelectAll.Differing(before, page.left - 4, page.top - 4, page.right + 4, page.bottom + 4), 0)
      << "Ctrl+A in the zoom box changed the page (03-page-after-ctrl-a.png: a selection?)";
  driver->Keys("5 0 Return");
  KxRect zoomed;
  EXPECT_TRUE(driver->WaitFor(
      [&] { return FindPage(driver->Settled(main), &zoomed) && std::abs(zoomed.Width() - kLayeredWidth / 2) <= 2; },
      10000))
      << "50 typed over the selected zoom gave a page " << zoomed.Width() << " wide, not " << kLayeredWidth / 2;
  Shot(4, "page-50");

  // The zoom copied and pasted as the top layer's name.
  ClickClient(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY);
  driver->Keys("ctrl+a ctrl+c");
  const Window property = TopLayerChosen(5);
  ASSERT_NE(property, 0u);
  // The name box of the attribute page (at 100, 23 in its dialog units).
  ClickClient(property, kFixed, 2 + 2 + X(100), (by + 6) + 2 + Y(23));
  driver->Keys("ctrl+a ctrl+v");
  driver->WaitIdle();
  Shot(property, 6, "name-pasted");
  // The page's OK: the dark label lowest in the palette's left half.
  const KxRect ok = LowestLabel(driver->Settled(property));
  ASSERT_FALSE(ok.IsRectEmpty()) << "no OK button on the property page (06-name-pasted.png)";
  driver->Xdotool("mousemove --window " + N((long)property) + " " + N(ok.CenterPoint().x) + " " +
                  N(ok.CenterPoint().y) + " click 1");
  driver->WaitIdle();
  Shot(7, "page-after-paste");
  Save(file);
  std::string why;
  const std::vector<LayerSeen> layers = ReadLayers(file, &why);
  ASSERT_FALSE(layers.empty()) << why;
  EXPECT_EQ(layers.back().name, "50.0") << "Ctrl+V in the name box did not paste the zoom copied from the zoom box";
  EXPECT_EQ(layers.size(), 4u) << "a key typed into an edit reached the page";
  KillProgram();
}

}  // namespace
