// The joint line tool: a rectangle dragged over two line fragments joins
// their ends when the gap is below the joint width; one undo step per drag
// that joined, none for a drag that did not.
#include <gtest/gtest.h>

#include <vector>

#include "KxVOffscreen.h"
#include "PKDoItemVectorLayer.h"
#include "PKJointLineParam.h"
#include "PKJointLineTool.h"
#include "PKLayerArray.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "ToolTestSupport.h"
#include "../model/vector/VectorTestSupport.h"

namespace tooltest {
namespace {

// Two bars across rows 200 to 219: columns 100 to 129 and 133 to 159. The
// fragments' traced outlines come within 2 pixels of each other across the
// 3-pixel gap.
const KxRect kLeftBar(100, 200, 130, 220), kRightBar(133, 200, 160, 220);
const KxRect kGap(130, 200, 133, 220);

class JointLineToolTest : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    param.Reset();
  }
  pwtest::TestPageWindow& OpenBars(int depth, uint32_t type = kLayerRaster) {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
    PKLayer* layer = doc->AddLayer(0, 0, depth, 600.0, nullptr, type, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    KxVOffscreen* image = layer->GetImage();
    image->RectFill(kLeftBar, 0, 0xFF000000u);
    image->RectFill(kRightBar, 0, 0xFF000000u);
    pwtest::TestPageWindow& w = Open(doc);
    doc->BackupLayer(w.view.GetCurrentLayer());
    tool.view = &w.view;
    tool.kind = 30;
    tool.SetParam(&param);
    host.tool = &tool;
    toolHost.selected = &tool;
    toolHost.undoTime = 0;
    return w;
  }
  KxVOffscreen* Image(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer()->GetImage(); }
  PKUndoManager* Undo(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager(); }
  int InkedInGap(pwtest::TestPageWindow& w) {
    int n = 0;
    for (uint32_t v : ReadPixels(Image(w), kGap)) n += v != 0;
    return n;
  }
  // A drag over the page rectangle, from its top-left to its bottom-right;
  // the tool takes no pen samples, so each step is one drag at the cursor.
  void DragOver(pwtest::TestPageWindow& w, const KxRect& r) {
    const KxPoint points[3] = {w.view.PageToWindowPoint(r.left, r.top),
                               w.view.PageToWindowPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2),
                               w.view.PageToWindowPoint(r.right, r.bottom)};
    host.cursor = POINT{points[0].x, points[0].y};
    w.view.OnLButtonDown(points[0].x, points[0].y, 0);
    for (int i = 1; i < 3; ++i) {
      host.cursor = POINT{points[i].x, points[i].y};
      PKPenPacket packet{};
      packet.x = points[i].x;
      packet.y = points[i].y;
      packet.pressure = 1.0;
      packet.device = 2;
      w.view.OnPenPackets(&packet, 1);
    }
    w.view.OnLButtonUp(points[2].x, points[2].y);
  }

  PKJointLineParam param;
  PKJointLineTool tool;
};

// 0.2 mm at 600 dpi is 4 pixels (4.72 truncated), which closes the gap; 0.1
// mm is 2 pixels, which does not. A join leaves one undo step that undoes
// and redoes exactly; no join leaves none.
TEST_F(JointLineToolTest, GapsBelowTheJointWidthAreJoinedInOneUndoStep) {
  struct Case {
    double widthMm;
    int pixels;
    bool joins;
  } cases[] = {{0.2, 4, true}, {0.1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.widthMm << " mm");
    param.jointWidth = KxLength(c.widthMm, KxLength::kUnitMillimeter);
    pwtest::TestPageWindow& w = OpenBars(1);
    EXPECT_EQ(tool.JointWidthInLayer(w.view.GetCurrentLayer()), c.pixels);
    const KxRect area(0, 0, 300, 300);
    const std::vector<uint32_t> before = ReadPixels(Image(w), area);
    DragOver(w, KxRect(90, 190, 170, 230));
    EXPECT_EQ(InkedInGap(w) > 0, c.joins);
    EXPECT_EQ(Undo(w)->GetUndoCount(), c.joins ? 1 : 0);
    EXPECT_FALSE(tool.IsItemOpen());
    if (c.joins) {
      const std::vector<uint32_t> after = ReadPixels(Image(w), area);
      ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
      EXPECT_EQ(ReadPixels(Image(w), area), before);
      ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
      EXPECT_EQ(ReadPixels(Image(w), area), after);
    } else {
      EXPECT_EQ(ReadPixels(Image(w), area), before);
    }
    windows.clear();
  }
}

// On an 8-bit layer every ink joins, even when the option asks for white
// lines; on a 1-bit layer the option's colour holds, and black ink is not
// white.
TEST_F(JointLineToolTest, EightBitLayersJoinAnyInkWhateverTheColourOption) {
  struct Case {
    int depth;
    int jointColor;
    bool joins;
  } cases[] = {{8, 1, true}, {8, 0, true}, {1, 1, false}, {1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " colour " << c.jointColor);
    param.jointColor = c.jointColor;
    pwtest::TestPageWindow& w = OpenBars(c.depth);
    DragOver(w, KxRect(90, 190, 170, 230));
    EXPECT_EQ(InkedInGap(w) > 0, c.joins);
    windows.clear();
  }
}

// A press and release closer than the drag threshold, and a rectangle
// beside the fragments, join nothing.
TEST_F(JointLineToolTest, NoDragOrAnEmptyRectangleJoinsNothing) {
  pwtest::TestPageWindow& w = OpenBars(1);
  DragOver(w, KxRect(128, 205, 131, 208));  // 3 pixels: below the threshold of 4
  DragOver(w, KxRect(400, 400, 600, 600));
  EXPECT_EQ(InkedInGap(w), 0);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  EXPECT_FALSE(tool.IsItemOpen());
}

// A waiting release is taken before the stroke's next tick: steps that stayed
// within the drag threshold and a release far from the press are the frame
// from the press to the release, and it joins.
TEST_F(JointLineToolTest, TheReleasePointIsTheDragsLastStep) {
  param.jointWidth = KxLength(0.2, KxLength::kUnitMillimeter);
  pwtest::TestPageWindow& w = OpenBars(1);
  const KxPoint a = w.view.PageToWindowPoint(90, 190), up = w.view.PageToWindowPoint(170, 230);
  host.cursor = POINT{a.x, a.y};
  w.view.OnLButtonDown(a.x, a.y, 0);
  host.cursor = POINT{a.x + 1, a.y + 1};
  PKPenPacket packet{};
  packet.x = a.x + 1;
  packet.y = a.y + 1;
  packet.pressure = 1.0;
  packet.device = 2;
  w.view.OnPenPackets(&packet, 1);
  host.cursor = POINT{up.x, up.y};
  w.view.OnLButtonUp(up.x, up.y);
  EXPECT_GT(InkedInGap(w), 0);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_FALSE(tool.IsItemOpen());
}

// On a vector layer the join is a new stroke; undo takes it away again.
TEST_F(JointLineToolTest, VectorLayersGetAJoinStrokeThatUndoes) {
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  pwtest::TestPageWindow& w = OpenBars(2, kLayerVector);
  auto* vector = dynamic_cast<PKVector*>(w.view.GetCurrentLayer()->GetVectorData());
  ASSERT_NE(vector, nullptr);
  PKVectorPacket& strokes = vector->DataBase().Store();
  ASSERT_EQ(strokes.CountStrokes(), 0);
  DragOver(w, KxRect(90, 190, 170, 230));
  EXPECT_EQ(strokes.CountStrokes(), 1);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_FALSE(tool.IsItemOpen());
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(strokes.CountStrokes(), 0);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(strokes.CountStrokes(), 1);
}

}  // namespace
}  // namespace tooltest
