// The fill tool: a click paints the region around the pixel; gap closing
// keeps the paint inside an outline with a small break; one undo step per
// fill; a click that changes nothing leaves no step and keeps the layer.
#include <gtest/gtest.h>

#include <vector>

#include "KxVOffscreen.h"
#include "PKFillParam.h"
#include "PKFillTool.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// A square outline (100, 100)-(300, 300), walls 4 pixels thick; with a
// break, the right wall is open over 3 rows (narrower than the default gap
// of 0.2 mm, about 5 pixels at 600 dpi).
void DrawOutline(KxVOffscreen* image, bool broken) {
  const uint32_t ink = 0xFF000000u;
  image->RectFill(KxRect(100, 100, 300, 104), 0, ink);
  image->RectFill(KxRect(100, 296, 300, 300), 0, ink);
  image->RectFill(KxRect(100, 100, 104, 300), 0, ink);
  if (broken) {
    image->RectFill(KxRect(296, 100, 300, 198), 0, ink);
    image->RectFill(KxRect(296, 201, 300, 300), 0, ink);
  } else {
    image->RectFill(KxRect(296, 100, 300, 300), 0, ink);
  }
}

uint32_t PixelAt(KxVOffscreen* image, int x, int y) { return ReadPixels(image, KxRect(x, y, x + 1, y + 1))[0]; }

class FillToolTest : public ToolViewTest {
protected:
  pwtest::TestPageWindow& OpenOutline(int depth, bool broken) {
    pwtest::TestPageWindow& w = OpenWithDepth(depth);
    DrawOutline(Image(w), broken);
    w.view.GetDocument()->BackupLayer(w.view.GetCurrentLayer());
    tool.SetParam(&param);
    host.tool = &tool;
    toolHost.selected = &tool;
    toolHost.undoTime = 0;
    return w;
  }
  KxVOffscreen* Image(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer()->GetImage(); }
  PKUndoManager* Undo(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager(); }
  void ClickAt(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = w.view.PageToWindowPoint(x, y);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
  }

  PKFillParam param;
  PKFillTool tool;
};

// Inside a closed outline the fill stays in; through a break it runs out
// unless gap closing is on. The 8-bit layer takes the region finder (colour
// margin 20), the 1-bit layer with opaque black the plain seed fill when no
// gap is closed.
TEST_F(FillToolTest, GapClosingKeepsTheFillInsideABrokenOutline) {
  struct Case {
    int depth;
    bool broken;
    int closeGap;
    bool leaks;
  } cases[] = {
      {8, false, 0, false}, {8, true, 0, true}, {8, true, 1, false},
      {1, false, 0, false}, {1, true, 0, true}, {1, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " broken " << c.broken << " gap " << c.closeGap);
    param.flood.closeGapOn = c.closeGap;
    pwtest::TestPageWindow& w = OpenOutline(c.depth, c.broken);
    const uint32_t ink = c.depth == 8 ? 255u : uint32_t(KxVOffscreen::cbNotTransmit1Bit);
    ClickAt(w, 200, 200);
    EXPECT_EQ(PixelAt(Image(w), 200, 200), ink);
    EXPECT_EQ(PixelAt(Image(w), 105, 105), ink);  // the corner inside the walls
    EXPECT_EQ(PixelAt(Image(w), 600, 600) == ink, c.leaks);
    EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
    EXPECT_FALSE(tool.IsItemOpen());
    windows.clear();
  }
}

// Undo and redo put back the pixels of before and after the fill; a second
// click into the painted region changes nothing, records no step and keeps
// the first fill (the layer is restored from an up-to-date backup).
TEST_F(FillToolTest, OneUndoStepPerFillAndANoOpClickKeepsTheLayer) {
  param.flood.closeGapOn = 0;
  pwtest::TestPageWindow& w = OpenOutline(1, false);
  const KxRect area(0, 0, 400, 400);
  const std::vector<uint32_t> before = ReadPixels(Image(w), area);
  ClickAt(w, 200, 200);
  const std::vector<uint32_t> after = ReadPixels(Image(w), area);
  ASSERT_NE(after, before);
  ClickAt(w, 150, 150);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_FALSE(tool.IsItemOpen());
  EXPECT_EQ(ReadPixels(Image(w), area), after);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(Image(w), area), before);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(ReadPixels(Image(w), area), after);
}

TEST_F(FillToolTest, OptionCommandsToggleAllLayersAndGapClosing) {
  tool.SetParam(&param);
  EXPECT_EQ(tool.OnToolCommand(PKFillTool::kCmdToggleAllLayers), 0);
  EXPECT_EQ(param.flood.allLayers, 1);
  EXPECT_EQ(tool.OnToolCommand(PKFillTool::kCmdToggleCloseGap), 0);
  EXPECT_EQ(param.flood.closeGapOn, 1);
  param.flood.flags = 0;  // a record without gap settings
  EXPECT_EQ(tool.OnToolCommand(PKFillTool::kCmdToggleCloseGap), 1);
  EXPECT_EQ(param.flood.closeGapOn, 1);
  EXPECT_EQ(tool.OnToolCommand(51112), 1);
}

}  // namespace
}  // namespace tooltest
