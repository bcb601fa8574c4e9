// The property palette in the running program: shown at the first start
// with its one panel, which says that no layer is chosen, the palette just
// the panel's size, and after a restart back where the user put it; with a
// page open it shows the current layer's page, whose name and opacity the
// user changes, OK keeps as one step and one undo takes back; a tone layer's
// tone tab holds the tone designer, and a double click on its row opens it.
// Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

const char kPropertyTitle[] = "图层属性";
const char kLayerTitle[] = "图层";

class PropertyPaletteRoad : public PkRoadTest {
protected:
  // The layer page lies at (2, 0) of the palette's panel; its attribute page
  // in the tab control's display area, below one row of tabs.
  int PageX(int x) const { return 2 + 2 + X(x); }
  int PageY(int y) const { return (by + 6) + 2 + Y(y); }
  // The buttons below the attribute page, whose size is its controls' extent
  // (right, bottom in dialog units) and 2 pixels.
  POINT ModeButton(int right, int bottom) const {
    const int w = X(right) + 2, h = Y(bottom) + 2;
    return POINT{2 + (w + 6 - X(60)) / 2 + X(30), h + 26 + Y(6)};
  }
  POINT OkButton(int right, int bottom) const {
    const int w = X(right) + 2, h = Y(bottom) + 2;
    return POINT{2 + w + 6 - 2 * X(50) - 10 + X(25), h + 48 + Y(7)};
  }
  void TypeField(Window palette, int x, int y, const std::string& text) {
    ClickClient(palette, kFixed, PageX(x), PageY(y));
    driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
                 "BackSpace BackSpace BackSpace");
    std::string keys;
    for (char c : text) keys += std::string(1, c) + " ";
    driver->Keys(keys + "Return");
    driver->WaitIdle();
  }
  // Layer > New Layer (Ctrl+Shift+N), the tone kind (third in the kind list),
  // OK; the dialog's picture goes to `picture` in the test's folder when named.
  void NewToneLayer(const char* picture = nullptr) {
    PointAtMain();
    driver->Keys("ctrl+shift+n");
    const Window layerDialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
    ASSERT_NE(layerDialog, 0u) << "the new layer dialog did not open";
    int dx, dy, dw, dh;
    driver->Geometry(layerDialog, &dx, &dy, &dw, &dh);
    driver->Xdotool("mousemove " + N(dx + dw / 2) + " " + N(dy + 8));
    driver->Keys("alt+t Down Down");
    if (picture) driver->Settled(layerDialog).SavePng(shots + "/" + picture);
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000))
        << "the new layer dialog did not close";
  }
};

// The box of the dark pixels (text) of a picture below its caption; false
// when there are none.
bool TextBox(const PkShot& shot, int top, KxRect* box) {
  int minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
  for (int y = top; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t p = shot.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r < 0x50 && g < 0x50 && b < 0x50)
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
  if (maxX < 0) return false;
  *box = KxRect(minX, minY, maxX + 1, maxY + 1);
  return true;
}

TEST_F(PropertyPaletteRoad, ShowsItsPanelAtItsSizeAndComesBackWhereItWas) {
  ASSERT_TRUE(StartProgram());
  const Window property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u) << "the property palette is not shown";
  Screen(1, "palettes");
  const PkShot shot = Shot(property, 2, "property-palette");
  // The panel says that no layer is chosen: its text lies inside the
  // palette, below the caption, with the panel's margin to the right.
  KxRect text;
  ASSERT_TRUE(TextBox(shot, 24, &text)) << "the property palette shows no text";
  EXPECT_LT(text.right, shot.width - 4);
  EXPECT_LT(text.bottom, shot.height - 4);
  // The palette takes its panel's size: wide enough for the page (at least
  // the panel's least width) and no taller than the page with the caption.
  const PkBox placed = Box(property);
  EXPECT_GE(placed.Width(), 140);
  EXPECT_LT(placed.Height(), 160);

  // Moved by the user, it is there again after a restart.
  const int x = 700, y = 300;
  ASSERT_TRUE(driver->Xdotool("windowmove " + N((long)property) + " " + N(x) + " " + N(y)));
  driver->WaitIdle();
  const PkBox moved = Box(property);
  Screen(3, "moved");
  Exit();
  Start();
  const Window again = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(again, 0u) << "the property palette is not shown after a restart";
  const PkBox back = Box(again);
  EXPECT_EQ(back.left, moved.left);
  EXPECT_EQ(back.top, moved.top);
  EXPECT_EQ(back.Width(), placed.Width());
  EXPECT_EQ(back.Height(), placed.Height());
  Screen(4, "started-again");
  Exit();
}

TEST_F(PropertyPaletteRoad, ALayersNameAndOpacityChangeOnItsPageAndOneUndoBringsBothBack) {
  BaseUnits();
  const std::string file = docs + "/page/ink.qpg";
  const KxRect black(100, 100, 900, 1300);
  ASSERT_TRUE(SavePage(file, 1000, 1414, &black));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  const PkShot inked = Shot(1, "page");
  const int inkDark = inked.Dark(page.left, page.top, page.right, page.bottom);
  ASSERT_GT(inkDark, 1000) << "the page shows no ink";

  // The drawing layer chosen in the layer palette (its first row): the
  // property palette shows its page, the simple attribute page first, whose
  // button switches to the detailed page.
  Window property = TopLayerChosen(2);
  ASSERT_NE(property, 0u) << "the property palette shows no layer page (02-top-layer-chosen.png)";
  const Window layers = driver->WaitShown("UTILITY", kLayerTitle, 10000);
  Shot(property, 2, "simple-page");
  const POINT mode = ModeButton(154, 84);
  ClickClient(property, kFixed, mode.x, mode.y);
  ASSERT_TRUE(driver->WaitFor([&] { return Box(property).Height() > 300; }, 10000))
      << "the display-mode button brought no detailed page (02-simple-page.png)";
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  const PkShot detailed = Shot(property, 3, "detailed-page");
  const PkShot layersBefore = driver->Settled(layers);

  // The name and the opacity typed: the page shows the lighter ink at once.
  TypeField(property, 100, 23, "outline");
  TypeField(property, 60, 65, "40");
  const PkShot preview = Shot(4, "opacity-40");
  EXPECT_LT(preview.Dark(page.left, page.top, page.right, page.bottom), inkDark / 10)
      << "the opacity is not shown at once (04-opacity-40.png)";
  Shot(property, 5, "changed");
  // OK keeps both as one step.
  const POINT ok = OkButton(154, 182);
  ClickClient(property, kFixed, ok.x, ok.y);
  driver->WaitIdle();
  Shot(property, 6, "kept");
  const PkShot layersAfter = driver->Settled(layers);
  EXPECT_GT(layersAfter.Differing(layersBefore, 0, 24, layersAfter.width, layersAfter.height), 0)
      << "the layer palette does not show the new name";
  if (!layersAfter.Empty()) layersAfter.SavePng(shots + "/07-layers-renamed.png");

  // One undo brings the name and the opacity back.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitIdle();
  const PkShot undone = Shot(8, "undone");
  EXPECT_GT(undone.Dark(page.left, page.top, page.right, page.bottom), inkDark * 9 / 10)
      << "one undo did not bring the opacity back (08-undone.png)";
  const PkShot layersUndone = driver->Settled(layers);
  layersUndone.SavePng(shots + "/09-layers-undone.png");
  EXPECT_EQ(layersUndone.Differing(layersBefore, 0, 24, layersUndone.width, layersUndone.height), 0)
      << "the same undo did not bring the name back (09-layers-undone.png)";
  Shot(property, 10, "page-undone");
  // (The page above the display-mode button, which names the other mode.)
  EXPECT_EQ(driver->Settled(property).Differing(detailed, 0, 24, detailed.width, detailed.height - 70), 0)
      << "the attribute page does not show the layer as the undo left it (10-page-undone.png)";
  KillProgram();
}

// A tone layer made from the layer menu and chosen in the layer palette: the
// tone tab of its page holds the tone designer, which the palette grows to.
TEST_F(PropertyPaletteRoad, AToneLayersToneTabHoldsTheToneDesigner) {
  BaseUnits();
  const std::string file = docs + "/page/toned.qpg";
  const KxRect black(100, 100, 400, 400);
  ASSERT_TRUE(SavePage(file, 1000, 1414, &black));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Shot(1, "page");

  ASSERT_NO_FATAL_FAILURE(NewToneLayer("02-new-tone-layer.png"));
  Shot(3, "tone-layer");

  // The tone layer, the top one, chosen in the layer palette: the property
  // palette shows its layer page.
  Window property = TopLayerChosen(4);
  ASSERT_NE(property, 0u) << "the property palette shows no layer page (04-top-layer-chosen.png)";
  Shot(property, 4, "layer-page");

  // The second tab (the tone tab, right of the attribute tab) clicked: the
  // designer shows and the palette grows to it.
  PkShot shot;
  property = ToneDesignerTab(property, 5, &shot);
  ASSERT_NE(property, 0u) << "the tone tab shows no designer (05-tone-designer.png)";
  // The designer's preview, below its pointer buttons, shows the layer's dots.
  EXPECT_GT(shot.Dark(12, 24 + 60, shot.width - 14, 24 + 160), 2000)
      << "the designer's preview shows no dots (05-tone-designer.png)";
  Screen(6, "screen");
  KillProgram();
}

TEST_F(PropertyPaletteRoad, ADoubleClickOnAToneLayersRowOpensItsToneTab) {
  const std::string file = docs + "/page/settings.qpg";
  const KxRect black(100, 100, 400, 400);
  ASSERT_TRUE(SavePage(file, 1000, 1414, &black));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Shot(1, "page");

  ASSERT_NO_FATAL_FAILURE(NewToneLayer());

  const Window layers = driver->WaitShown("UTILITY", kLayerTitle, pktest::kWaitMs);
  ASSERT_NE(layers, 0u) << "the layer palette is not shown";
  const PkShot layerPalette = driver->Settled(layers);
  int clientTop = 0, clientLeft = 0;
  for (int y = 0; y < layerPalette.height && !clientTop; ++y)
    if ((layerPalette.At(layerPalette.width / 2, y) & 0xFFFFFF) == 0xF0F0F0) clientTop = y;
  for (int x = 0; x < layerPalette.width / 2 && !clientLeft; ++x)
    if ((layerPalette.At(x, clientTop + 1) & 0xFFFFFF) == 0xF0F0F0) clientLeft = x;
  ASSERT_GT(clientTop, 0) << "the layer palette's client area was not found";
  Window property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u) << "the property palette is not shown";
  // The tone layer's row (the top one) chosen: its attribute page.
  const std::string row = "mousemove --window " + N((long)layers) + " " + N(clientLeft + 120) + " " +
                          N(clientTop + 26 + 1 + 14 + 10);
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    driver->Xdotool(row + " click 1");
    shown = driver->WaitFor([&] { return Box(property).Height() > 160; }, 3000);
  }
  ASSERT_TRUE(shown) << "the property palette shows no layer page";
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  Shot(property, 2, "attribute-page");
  const int attributeHeight = Box(property).Height();

  // A double click on the row brings its tone tab with the designer: the
  // palette grows to it.
  bool designer = false;
  for (int attempt = 0; attempt < 5 && !designer; ++attempt) {
    driver->Xdotool(row + " click --repeat 2 --delay 80 1");
    designer = driver->WaitFor([&] { return Box(property).Height() > attributeHeight + 60; }, 3000);
  }
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  const PkShot shot = Shot(property, 3, "tone-tab");
  ASSERT_TRUE(designer) << "the double click opened no tone tab (03-tone-tab.png)";
  EXPECT_GT(shot.Dark(12, 24 + 60, shot.width - 14, 24 + 160), 2000)
      << "the designer's preview shows no dots (03-tone-tab.png)";
  KillProgram();
}

// A page opened from its story window: the property palette shows its
// current layer at once, as the layer palette does. The page window lies
// over the story window but for a strip at its left; a click there brings the
// story window up and makes it the active one (with a story on top the
// property palette has no layer to show), and a click on the strip of the
// page window right of the story window brings the page back.
TEST_F(PropertyPaletteRoad, APageFromItsStoryShowsItsLayerAndAClickBringsEitherWindowUp) {
  ASSERT_TRUE(StartProgram());
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("10.00", "14.00", 2, story, nullptr));
  const Window property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u) << "the property palette is not shown";
  std::vector<KxRect> thumbnails;
  ASSERT_TRUE(driver->WaitFor([&] { return (thumbnails = Thumbnails(driver->Settled(main))).size() == 2; }, 30000))
      << "the story window does not show its two pages";
  // The story window's frame on the row through the thumbnails: its outer
  // line is the darkest grey of the frames, left of them and right of them.
  const PkShot alone = Shot(1, "story");
  const int row = thumbnails[0].CenterPoint().y;
  constexpr uint32_t kFrameLine = 0x646464;
  int storyLeft = -1, storyRight = -1;
  for (int x = 1; x < thumbnails[1].left && storyLeft < 0; ++x)
    if (alone.At(x, row) == kFrameLine) storyLeft = x;
  for (int x = thumbnails[0].right; x < alone.width - 1 && storyRight < 0; ++x)
    if (alone.At(x, row) == kFrameLine) storyRight = x;
  ASSERT_TRUE(storyLeft > 0 && storyRight > 0) << "no story window frame on row " << row << " (01-story.png)";

  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "the first page did not open from the story window";
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() > 160; }, 10000))
      << "the property palette does not show the opened page's current layer";
  Screen(2, "page-opened");
  // A new window lies 26 pixels right of and below the one before it, at
  // its size: the story window shows a strip at its left, the page window
  // one right of the story window.
  const PkShot covered = Shot(3, "page-over-story");
  EXPECT_TRUE(Thumbnails(covered).empty()) << "the page window leaves the story's pages shown (03-page-over-story.png)";
  ASSERT_EQ(covered.At(storyLeft + 26, row), kFrameLine) << "no page window frame 26 pixels right of the story's";
  const PkBox m = Box(main);
  driver->Xdotool("mousemove " + N(m.left + storyLeft + 16) + " " + N(m.top + row) + " click 1");
  // (The open page's thumbnail is drawn greyed: the other one shows.)
  EXPECT_TRUE(driver->WaitFor([&] { return !Thumbnails(driver->Settled(main)).empty(); }, 10000))
      << "a click on the story window did not bring it up (04-story-clicked.png)";
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() < 160; }, 10000))
      << "the story window clicked did not become the active one: the property palette still shows a layer";
  Shot(4, "story-clicked");
  driver->Xdotool("mousemove " + N(m.left + storyRight + 12) + " " + N(m.top + row) + " click 1");
  EXPECT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).empty(); }, 10000))
      << "a click on the page window did not bring it back up (05-page-clicked.png)";
  EXPECT_TRUE(driver->WaitFor([&] { return Box(property).Height() > 160; }, 10000))
      << "the page window clicked did not become the active one again";
  Shot(5, "page-clicked");
  KillProgram();
}

}  // namespace
