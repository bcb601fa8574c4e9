// The property palette in the running program: shown at the first start
// with its one panel, which says that no layer is chosen, the palette just
// the panel's size, and after a restart back where the user put it.
// Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

const char kPropertyTitle[] = "图层属性";

class PropertyPaletteRoad : public PkRoadTest {};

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
  const Window property = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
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
  driver->Pause(500);
  const PkBox moved = Box(property);
  Screen(3, "moved");
  Exit();
  Start();
  const Window again = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
  ASSERT_NE(again, 0u) << "the property palette is not shown after a restart";
  const PkBox back = Box(again);
  EXPECT_EQ(back.left, moved.left);
  EXPECT_EQ(back.top, moved.top);
  EXPECT_EQ(back.Width(), placed.Width());
  EXPECT_EQ(back.Height(), placed.Height());
  Screen(4, "started-again");
  Exit();
}

}  // namespace
