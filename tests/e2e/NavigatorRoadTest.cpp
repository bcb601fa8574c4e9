// The navigator palette's road: the page zoomed to 700 % through the
// navigator's zoom box, the overview showing the page with the part in view
// outlined in red (and no black patch), and a drag of that outline scrolling
// the page window. Pictures in build/e2e/<test>/.
#include "PaletteRoadSupport.h"

namespace {

using namespace paletteroad;

const char kNavigatorTitle[] = "导航窗口";
constexpr int kZoomEditX = 62, kZoomEditY = 11;
constexpr uint32_t kRed = 0xFF0000;  // the outline as the screen shows it

class NavigatorRoad : public PaletteRoad {};

TEST_F(NavigatorRoad, ZoomBoxAndADragOfTheFrameScrollThePage) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage());
  const Window nav = driver->WaitShown("UTILITY", kNavigatorTitle, 10000);
  ASSERT_NE(nav, 0u) << "the navigator palette is not shown";
  const int cx = pageRect.left + pageRect.Width() / 2 - 150, cy = pageRect.top + pageRect.Height() / 2 - 100;
  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(cx) + " " + std::to_string(cy));
  driver->Keys("p");
  Stroke("pressure.txt", cx, cy);
  Shot(1, "page");
  Shot(2, "navigator", nav);

  TypeInto(nav, kSizable, kZoomEditX, kZoomEditY, "700");
  const PkShot zoomed = Shot(3, "zoomed-700");
  const PkShot overview = Shot(4, "navigator-700", nav);
  // The overview: the red outline of the part in view, and no black patch.
  int red = 0, black = 0, minX = overview.width, minY = overview.height, maxX = -1, maxY = -1;
  for (int y = 30; y < overview.height; ++y) {
    int redInRow = 0;
    for (int x = 0; x < overview.width; ++x) redInRow += overview.At(x, y) == kRed;
    for (int x = 0; x < overview.width; ++x) {
      const uint32_t p = overview.At(x, y);
      // Rows red across the whole overview are not the outline of the part in view.
      if (p == kRed && redInRow < overview.width / 2) {
        ++red;
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
      black += p == 0;
    }
  }
  ASSERT_GT(red, 4) << "no red outline in the navigator";
  EXPECT_LT(black, 200) << "a black patch in the navigator at 700 % (" << black << " black pixels)";

  // A drag of the outline by 20 pixels to the left scrolls the page window.
  const int gx = (minX + maxX) / 2, gy = (minY + maxY) / 2;
  const std::string n = std::to_string(nav);
  driver->Xdotool("mousemove --window " + n + " " + std::to_string(gx) + " " + std::to_string(gy) + " mousedown 1");
  driver->Pause(200);
  for (int step = 1; step <= 4; ++step) {
    driver->Xdotool("mousemove --window " + n + " " + std::to_string(gx - 5 * step) + " " + std::to_string(gy));
    driver->Pause(150);
  }
  driver->Xdotool("mouseup 1");
  Shot(5, "dragged");
  const PkShot after = Shot(6, "navigator-dragged", nav);
  // The outline follows the page view's scroll position: it moved left.
  int afterMin = after.width;
  for (int y = minY; y <= maxY; ++y) {
    int redInRow = 0;
    for (int x = 0; x < after.width; ++x) redInRow += after.At(x, y) == kRed;
    for (int x = 0; x < after.width && redInRow < after.width / 2; ++x)
      if (after.At(x, y) == kRed && x < afterMin) afterMin = x;
  }
  EXPECT_LT(afterMin, minX - 5) << "the page view did not scroll with the drag";
  Quit();
}

}  // namespace
