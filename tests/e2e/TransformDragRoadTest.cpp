// The free transform's corner dragged with the mouse, as a quick hand drags
// it: a page with a black block is opened, Ctrl+T starts the transform of the
// layer's content, the bottom right handle is pressed and moved outward in a
// few steps, and the last move comes together with the release. Return keeps
// the transform; the page saved with Ctrl+S holds the block grown to the place
// where the button went up, its top left corner where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PkRoadFixture.h"

using namespace PKTOOL;

namespace {

constexpr int kPageWidth = 1200, kPageHeight = 1600;
const KxRect kBlock(300, 400, 700, 600);

// The box of the black (128 and above) of the saved page's drawing layer, in
// page pixels; empty when the page does not open or holds none.
KxRect BlackBox(const std::string& path, std::string* why) {
  PKPageDocument doc;
  PKLayer* l = pkroad::SavedDrawingLayer(doc, path, why);
  if (!l) return KxRect();
  const KxRect box = pkroad::BlackBox(l);
  if (box.IsRectEmpty()) *why = "no black on the layer \"layer 1\"";
  return box;
}

class TransformDragRoad : public PkRoadTest {};

TEST_F(TransformDragRoad, TheCornerEndsWhereTheButtonWentUp) {
  const std::string pageFile = docs + "/block/block.qpg";
  ASSERT_TRUE(SavePage(pageFile, kPageWidth, kPageHeight, &kBlock));
  KxRect paper;
  StartOnPage(pageFile, &paper);
  if (HasFatalFailure()) return;
  Screen(1, "page");

  // ---- 1. Ctrl+T: the block in the transform's frame, its palette aside.
  PointAtMain();
  driver->Keys("ctrl+t");
  Window palette = 0;
  ASSERT_TRUE(driver->WaitFor([&] { return (palette = Palette("移动与变形")) != 0; }, pktest::kWaitMs))
      << "no transform palette came";
  driver->Xdotool("windowmove " + N((long)palette) + " " + N(kColumnsLeft) + " 300");
  driver->WaitIdle();
  Screen(2, "frame");

  // ---- 2. The bottom right handle dragged 60 and 40 screen pixels outward,
  // the last quarter of the way moved and let go in one go.
  int mx = 0, my = 0, mw = 0, mh = 0;
  driver->Geometry(main, &mx, &my, &mw, &mh);
  const double toScreen = double(paper.Width()) / kPageWidth;
  ASSERT_GT(toScreen, 0.05);
  const int x0 = mx + paper.left + int(kBlock.right * toScreen + 0.5);
  const int y0 = my + paper.top + int(kBlock.bottom * toScreen + 0.5);
  constexpr int kDx = 60, kDy = 40;
  QuickDrag(x0, y0, kDx, kDy);
  driver->WaitIdle();
  Screen(3, "dragged");

  // ---- 3. Return keeps it (the palette goes), Ctrl+S saves the page.
  PointAtMain();
  driver->Keys("Return");
  ASSERT_TRUE(driver->WaitFor([&] { return Palette("移动与变形") == 0; }, pktest::kWaitMs))
      << "Return did not end the transform";
  Screen(4, "kept");
  ASSERT_NO_FATAL_FAILURE(Save(pageFile));
  KillProgram();

  // The release's page point, to a screen pixel's page pixels.
  const double releaseX = (x0 + kDx - mx - paper.left) / toScreen, releaseY = (y0 + kDy - my - paper.top) / toScreen;
  const double slack = 1.0 / toScreen + 2.0;
  std::string why;
  const KxRect box = BlackBox(pageFile, &why);
  ASSERT_FALSE(box.IsRectEmpty()) << why;
  EXPECT_NEAR(box.left, kBlock.left, 2) << "the opposite corner moved";
  EXPECT_NEAR(box.top, kBlock.top, 2) << "the opposite corner moved";
  EXPECT_NEAR(box.right, releaseX, slack) << "the corner is not where the button went up";
  EXPECT_NEAR(box.bottom, releaseY, slack) << "the corner is not where the button went up";
}

}  // namespace
