// Keys and clicks going between the page and the palettes in the running
// program: the keys an edit of a palette edits with (Ctrl+A, the clipboard's
// keys) stay in the edit and never reach the page. Pictures in
// build/e2e/<test>/.
#include "PaletteRoadSteps.h"

using namespace pkroad;

namespace {

class PaletteInputRoad : public PkPaletteRoadTest {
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
};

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
