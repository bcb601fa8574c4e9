// The material palette's road: the palette of a fresh start shown (F10 when
// it is not), its tree of material sources with the three groups under the
// folder caption (the first selected, its list beside the tree), and its tool
// bar's tree button hiding the tree and showing it again. Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

const char kMaterialTitle[] = "素材";
// The tool bar at the top of the palette (17 dialog units), the caption
// above the tree (20 pixels) and the tree 150 pixels wide from x 2.
constexpr int kToolBarHeight = 34;
constexpr int kTreeTop = kToolBarHeight + 20, kTreeWidth = 150;
// The tree button: the tenth of the bar, at dialog x 141 (13 units wide; a
// dialog unit is 1.5 pixels across and 2 down in the bar's font).
constexpr int kTreeButtonX = (141 + 6) * 3 / 2, kTreeButtonY = (2 + 6) * 2;

class MaterialPaletteRoad : public PkRoadTest {
protected:
  Window OpenMaterialPalette() {
    driver->WaitShown("UTILITY", "图层", 10000);
    driver->Pause(1500);
    for (int tries = 0; tries < 3; ++tries) {
      if (!Palette(kMaterialTitle)) {
        PointAtMain();
        driver->Keys("F10");
        driver->WaitShown("UTILITY", kMaterialTitle, 10000);
      }
      driver->Pause(1000);
      if (Window w = Palette(kMaterialTitle)) return w;
    }
    return 0;
  }
  bool Place(Window palette) {
    for (int tries = 0; tries < 10; ++tries) {
      driver->Xdotool("windowsize " + N((long)palette) + " 520 300 windowmove " + N((long)palette) + " 1300 500");
      driver->Pause(800);
      const PkBox b = Box(palette);
      if (b.left == 1300 && b.top == 500 && b.Width() == 520 && b.Height() == 300) return true;
    }
    return false;
  }
  // Pixels of the tree's place (client coordinates) that pass the test.
  template <class Test>
  static int InTree(const PkShot& shot, Test&& test) {
    const POINT o = ClientOffset(kSizable);
    int n = 0;
    for (int y = o.y + kTreeTop + 2; y < std::min<int>(shot.height, o.y + kTreeTop + 70); ++y)
      for (int x = o.x + 4; x < std::min<int>(shot.width, o.x + kTreeWidth); ++x) n += test(shot.At(x, y)) ? 1 : 0;
    return n;
  }
  // Dark text of the tree's nodes.
  static int TreeText(const PkShot& shot) {
    return InTree(shot, [](uint32_t p) { return (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60; });
  }
  // The selection's highlight behind the selected group (blue); the group
  // list beside a hidden tree selects nothing.
  static int Highlight(const PkShot& shot) {
    return InTree(shot, [](uint32_t p) { return (p & 0xFF) > 0xA0 && (p >> 16 & 0xFF) < 0x60; });
  }
};

TEST_F(MaterialPaletteRoad, TheTreeOfMaterialSourcesShowsAndItsToolBarButtonHidesIt) {
  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(Place(palette)) << "the material palette cannot be moved into the free part of the screen";
  driver->Xdotool("windowraise " + N((long)palette));
  driver->Pause(500);
  const PkShot shown = Shot(palette, 1, "material-palette");
  EXPECT_GT(TreeText(shown), 60) << "the tree shows no group names (see 01-material-palette.png)";
  EXPECT_GT(Highlight(shown), 100) << "the first group is not selected (see 01-material-palette.png)";

  const PkBox box = Box(palette);
  const POINT o = ClientOffset(kSizable);
  const std::string button = N(box.left + o.x + kTreeButtonX) + " " + N(box.top + o.y + kTreeButtonY);
  driver->Xdotool("mousemove " + button + " click 1");
  driver->Pause(1000);
  const PkShot hidden = Shot(palette, 2, "tree-hidden");
  EXPECT_LT(Highlight(hidden), 10) << "the tree is still shown (see 02-tree-hidden.png)";
  driver->Xdotool("mousemove " + button + " click 1");
  driver->Pause(1000);
  EXPECT_GT(Highlight(Shot(palette, 3, "tree-shown-again")), 100);
}

}  // namespace
