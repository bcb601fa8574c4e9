// The navigator palette's road: a page with a black bar opened, the overview
// showing the whole page reduced with the bar in its place, a pen stroke
// reaching the overview, the page zoomed to 700 % through the navigator's
// zoom box with the part in view outlined in red, and a drag of that outline
// scrolling the page window and leaving no trail of red behind. Pictures in
// build/e2e/<test>/.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "PaletteRoadSteps.h"

namespace {

using namespace pkroad;

// The page: 2400 x 2400 pixels with a black bar over a quarter to three
// quarters of its width and an eighth of its height.
constexpr int kPageSide = 2400;
const KxRect kBar(600, 600, 1800, 900);

bool IsBlack(uint32_t p) { return (p >> 16 & 255) < 0x40 && (p >> 8 & 255) < 0x40 && (p & 255) < 0x40; }

class NavigatorRoad : public PkPaletteRoadTest {
protected:
  static int OverviewTop() { return NavigatorOverviewTop(); }

  // The page in the overview (the box of its white) and the bar's share
  // of black where the page has it, reduced: at least 80 % of the bar's
  // place (one pixel in from its edges) is black, and no black lies on the
  // page outside it (two pixels out).
  void ExpectPageWithBar(const PkShot& overview, const char* when) {
    // The page: the box of the paper's white (the frame's lines may cross it).
    // Inside the frame's white edge lines: the page takes three quarters of
    // the overview at most.
    const int border = ClientOffset(kSizable).x + 1;
    int minX = overview.width, minY = overview.height, maxX = -1, maxY = -1;
    for (int y = OverviewTop() + 1; y < overview.height - border; ++y) {
      for (int x = border; x < overview.width - border; ++x)
        if (overview.At(x, y) == 0xFFFFFF)
          minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    const KxRect page(minX, minY, maxX + 1, maxY + 1);
    ASSERT_TRUE(maxX >= 0 && page.Width() >= 40) << "no page in the overview " << when;
    // The whole page is shown square, as it is.
    EXPECT_LE(std::abs(page.Width() - page.Height()), 2) << when << ": page " << page.Width() << " x " << page.Height();
    const auto at = [&](int v, int length) { return v * length / kPageSide; };
    const KxRect bar(page.left + at(kBar.left, page.Width()), page.top + at(kBar.top, page.Height()),
                     page.left + at(kBar.right, page.Width()), page.top + at(kBar.bottom, page.Height()));
    int inside = 0, area = 0, outside = 0;
    for (int y = page.top; y < page.bottom; ++y)
      for (int x = page.left; x < page.right; ++x) {
        const bool black = IsBlack(overview.At(x, y));
        if (x > bar.left && x < bar.right - 1 && y > bar.top && y < bar.bottom - 1) {
          ++area;
          inside += black;
        } else if (x < bar.left - 2 || x > bar.right + 1 || y < bar.top - 2 || y > bar.bottom + 1) {
          outside += black;
        }
      }
    EXPECT_GT(area, 0) << when;
    EXPECT_GE(inside * 10, area * 8) << when << ": the bar is not shown in the overview (" << inside << " of " << area
                                     << " black)";
    EXPECT_LT(outside, 20) << when << ": black on the overview's page outside the bar (" << outside << " pixels)";
  }
};

TEST_F(NavigatorRoad, OverviewShowsThePageAndTheFrameFollowsADragWithoutTrails) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, kPageSide, kPageSide, &kBar));
  KxRect pageRect;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &pageRect));
  const Window nav = driver->WaitShown("UTILITY", kNavigatorTitle, pktest::kWaitMs);
  ASSERT_NE(nav, 0u) << "the navigator palette is not shown";
  Shot(1, "page");
  const PkShot first = Shot(nav, 2, "navigator");
  ASSERT_NO_FATAL_FAILURE(ExpectPageWithBar(first, "at the start"));

  // A pen stroke below the bar reaches the overview (the stream runs 150 to
  // 390 pixels right of its origin and about 200 below it).
  const int cx = pageRect.left, cy = pageRect.top + pageRect.Height() * 2 / 5;
  driver->Xdotool("mousemove --window " + W() + " " + N(cx) + " " + N(cy));
  driver->Keys("p");
  Stroke("pressure.txt", cx, cy);
  Shot(3, "stroke");
  const PkShot stroked = Shot(nav, 4, "navigator-stroke");
  int changed = 0;
  for (int y = OverviewTop(); y < stroked.height; ++y)
    for (int x = 0; x < stroked.width; ++x)
      changed += stroked.At(x, y) != first.At(x, y) && stroked.At(x, y) != kNavigatorRed;
  EXPECT_GT(changed, 3) << "the stroke did not reach the overview";

  TypeInto(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY, "700");
  Shot(5, "zoomed-700");
  const PkShot overview = Shot(nav, 6, "navigator-700");
  const RedSeen frame = NavigatorRed(overview, OverviewTop());
  ASSERT_GT(frame.count, 4) << "no red outline in the navigator";
  // The frame is small at 700 %: the page with its bar still shows around it.
  ASSERT_NO_FATAL_FAILURE(ExpectPageWithBar(overview, "at 700 %"));

  // A drag of the outline by 20 pixels to the left scrolls the page window.
  RedSeen before;
  DragNavigatorOutline(nav, overview, -20, &before);
  Shot(7, "dragged");
  const PkShot after = Shot(nav, 8, "navigator-dragged");
  const RedSeen moved = NavigatorRed(after, OverviewTop());
  // The outline follows the page view's scroll position: it moved left.
  EXPECT_LT(moved.box.left, frame.box.left - 5) << "the page view did not scroll with the drag";
  // Only the outline where it is now: no red left where it was.
  EXPECT_LE(moved.box.Width(), frame.box.Width() + 2) << "the frame left a trail of red behind";
  EXPECT_LE(moved.count, frame.count + frame.count / 5) << "red pixels beyond the frame's own";
  ASSERT_NO_FATAL_FAILURE(ExpectPageWithBar(after, "after the drag"));
  KillProgram();
}

}  // namespace
