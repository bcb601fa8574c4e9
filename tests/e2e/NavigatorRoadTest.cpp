// The navigator palette's road: a page with a black bar opened, the overview
// showing the whole page reduced with the bar in its place, a held stroke
// that reaches the overview once it ends (not while it runs), a pen stroke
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

  // The overview's pixels that differ from the first picture (the red frame, where it is
  // now and where it was, left out: a frame that moves by a pixel is no change of the page).
  const auto changedSince = [&](const PkShot& now) {
    int n = 0;
    for (int y = OverviewTop(); y < now.height; ++y)
      for (int x = 0; x < now.width; ++x)
        n += now.At(x, y) != first.At(x, y) && now.At(x, y) != kNavigatorRed && first.At(x, y) != kNavigatorRed;
    return n;
  };

  // A stroke held down with the mouse, low on the page: the page window shows its ink as it
  // goes, the overview only once the button is up (it is not redrawn in the stroke's ticks).
  // It zigzags: the overview draws the page at about 1/16, where the layer's screened grey
  // (an 8-bit layer shows through its tone) leaves out a level line thinner than half a cell.
  const int hx = pageRect.left + pageRect.Width() / 4, hy = pageRect.top + pageRect.Height() * 3 / 4;
  driver->Xdotool("mousemove --window " + W() + " " + N(hx) + " " + N(hy));
  driver->Keys("p");
  const PkShot pageBefore = Shot(3, "before-held-stroke");
  driver->Xdotool("mousedown 1");
  for (int i = 1; i <= 12; ++i) {
    driver->Xdotool("mousemove --window " + W() + " " + N(hx + pageRect.Width() * i / 24) + " " +
                    N(hy + (i % 2 ? pageRect.Height() / 40 : 0)));
    driver->WaitIdle();
  }
  const PkShot pageHeld = Shot(4, "held-stroke");
  const PkShot navHeld = Shot(nav, 5, "navigator-held-stroke");
  driver->Xdotool("mouseup 1");
  int inked = 0;
  for (size_t i = 0; i < pageHeld.pixels.size() && i < pageBefore.pixels.size(); ++i)
    inked += pageHeld.pixels[i] != pageBefore.pixels[i];
  EXPECT_GT(inked, 50) << "the held stroke drew nothing on the page window";
  EXPECT_EQ(changedSince(navHeld), 0) << "the overview was redrawn while the stroke ran";
  // The overview is redrawn on its redraw timer's first tick after the stroke's end.
  EXPECT_TRUE(driver->WaitFor([&] { return changedSince(driver->Grab(nav)) > 3; }, 15000))
      << "the held stroke did not reach the overview once it ended";
  const PkShot navAfter = Shot(nav, 6, "navigator-after-held-stroke");

  // A pen stroke below the bar reaches the overview (the stream runs 150 to
  // 390 pixels right of its origin and about 200 below it).
  const int cx = pageRect.left, cy = pageRect.top + pageRect.Height() * 2 / 5;
  driver->Xdotool("mousemove --window " + W() + " " + N(cx) + " " + N(cy));
  Stroke("pressure.txt", cx, cy);
  Shot(7, "stroke");
  const PkShot stroked = Shot(nav, 8, "navigator-stroke");
  EXPECT_GT(changedSince(stroked), changedSince(navAfter) + 3) << "the stroke did not reach the overview";

  TypeInto(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY, "700");
  Shot(9, "zoomed-700");
  const PkShot overview = Shot(nav, 10, "navigator-700");
  const RedSeen frame = NavigatorRed(overview, OverviewTop());
  ASSERT_GT(frame.count, 4) << "no red outline in the navigator";
  // The frame is small at 700 %: the page with its bar still shows around it.
  ASSERT_NO_FATAL_FAILURE(ExpectPageWithBar(overview, "at 700 %"));

  // A drag of the outline by 20 pixels to the left scrolls the page window.
  RedSeen before;
  DragNavigatorOutline(nav, overview, -20, &before);
  Shot(11, "dragged");
  const PkShot after = Shot(nav, 12, "navigator-dragged");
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
