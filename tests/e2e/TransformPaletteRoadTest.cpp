// The road of a free transform by numbers, as a person walks it: a page with
// a black block is opened; Ctrl+T starts the transform of the layer's content
// and the transform palette "移动与变形" shows beside the page; 50 typed into
// the relative width and height halves the block, 30 typed into the relative
// angle turns it; "确定" keeps it and the palette goes. The page saved with
// Ctrl+S holds the block halved and turned about its middle.
//
// The navigator's overview follows: after "确定" it shows the turned block, a
// quarter of the black it showed before.
//
// The palette's fields are found from its templates: the panel's tab control
// at (2, 2) dialog units, the numeric page below the tab strip, the fields at
// their template places, in the base units of the templates' font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PaletteRoadSteps.h"
#include "PkRoadFixture.h"

using namespace PKTOOL;

namespace {

constexpr int kPageWidth = 1200, kPageHeight = 1600;
const KxRect kBlock(300, 400, 700, 600);  // 400 x 200, its middle at (500, 500)

// The ink of the saved page's drawing layer: its pixel count and box, and
// the densest value on the row `row` between x `from` and `to`.
struct Ink {
  int pixels = 0;
  KxRect box;
  int rowMax = 0;
  int rowInked = 0;  // pixels of that stretch with any ink
};

Ink ReadInk(const std::string& path, int row = -1, int from = 0, int to = 0) {
  Ink ink;
  PKPageDocument doc;
  std::string why;
  PKLayer* l = pkroad::SavedDrawingLayer(doc, path, &why);
  if (!l) return ink;
  ink.box = pkroad::BlackBox(l, &ink.pixels);
  KxVOffscreen* image = l->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  if (row >= 0 && row < image->GetHeight())
    for (int x = std::max(from, 0); x < std::min(to, image->GetWidth()); ++x) {
      image->MoveCursor(x, row);
      const int v = image->Get8BitColor();
      if (!v) continue;
      ink.rowMax = std::max(ink.rowMax, v);
      ++ink.rowInked;
    }
  return ink;
}

class TransformPaletteRoad : public PkRoadTest {
protected:
  // The black of the navigator's overview (below its frame and tool bar).
  static int OverviewBlack(const PkShot& shot) {
    int black = 0;
    for (int y = ClientOffset(kSizable).y + pkroad::kNavigatorToolBar; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const uint32_t p = shot.At(x, y);
        black += (p >> 16 & 255) < 0x40 && (p >> 8 & 255) < 0x40 && (p & 255) < 0x40;
      }
    return black;
  }
  // The client point of the numeric page at dialog units (x, y): the page
  // lies in the tab's display area, below one row of tabs.
  int PageX(int x) const { return X(2) + 2 + X(x); }
  int PageY(int y) const { return Y(2) + (by + 6) + 2 + Y(y); }
  // Types into the page's edit whose template place is (x, y), 40 units wide.
  void TypeField(Window palette, int x, int y, const char* text) {
    TypeInto(palette, kFixed, PageX(x + 20), PageY(y + 6), text);
  }

};

TEST_F(TransformPaletteRoad, ThePaletteHalvesAndTurnsTheBlockByNumbers) {
  const std::string pageFile = docs + "/block/block.qpg";
  ASSERT_TRUE(SavePage(pageFile, kPageWidth, kPageHeight, &kBlock));
  KxRect page;
  StartOnPage(pageFile, &page);
  if (HasFatalFailure()) return;
  BaseUnits();
  Screen(1, "page");
  const Window nav = driver->WaitShown("UTILITY", pkroad::kNavigatorTitle, pktest::kWaitMs);
  ASSERT_NE(nav, 0u) << "the navigator palette is not shown";
  const int blackBefore = OverviewBlack(Shot(nav, 1, "navigator"));
  ASSERT_GT(blackBefore, 20) << "the overview shows the block";

  // ---- 1. Ctrl+T: the transform of the layer's content, its palette shown.
  PointAtMain();
  driver->Keys("ctrl+t");
  Window palette = 0;
  ASSERT_TRUE(driver->WaitFor([&] { return (palette = Palette("移动与变形")) != 0; }, 15000))
      << "no transform palette came";
  driver->WaitIdle();
  // Beside the page, not over it.
  driver->Xdotool("windowmove " + N((long)palette) + " " + N(kColumnsLeft) + " 300");
  driver->WaitIdle();
  Shot(palette, 2, "palette");

  // ---- 2. 50 % wide and high, then 30 degrees, typed into the fields.
  TypeField(palette, 55, 56, "50");   // relative width
  TypeField(palette, 55, 69, "50");   // relative height
  TypeField(palette, 55, 126, "30");  // relative angle
  Shot(palette, 3, "numbers");
  Screen(4, "turned-frame");

  // ---- 3. "确定" keeps the transform; the palette goes.
  // The page fits its shown controls: "复位" (125, 142, 50 x 14) is its
  // right and bottom edge, two pixels in.
  const int w = X(175) + 2, h = Y(156) + 2, button = X(50);
  ClickClient(palette, kFixed, w - 2 * button + button / 2, h + 48 + Y(7));
  ASSERT_TRUE(driver->WaitFor([&] { return Palette("移动与变形") == 0; }, 15000)) << "the palette stayed";
  Screen(5, "kept");
  // The overview shows the block a quarter of its size: no old block left.
  driver->WaitIdle();
  const int blackAfter = OverviewBlack(Shot(nav, 5, "navigator-kept"));
  EXPECT_LT(blackAfter * 2, blackBefore) << "the navigator still shows the old block (" << blackAfter << " of "
                                         << blackBefore << " black)";
  EXPECT_GT(blackAfter * 8, blackBefore) << "the navigator lost the block";

  // ---- 4. Saved: the block is a quarter of its area, turned about its middle.
  const auto before = std::filesystem::last_write_time(pageFile);
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        std::error_code now;
        const auto when = std::filesystem::last_write_time(pageFile, now);
        return !now && when != before;
      },
      15000))
      << "Ctrl+S did not save";
  driver->WaitIdle();
  KillProgram();
  const Ink ink = ReadInk(pageFile);
  EXPECT_NEAR(ink.pixels, 200 * 100, 200 * 100 / 10) << "a 200 x 100 block";
  // 200 x 100 turned by 30 degrees: 200 cos 30 + 100 sin 30 = 223 wide,
  // 200 sin 30 + 100 cos 30 = 187 high, about the old middle.
  EXPECT_NEAR(ink.box.Width(), 223, 8);
  EXPECT_NEAR(ink.box.Height(), 187, 8);
  EXPECT_NEAR((ink.box.left + ink.box.right) / 2.0, 500, 6);
  EXPECT_NEAR((ink.box.top + ink.box.bottom) / 2.0, 500, 6);
}

// The colour pick tool, held with Alt over the pen: a click on a 40 % grey
// makes the drawing colour that grey, and the pen's next stroke draws it.
TEST_F(TransformPaletteRoad, AltOverThePenPicksAGreyThePenThenDraws) {
  const std::string pageFile = docs + "/grey/grey.qpg";
  const KxRect grey(300, 400, 700, 600);
  ASSERT_TRUE(SavePage(pageFile, kPageWidth, kPageHeight, nullptr, [&](KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = grey.top; y < grey.bottom; ++y)
      for (int x = grey.left; x < grey.right; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(102);
      }
  }));
  KxRect page;
  StartOnPage(pageFile, &page);
  if (HasFatalFailure()) return;
  const PkBox frame = Box(main);
  auto screenX = [&](int x) { return frame.left + page.left + x * page.Width() / kPageWidth; };
  auto screenY = [&](int y) { return frame.top + page.top + y * page.Height() / kPageHeight; };
  Screen(1, "grey-page");

  // ---- 1. The pen, then Alt and a click on the grey.
  PointAtMain();
  driver->Keys("p");
  driver->WaitIdle();
  driver->Xdotool("mousemove " + N(screenX(500)) + " " + N(screenY(500)) + " keydown alt");
  driver->WaitIdle();
  driver->Xdotool("click 1");
  driver->WaitIdle();
  driver->Xdotool("keyup alt");
  driver->WaitIdle();
  driver->Keys("Escape");  // a lone Alt may have opened the menu bar
  Screen(2, "grey-picked");

  // ---- 2. A pen stroke across the empty page below the grey.
  Drag(screenX(200), screenY(1000), screenX(1000), screenY(1000), 12);
  Screen(3, "grey-stroke");

  // ---- 3. Saved: the stroke is the picked grey, not black.
  const auto before = std::filesystem::last_write_time(pageFile);
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        std::error_code now;
        const auto when = std::filesystem::last_write_time(pageFile, now);
        return !now && when != before;
      },
      15000))
      << "Ctrl+S did not save";
  driver->WaitIdle();
  KillProgram();
  const Ink ink = ReadInk(pageFile, 1000, 300, 900);
  EXPECT_GT(ink.rowInked, 300) << "the stroke crosses the row";
  EXPECT_NEAR(ink.rowMax, 102, 12) << "the stroke is drawn in the picked 40 % grey";
}

}  // namespace
