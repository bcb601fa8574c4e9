// The brush tools driven through a page window: recorded pressure strokes
// drawn into 1-, 2- and 8-bit layers and undone and redone exactly, the
// eraser, a click, the pen turned over, the stroke settings each kind takes,
// and where each tool may start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "KxLength.h"
#include "PKBrushParam.h"
#include "PKAirbrushTool.h"
#include "PKCustombrushTool.h"
#include "PKEraserTool.h"
#include "PKMagicTool.h"
#include "PKPenTool.h"
#include "PKPencilTool.h"
#include "PKToolFactory.h"
#include "PKUndoManager.h"
#include "PenReplay.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class BrushToolTest : public ToolViewTest {
protected:
  // A brush of 1 mm whose size follows the pen pressure.
  void UseTool(PKBrushTool& tool, int kind) {
    param = std::make_unique<PKBrushParam>(kind);
    param->general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter);
    param->general.sizeControl.drive = 0x10000;
    param->general.flags |= PKBrushGeneralParam::kSizeControl;
    tool.kind = kind;
    tool.SetParam(param.get());
    host.tool = &tool;
    toolHost.selected = &tool;
    toolHost.undoTime = 0;
  }
  KxPoint Win(pwtest::TestPageWindow& w, double x, double y) { return ReplayWindowPoint(w, x, y); }
  void Replay(pwtest::TestPageWindow& w, const std::vector<PenSample>& samples) { ReplayStroke(w, samples); }
  KxVOffscreen* Image(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer()->GetImage(); }
  // The page point of a window point.
  KxPoint Page(pwtest::TestPageWindow& w, double x, double y) {
    const KxPoint q = Win(w, x, y);
    return w.view.WindowToPagePoint(q.x, q.y);
  }
  // Ink pixels in the column through x (page and layer share the grid).
  int ColumnInk(KxVOffscreen* image, int x, uint32_t ink) {
    const std::vector<uint32_t> col = ReadPixels(image, KxRect(x, 0, x + 1, 1600));
    return static_cast<int>(std::count(col.begin(), col.end(), ink));
  }
  std::unique_ptr<PKBrushParam> param;
};

TEST_F(BrushToolTest, RecordedPressureStrokeDrawsEachDepthAndUndoesExactly) {
  const std::vector<PenSample> samples = LoadStroke("pressure.txt");
  ASSERT_GE(samples.size(), 20u);
  struct Case {
    int depth;
    uint32_t ink;
  };
  for (const Case c : {Case{1, KxVOffscreen::cbNotTransmit1Bit}, Case{2, KxVOffscreen::cbBlack2Bit}, Case{8, 255}}) {
    SCOPED_TRACE(c.depth);
    PKPenTool pen;
    UseTool(pen, 15);
    pwtest::TestPageWindow& w = OpenWithDepth(c.depth);
    const KxRect area(0, 0, 1200, 1600);
    const std::vector<uint32_t> before = ReadPixels(Image(w), area);
    Replay(w, samples);
    const std::vector<uint32_t> after = ReadPixels(Image(w), area);
    ASSERT_NE(after, before);
    // Ink only in the ink value, and only near the path (1 mm is 24 pixels).
    const KxPoint first = Page(w, samples.front().x, samples.front().y);
    const KxPoint last = Page(w, samples.back().x, samples.back().y);
    int inked = 0;
    for (int y = 0; y < 1600; ++y)
      for (int x = 0; x < 1200; ++x) {
        const uint32_t v = after[size_t(y) * 1200 + x];
        if (v == 0) continue;
        ++inked;
        ASSERT_EQ(v, c.ink) << x << "," << y;
        ASSERT_GE(x, first.x - 30) << x << "," << y;
        ASSERT_LE(x, last.x + 30) << x << "," << y;
      }
    EXPECT_GT(inked, 200);
    // The firm middle of the stroke is wider than its light ends.
    const KxPoint mid = Page(w, samples[samples.size() / 2].x, samples[samples.size() / 2].y);
    const KxPoint early = Page(w, samples[4].x, samples[4].y);
    EXPECT_GT(ColumnInk(Image(w), mid.x, c.ink), ColumnInk(Image(w), early.x, c.ink) + 3);
    // One undo step that puts back exactly the pixels before and after.
    PKUndoManager* undo = w.view.GetDocument()->GetUndoManager();
    ASSERT_EQ(undo->GetUndoCount(), 1);
    ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
    EXPECT_EQ(ReadPixels(Image(w), area), before);
    ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
    EXPECT_EQ(ReadPixels(Image(w), area), after);
    windows.clear();
  }
}

// A straight stroke whose pressure rises evenly widens pixel by pixel:
// neighbouring columns differ by a pixel at most, and the widths pass
// through odd and even values alike.
TEST_F(BrushToolTest, PressureRampWidensPixelByPixel) {
  PKPenTool pen;
  UseTool(pen, 15);
  pwtest::TestPageWindow& w = OpenWithDepth(2);
  std::vector<PenSample> ramp;
  for (int i = 0; i <= 100; ++i) ramp.push_back({100.0 + 3 * i, 300, 0.02 + 0.0098 * i, 0});
  Replay(w, ramp);
  const KxPoint from = Page(w, 130, 300), to = Page(w, 360, 300);
  ASSERT_GT(to.x - from.x, 100);
  std::vector<int> widths;
  for (int x = from.x; x <= to.x; ++x) widths.push_back(ColumnInk(Image(w), x, KxVOffscreen::cbBlack2Bit));
  std::string seen;
  for (size_t i = 0; i < widths.size(); i += 10) seen += std::to_string(widths[i]) + " ";
  SCOPED_TRACE("widths every 10 columns: " + seen);
  int jumps = 0, odd = 0, even = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) jumps += std::abs(widths[i] - widths[i - 1]) > 1;
    (widths[i] % 2 ? odd : even) += 1;
  }
  EXPECT_EQ(jumps, 0) << "the width jumps by more than a pixel";
  EXPECT_GT(widths.back(), widths.front() + 8);
  EXPECT_GT(odd, 10);
  EXPECT_GT(even, 10);
  windows.clear();  // the page goes before the tool it may still hold
}

TEST_F(BrushToolTest, EraserClearsInkAlongItsPath) {
  PKEraserTool eraser;
  UseTool(eraser, 18);
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  Image(w)->RectFill(KxRect(0, 0, 1200, 1600), 0, 0xFF000000u);
  const KxPoint a = Page(w, 150, 200), b = Page(w, 300, 200);
  Replay(w, {{150, 200, 1, 0}, {200, 200, 1, 0}, {250, 200, 1, 0}, {300, 200, 1, 0}});
  EXPECT_EQ(eraser.StrokeSettings().color, 0u);
  const std::vector<uint32_t> row = ReadPixels(Image(w), KxRect((a.x + b.x) / 2 - 5, a.y, (a.x + b.x) / 2 + 5, a.y + 1));
  for (uint32_t v : row) EXPECT_EQ(v, 0u);
  EXPECT_EQ(ReadPixels(Image(w), KxRect(a.x, a.y + 100, a.x + 1, a.y + 101))[0], 255u);
  windows.clear();  // the page goes before the tool it may still hold
}

TEST_F(BrushToolTest, ClickLeavesADot) {
  PKPenTool pen;
  UseTool(pen, 15);
  param->general.sizeControl.drive = 0;  // a press carries no pressure: full size
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  const KxPoint q = Win(w, 200, 200);
  w.view.OnLButtonDown(q.x, q.y, 0);
  w.view.OnLButtonUp(q.x, q.y);
  const KxPoint p = Page(w, 200, 200);
  EXPECT_EQ(ReadPixels(Image(w), KxRect(p.x, p.y, p.x + 1, p.y + 1))[0], 255u);
  windows.clear();  // the page goes before the tool it may still hold
}

TEST_F(BrushToolTest, PenTurnedOverErasesTheRestOfTheStroke) {
  PKPenTool pen;
  UseTool(pen, 15);
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  Image(w)->RectFill(KxRect(0, 0, 1200, 1600), 0, 0x80000000u);
  std::vector<PenSample> samples;
  for (int x = 150; x <= 350; x += 10) samples.push_back({double(x), 250, 1, x > 250});
  Replay(w, samples);
  EXPECT_TRUE(pen.Stroke().IsInverted());
  const KxPoint early = Page(w, 190, 250), late = Page(w, 320, 250);
  EXPECT_EQ(ReadPixels(Image(w), KxRect(early.x, early.y, early.x + 1, early.y + 1))[0], 255u);
  EXPECT_EQ(ReadPixels(Image(w), KxRect(late.x, late.y, late.x + 1, late.y + 1))[0], 0u);
  windows.clear();  // the page goes before the tool it may still hold
}

// The colour words and drawer flags each kind takes for opaque black and for
// the transparent colour on low-depth and 8-bit layers.
TEST_F(BrushToolTest, StrokeSettingsByKindDepthAndColour) {
  struct Case {
    int kind, depth;
    uint32_t color;
    int32_t flags, flags2;
    uint32_t outColor, outColor2;
  } cases[] = {
      {15, 2, 0xFF000000u, 0x11, 0x11, 0xFF000000u, 0xFF000000u},
      {15, 2, 0x00000000u, 0x31, 0x11, 0x00000000u, 0xFFFFFFFFu},
      {15, 8, 0xFF000000u, 0x01, 0x01, 0xFF000000u, 0xFF000000u},
      {15, 8, 0xFFFFFFFFu, 0x01, 0x01, 0xFF000000u, 0xFF000000u},
      {16, 2, 0xFF000000u, 0x13, 0x13, 0xFF000000u, 0xFF000000u},
      {16, 1, 0x00000000u, 0x33, 0x13, 0x00000000u, 0xFFFFFFFFu},
      {16, 8, 0xFF000000u, 0x0B, 0x0B, 0xFF000000u, 0xFF000000u},
      {16, 8, 0x00000000u, 0x43, 0x0B, 0xFF000000u, 0xFF000000u},
      {18, 8, 0xFF000000u, 0x01, 0x01, 0x00000000u, 0xFF000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.depth << " " << std::hex << c.color);
    std::unique_ptr<PKBrushTool> tool;
    if (c.kind == 15) tool = std::make_unique<PKPenTool>();
    if (c.kind == 16) tool = std::make_unique<PKPencilTool>();
    if (c.kind == 18) tool = std::make_unique<PKEraserTool>();
    UseTool(*tool, c.kind);
    pwtest::TestPageWindow& w = OpenWithDepth(c.depth);
    tool->view = &w.view;
    PKToolEvent e{};
    e.color = c.color;
    tool->PrepareStroke(&e);
    EXPECT_EQ(tool->StrokeSettings().flags, c.flags);
    EXPECT_EQ(tool->StrokeSettings().flags2, c.flags2);
    EXPECT_EQ(tool->StrokeSettings().color, c.outColor);
    EXPECT_EQ(tool->StrokeSettings().color2, c.outColor2);
    windows.clear();
  }
}

TEST(BrushToolFactory, MakesTheBrushClassesWithTheirKinds) {
  struct Case {
    int kind, cursor;
  } cases[] = {{15, PKPenTool::kCursorId}, {16, PKPencilTool::kCursorId}, {17, PKMagicTool::kCursorId},
               {18, PKEraserTool::kCursorId}, {19, PKAirbrushTool::kCursorId}, {20, PKCustombrushTool::kCursorId}};
  for (const Case& c : cases) {
    std::unique_ptr<PKTool> tool(CreateToolObject(c.kind));
    ASSERT_NE(dynamic_cast<PKBrushTool*>(tool.get()), nullptr) << c.kind;
    EXPECT_EQ(tool->kind, c.kind);
    EXPECT_EQ(tool->GetCursorId(), c.cursor);
    EXPECT_EQ(tool->GetOptionFlags() & PKTool::kOptBrushCursor, PKTool::kOptBrushCursor);
  }
  EXPECT_NE(dynamic_cast<PKPencilTool*>(std::unique_ptr<PKTool>(CreateToolObject(16)).get()), nullptr);
}

TEST(BrushHeadOutline, ShapesAndTurns) {
  // A round head of radius 10: 20 points, the first on the x axis.
  const auto round = PKBrushTool::HeadOutline(0, 10, 1.0, 0, nullptr, 0);
  ASSERT_EQ(round.size(), 20u);
  EXPECT_EQ(round[0], KxPoint(10, 0));
  EXPECT_EQ(round[5], KxPoint(0, 10));
  // Half round: flattened across, then turned by 360 - 90 degrees.
  const auto flat = PKBrushTool::HeadOutline(0, 10, 0.5, 90, nullptr, 0);
  EXPECT_EQ(flat[0], KxPoint(0, 5));
  const auto square = PKBrushTool::HeadOutline(1, 4, 1.0, 0, nullptr, 0);
  ASSERT_EQ(square.size(), 4u);
  EXPECT_EQ(square[0], KxPoint(-4, -4));
  EXPECT_EQ(square[2], KxPoint(4, 4));
  const POINT tri[3] = {{0, -30}, {-30, 30}, {30, 30}};
  const auto polygon = PKBrushTool::HeadOutline(2, 6, 1.0, 0, tri, 3);
  ASSERT_EQ(polygon.size(), 3u);
  EXPECT_EQ(polygon[0], KxPoint(0, -6));
  EXPECT_EQ(polygon[1], KxPoint(-6, 6));
}

}  // namespace
}  // namespace tooltest
