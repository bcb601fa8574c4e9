// A rectangle selection moved with the mouse, as a quick hand moves it: a page
// with a black block is opened, the rectangle selection tool (M) frames the
// block's left part, the frame is pressed inside and moved right in a few
// steps, and the last move comes together with the release. Delete clears the
// ink inside the moved selection; the page saved with Ctrl+S has its white gap
// where the selection was let go, not where the last step before it left it.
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

constexpr int kMovePageWidth = 1200, kMovePageHeight = 1600;
const KxRect kMoveBlock(300, 400, 700, 600);

// The white run inside the block along its middle row of the saved page's
// drawing layer, in page pixels [first, end); empty when there is none.
bool GapInBlock(const std::string& path, int* first, int* end, std::string* why) {
  PKPageDocument doc;
  PKLayer* l = pkroad::SavedDrawingLayer(doc, path, why);
  if (!l) return false;
  KxVOffscreen* image = l->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  const KxPoint at = l->GetPosition();
  const int y = (kMoveBlock.top + kMoveBlock.bottom) / 2 - at.y;
  *first = *end = -1;
  for (int px = kMoveBlock.left; px < kMoveBlock.right; ++px) {
    const int x = px - at.x;
    if (x < 0 || x >= image->GetWidth() || y < 0 || y >= image->GetHeight()) continue;
    image->MoveCursor(x, y);
    const bool black = image->Get8BitColor() >= 128;
    if (!black && *first < 0) *first = px;
    if (!black) *end = px + 1;
  }
  if (*first < 0) *why = "the block has no white gap on its middle row";
  return *first >= 0;
}

class SelectionMoveRoad : public PkRoadTest {};

TEST_F(SelectionMoveRoad, TheSelectionEndsWhereTheButtonWentUp) {
  const std::string pageFile = docs + "/block/block.qpg";
  ASSERT_TRUE(SavePage(pageFile, kMovePageWidth, kMovePageHeight, &kMoveBlock));
  KxRect paper;
  StartOnPage(pageFile, &paper);
  if (HasFatalFailure()) return;
  Screen(1, "page");

  // ---- 1. M: the rectangle selection over the page rectangle (200, 300) to
  // (500, 700), the block's left part and the paper above and below it.
  int mx = 0, my = 0, mw = 0, mh = 0;
  driver->Geometry(main, &mx, &my, &mw, &mh);
  const double toScreen = double(paper.Width()) / kMovePageWidth;
  ASSERT_GT(toScreen, 0.05);
  auto screenX = [&](int pageX) { return paper.left + int(pageX * toScreen + 0.5); };
  auto screenY = [&](int pageY) { return paper.top + int(pageY * toScreen + 0.5); };
  PointAtMain();
  ASSERT_TRUE(ChooseTool("m", "矩形选框")) << "M did not reach the rectangle selection tool: " << OptionTitle();
  driver->Xdotool("mousemove --window " + W() + " " + N(screenX(200)) + " " + N(screenY(300)) +
                  " mousedown 1 mousemove --window " + W() + " " + N(screenX(300)) + " " + N(screenY(400)) +
                  " mousemove --window " + W() + " " + N(screenX(500)) + " " + N(screenY(700)) + " mouseup 1");
  ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  driver->WaitIdle();
  Screen(2, "selected");

  // ---- 2. Pressed inside and moved 80 screen pixels right, the last quarter
  // of the way moved and let go in one go.
  const int x0 = mx + screenX(350), y0 = my + screenY(500);
  constexpr int kDx = 80;
  QuickDrag(x0, y0, kDx, 0);
  ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  driver->WaitIdle();
  Screen(3, "moved");

  // ---- 3. Delete clears the ink inside the moved selection; Ctrl+S saves.
  PointAtMain();
  driver->Keys("Delete");
  driver->WaitIdle();
  Screen(4, "cleared");
  ASSERT_NO_FATAL_FAILURE(Save(pageFile));
  KillProgram();

  // The move in page pixels, to a screen pixel's page pixels: the selection's
  // left edge from 200 to 200 + move, its right edge from 500 to 500 + move.
  const double move = kDx / toScreen, slack = 1.0 / toScreen + 2.0;
  ASSERT_GT(move, kMoveBlock.left - 200 + 2 * slack) << "the move must take the gap's left edge into the block";
  int first = 0, end = 0;
  std::string why;
  ASSERT_TRUE(GapInBlock(pageFile, &first, &end, &why)) << why;
  EXPECT_NEAR(first, 200 + move, slack) << "the selection is not where the button went up";
  EXPECT_NEAR(end, std::min(500 + move, double(kMoveBlock.right)), slack)
      << "the selection is not where the button went up";
}

}  // namespace
