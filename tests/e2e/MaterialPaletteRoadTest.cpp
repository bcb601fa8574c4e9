// The material palette's road: the palette of a fresh start shown (F10 when
// it is not), its tree of material sources with the three groups under the
// folder caption (the first selected, its list beside the tree), and its tool
// bar's tree button hiding the tree and showing it again; a page's layer
// dragged from the layer palette onto the palette's list of the user folder
// becomes a material there, and the material dragged from the list onto the
// page (with Shift: under the pointer) is a second copy of the layer's ink.
// Pictures in build/e2e/<test>/.
#include "PaletteRoadSteps.h"
#include "PkRoadFixture.h"

namespace {

using namespace pkroad;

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
  // Moves the palette (520 x 300) to the screen point.
  bool Place(Window palette, int left = 1300, int top = 500) {
    for (int tries = 0; tries < 10; ++tries) {
      driver->Xdotool("windowsize " + N((long)palette) + " 520 300 windowmove " + N((long)palette) + " " + N(left) +
                      " " + N(top));
      driver->Pause(800);
      const PkBox b = Box(palette);
      if (b.left == left && b.top == top && b.Width() == 520 && b.Height() == 300) return true;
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

TEST_F(MaterialPaletteRoad, ALayerRegisteredAsAMaterialIsDraggedOntoThePage) {
  // A page whose one layer holds a black block in its upper left part.
  const std::string pageFile = root + "/docs/page/page.qpg";
  const KxRect block(400, 300, 1000, 700);
  ASSERT_TRUE(SavePage(pageFile, 2400, 3400, &block));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(pageFile, &page));
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  // Over the page window's lower left, beside the page and clear of the layer palette.
  ASSERT_TRUE(Place(palette, 20, 560));
  driver->Xdotool("windowraise " + N((long)palette));
  driver->Pause(500);
  const PkBox box = Box(palette);
  const POINT o = ClientOffset(kSizable);
  const auto at = [&](int x, int y) { return N(box.left + o.x + x) + " " + N(box.top + o.y + y); };
  // The local group opened (a double click on its name) and its first folder
  // chosen, the user's (no factory materials are installed here): its list
  // shows beside the tree in place of the group's.
  const int rowHeight = 18;
  driver->Xdotool("mousemove " + at(40, kTreeTop + 2 + rowHeight / 2) + " click --repeat 2 --delay 80 1");
  driver->Pause(800);
  const PkShot groups = Shot(palette, 1, "local-group");
  driver->Xdotool("mousemove " + at(75, kTreeTop + 2 + rowHeight + rowHeight / 2) + " click 1");
  driver->Pause(1000);
  const PkShot userFolder = Shot(palette, 2, "user-folder");
  ASSERT_GT(userFolder.Differing(groups, o.x + kTreeWidth + 12, o.y + kToolBarHeight + 4, userFolder.width - 8,
                                 userFolder.height - 8),
            200)
      << "the user folder's list does not show (see 02-user-folder.png)";

  // The layer's row dragged from the layer palette onto the list.
  Window layers = Palette("图层");
  ASSERT_NE(layers, 0u) << "no layer palette shows with the page";
  const PkBox from = Box(layers);
  const POINT lo = ClientOffset(kSizable);
  const int listX = kTreeWidth + 60, listY = kTreeTop + 120;
  Drag(from.left + lo.x + kLayerNameX, from.top + lo.y + LayerRowMiddle(0), box.left + o.x + listX,
       box.top + o.y + listY);
  driver->Pause(1500);
  const PkShot registered = Shot(palette, 3, "registered");
  // The new row: what changed in the list's area.
  int changed = 0, sumX = 0, sumY = 0;
  for (int y = o.y + kToolBarHeight + 4; y < registered.height - 8; ++y)
    for (int x = o.x + kTreeWidth + 12; x < registered.width - 8; ++x)
      if (registered.At(x, y) != userFolder.At(x, y)) ++changed, sumX += x, sumY += y;
  ASSERT_GT(changed, 300) << "no new material in the list (see 03-registered.png)";
  const int rowX = sumX / changed, rowY = sumY / changed;

  // The material dragged onto the page's lower part with Shift held: the
  // layer's ink comes again under the pointer.
  const PkShot before = Shot(main, 4, "page-before");
  int wx, wy, ww, wh;
  driver->Geometry(main, &wx, &wy, &ww, &wh);
  const int dropX = page.left + page.Width() / 2, dropY = page.top + page.Height() * 3 / 4;
  const KxRect around(dropX - 30, dropY - 20, dropX + 30, dropY + 20);
  driver->Xdotool("keydown shift");
  Drag(box.left + rowX, box.top + rowY, wx + dropX, wy + dropY, 12);
  driver->Xdotool("keyup shift");
  driver->Pause(1500);
  const PkShot after = Shot(main, 5, "material-on-page");
  EXPECT_GT(after.Dark(around.left, around.top, around.right, around.bottom) -
                before.Dark(around.left, around.top, around.right, around.bottom),
            around.Width() * around.Height() / 2)
      << "the material's ink is not under the pointer (see 05-material-on-page.png)";
}

}  // namespace
