// The hand, zoom and rotate tools driven through a page window's edit view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KxCursor.h"
#include "PKHandTool.h"
#include "PKRotateTool.h"
#include "PKViewParam.h"
#include "PKZoomTool.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class ViewToolTest : public ToolViewTest {
protected:
  void Use(PKTool* tool) {
    host.tool = tool;
    toolHost.selected = tool;
  }
  void DragTo(pwtest::TestPageWindow& w, KxPoint p) {
    host.cursor = POINT{p.x, p.y};
    PKPenPacket packet{};
    packet.x = p.x;
    packet.y = p.y;
    w.view.OnPenPackets(&packet, 1);
  }
  void Drag(pwtest::TestPageWindow& w, KxPoint a, KxPoint b) {
    w.view.OnLButtonDown(a.x, a.y, 0);
    DragTo(w, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    DragTo(w, b);
    w.view.OnLButtonUp(b.x, b.y);
  }
  // A press, one drag step and a release further on with no step there: the
  // pointer's last move came with the release alone.
  void DragReleasing(pwtest::TestPageWindow& w, KxPoint press, KxPoint step, KxPoint release) {
    w.view.OnLButtonDown(press.x, press.y, 0);
    DragTo(w, step);
    host.cursor = POINT{release.x, release.y};
    w.view.OnLButtonUp(release.x, release.y);
  }

  PKViewParam param{2};
  PKHandTool hand;
  PKZoomTool zoom;
  PKRotateTool rotate;
};

TEST_F(ViewToolTest, HandDragMovesThePageWithThePointer) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  const KxPoint middle = w.view.GetViewCenter(1);
  w.view.SetZoom(1.0, &middle, 1);
  Use(&hand);
  const KxPoint before = w.view.PageToWindowPoint(600, 800);
  // The test window scrolls vertically only.
  Drag(w, KxPoint(200, 200), KxPoint(200, 160));
  const KxPoint after = w.view.PageToWindowPoint(600, 800);
  EXPECT_EQ(after.y - before.y, -40);
}

TEST_F(ViewToolTest, HandDoubleClickCentresThePageOnlyWithThePreference) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  const KxPoint middle = w.view.GetViewCenter(1);
  w.view.SetZoom(1.0, &middle, 1);
  Use(&hand);
  // The test window scrolls vertically only: the page row under the middle.
  const int pageMiddle = w.view.GetCanvasPixelSize(0).cy / 2;
  auto rowInMiddle = [&] { return w.view.WindowToPagePoint(middle.x, middle.y).y; };
  w.view.ScrollBy(0, 300, 0, 1);
  const int away = rowInMiddle();
  ASSERT_GT(std::abs(away - pageMiddle), 100);
  w.view.OnLButtonDown(middle.x, middle.y, 1);
  EXPECT_EQ(rowInMiddle(), away);
  toolHost.wholeSizeView = 1;
  w.view.OnLButtonDown(middle.x, middle.y, 1);
  EXPECT_NEAR(rowInMiddle(), pageMiddle, 1);
  // The palette button's double click centres whatever the preference.
  toolHost.wholeSizeView = 0;
  w.view.ScrollBy(0, -300, 0, 1);
  ASSERT_GT(std::abs(rowInMiddle() - pageMiddle), 100);
  hand.OnToolButtonDoubleClick();
  EXPECT_NEAR(rowInMiddle(), pageMiddle, 1);
}

TEST_F(ViewToolTest, ZoomStepsRectanglesAndAlt) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  zoom.SetParam(&param);
  Use(&zoom);
  const double fit = w.view.GetZoomScale();
  w.view.OnLButtonDown(200, 200, 0);
  w.view.OnLButtonUp(200, 200);
  const double step = w.view.GetZoomScale();
  EXPECT_GT(step, fit);
  // A 16-pixel-wide drag is a click: one more step.
  Drag(w, KxPoint(200, 100), KxPoint(216, 300));
  const double second = w.view.GetZoomScale();
  EXPECT_GT(second, step);
  EXPECT_LT(second, step * 3);
  // Alt zooms out at the press.
  host.keysDown[VK_MENU] = 1;
  EXPECT_EQ(zoom.IsZoomIn(), 0);
  w.view.OnLButtonDown(200, 200, 0);
  w.view.OnLButtonUp(200, 200);
  host.keysDown[VK_MENU] = 0;
  EXPECT_EQ(w.view.GetZoomScale(), step);
  // The option reverses Alt.
  param.value = 1;
  EXPECT_EQ(zoom.IsZoomIn(), 0);
  param.value = 0;
  // A 17 x 17 rectangle fills the view: far more than a step.
  Drag(w, KxPoint(200, 200), KxPoint(217, 217));
  EXPECT_GT(w.view.GetZoomScale(), step * 4);
  // The palette button's double click fits the page into the view again.
  zoom.OnToolButtonDoubleClick();
  const KxSize page = w.view.GetCanvasPixelSize(0);
  const KxRect shown = w.view.GetViewRect(1);
  EXPECT_LE(page.cx * w.view.GetZoomScale(), shown.Width());
  EXPECT_LE(page.cy * w.view.GetZoomScale(), shown.Height());
}

TEST_F(ViewToolTest, ZoomCursorShowsWhetherAnotherStepIsPossible) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  zoom.SetParam(&param);
  Use(&zoom);
  KxCursor cursor(nullptr);
  const KxPoint middle = w.view.GetViewCenter(1);
  struct Case {
    double scale;
    int zoomOut, cursorId;
  } cases[] = {{1.0, 0, 142}, {w.view.maxZoom, 0, 144}, {1.0, 1, 145}, {w.view.minZoom, 1, 144}};
  for (const Case& c : cases) {
    w.view.SetZoom(c.scale, &middle, 1);
    param.value = c.zoomOut;
    zoom.SetCursor(cursor, middle.x, middle.y);
    EXPECT_EQ(zoom.GetCursorId(), c.cursorId) << c.scale << " out " << c.zoomOut;
  }
  param.value = 0;
}

TEST_F(ViewToolTest, RotateFollowsThePointerAndSnapsWithShift) {
  EXPECT_EQ(PKRotateTool::SnapAngle(22), 0);
  EXPECT_EQ(PKRotateTool::SnapAngle(23), 45);
  EXPECT_EQ(PKRotateTool::SnapAngle(338), 0);
  // Eight sectors of 45 degrees centred on the directions, both edges of each.
  const struct {
    int degrees, id;
  } sectors[] = {{0, 152},   {22, 152},  {23, 153},  {67, 153},  {68, 154},  {112, 154}, {113, 147},
                 {157, 147}, {158, 148}, {202, 148}, {203, 149}, {247, 149}, {248, 150}, {292, 150},
                 {293, 151}, {337, 151}, {338, 152}, {359, 152}};
  for (const auto& c : sectors) EXPECT_EQ(PKRotateTool::CursorForDirection(c.degrees), c.id) << c.degrees;

  pwtest::TestPageWindow& w = OpenWithDepth(8);
  Use(&rotate);
  const KxPoint c = w.view.GetViewCenter(1);
  // From right of the centre to below it: a quarter turn.
  Drag(w, KxPoint(c.x + 100, c.y), KxPoint(c.x, c.y + 100));
  EXPECT_EQ(w.view.GetRotationAngle(), 90);
  // 30 degrees more with Shift snaps to 135.
  host.keysDown[VK_SHIFT] = 1;
  Drag(w, KxPoint(c.x + 100, c.y), KxPoint(c.x + 87, c.y + 50));
  EXPECT_EQ(w.view.GetRotationAngle(), 135);
  // Unless Space holds the tool.
  host.keysDown[VK_SPACE] = 1;
  Drag(w, KxPoint(c.x + 100, c.y), KxPoint(c.x + 87, c.y + 50));
  EXPECT_EQ(w.view.GetRotationAngle(), 165);
  rotate.OnToolButtonDoubleClick();
  EXPECT_EQ(w.view.GetRotationAngle(), 0);
  w.view.SetRotation(1, 165, 0, 0);
  host.keysDown[VK_SHIFT] = host.keysDown[VK_SPACE] = 0;
  w.view.OnLButtonDown(c.x, c.y, 1);
  EXPECT_EQ(w.view.GetRotationAngle(), 0);
}

// A waiting release is taken before the stroke's next tick: each view tool
// ends as if the release point had been dragged to.
TEST_F(ViewToolTest, TheReleasePointIsTheDragsLastStep) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  const KxPoint middle = w.view.GetViewCenter(1);
  w.view.SetZoom(1.0, &middle, 1);
  // The hand scrolls the page by the whole move (the window scrolls vertically only).
  Use(&hand);
  const KxPoint before = w.view.PageToWindowPoint(600, 800);
  DragReleasing(w, KxPoint(200, 200), KxPoint(200, 190), KxPoint(200, 150));
  EXPECT_EQ(w.view.PageToWindowPoint(600, 800).y - before.y, -50);

  // The rotate tool turns by the whole sweep: right of the centre to below it.
  Use(&rotate);
  const KxPoint c = w.view.GetViewCenter(1);
  DragReleasing(w, KxPoint(c.x + 100, c.y), KxPoint(c.x + 71, c.y + 71), KxPoint(c.x, c.y + 100));
  EXPECT_EQ(w.view.GetRotationAngle(), 90);
  w.view.SetRotation(1, 0, 0, 0);

  // Steps that stayed near the press and a release far from it: the zoom
  // frame, as the same drag with a step at the release makes, not a step.
  zoom.SetParam(&param);
  Use(&zoom);
  zoom.OnToolButtonDoubleClick();
  Drag(w, KxPoint(200, 200), KxPoint(260, 250));
  const double framed = w.view.GetZoomScale();
  zoom.OnToolButtonDoubleClick();
  const double fit = w.view.GetZoomScale();
  ASSERT_GT(framed, fit * 3);
  DragReleasing(w, KxPoint(200, 200), KxPoint(202, 202), KxPoint(260, 250));
  EXPECT_DOUBLE_EQ(w.view.GetZoomScale(), framed);
}

}  // namespace
}  // namespace tooltest
