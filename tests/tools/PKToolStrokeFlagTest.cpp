// The view's stroke flag over the drawing tools' strokes: set from the press
// for as long as the stroke (or the shape it draws) lasts, cleared by the
// release that ends it and by a press that never became a drag, so that the
// selection outline's animation waits during the stroke and goes on after it.
#include <gtest/gtest.h>

#include <memory>

#include "PKSelectArea.h"
#include "PKShapeParam.h"
#include "PKToolFactory.h"
#include "PKToolParamFactory.h"
#include "VectorPageFixture.h"

namespace tooltest {
namespace {

class ToolStrokeFlagTest : public VectorPageTest {
protected:
  // The page of 8-bit ink with a selection over most of it, so that the
  // outline's timer has something to animate.
  pwtest::TestPageWindow& OpenSelected() {
    pwtest::TestPageWindow& w = OpenPage(false);
    PKSelectArea* selection = w.view.GetDocument()->GetSelectArea();
    selection->CreateLayers(nullptr, w.view.GetDocument(), 1200, 1600, 600.0);
    selection->GetLayer()->GetImage()->RectFill(KxRect(10, 10, 1100, 1500), 0, 0xFF000000u);
    selection->UpdateBounds(KxRect(0, 0, 1200, 1600));
    return w;
  }
  void Use(int kind) {
    tool.reset(CreateToolObject(kind));
    record.reset(CreateToolParam(kind));
    ASSERT_TRUE(tool && record) << kind;
    tool->SetParam(record.get());
    host.tool = tool.get();
    toolHost.selected = tool.get();
    toolHost.undoTime = 0;  // each stroke its own undo step at once
  }
  static KxPoint Win(pwtest::TestPageWindow& w, int x, int y) { return w.view.PageToWindowPoint(x, y); }
  void Press(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    host.cursor = POINT{p.x, p.y};
    w.view.OnLButtonDown(p.x, p.y, 0);
  }
  void DragTo(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    host.cursor = POINT{p.x, p.y};
    PKPenPacket packet{};
    packet.x = p.x, packet.y = p.y, packet.pressure = 1.0, packet.device = 2;
    w.view.OnPenPackets(&packet, 1);
  }
  void Release(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    w.view.OnLButtonUp(p.x, p.y);
  }
  // One tick of the outline's timer; 1 when the outline moved on.
  static int Animates(pwtest::TestPageWindow& w) {
    const int32_t phase = w.view.antsPhase;
    w.view.OnViewTimer(PKPageView::kTimerOutline);
    return w.view.antsPhase != phase ? 1 : 0;
  }

  std::unique_ptr<PKTool> tool;
  std::unique_ptr<PKToolParam> record;
};

// Every drawing tool with a press-drag-release stroke: the flag is set while
// the button is held (the outline waits), cleared after the release (the
// outline goes on); a press and release on one spot leaves it cleared. The
// curve keeps it until the click that places its pull point, a shape that
// turns after sizing until the click that ends the turn.
TEST_F(ToolStrokeFlagTest, TheFlagLastsAsLongAsEachToolsStroke) {
  struct Case {
    int kind;
    const char* name;
    int finishingClick;  // the stroke ends with a click after the release
    void (*setUp)(PKToolParam*);
  } cases[] = {
      {15, "pen", 0, nullptr},
      {16, "pencil", 0, nullptr},
      {17, "magic", 0, nullptr},
      {18, "eraser", 0, nullptr},
      {19, "airbrush", 0, nullptr},
      {20, "custom brush", 0, nullptr},
      {30, "joint line", 0, nullptr},
      {9, "line", 0, nullptr},
      {11, "curve", 1, nullptr},
      {12, "rectangle", 0, [](PKToolParam* p) { dynamic_cast<PKShapeParam*>(p)->enableRotate = 0; }},
      {12, "rectangle turned after sizing", 1,
       [](PKToolParam* p) { dynamic_cast<PKShapeParam*>(p)->enableRotate = 1; }},
      {13, "ellipse", 0, [](PKToolParam* p) { dynamic_cast<PKShapeParam*>(p)->enableRotate = 0; }},
      {14, "polygon", 0, [](PKToolParam* p) { dynamic_cast<PKShapeParam*>(p)->enableRotate = 0; }},
      {26, "gradation", 0, nullptr},
      {27, "frame cut", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pwtest::TestPageWindow& w = OpenSelected();
    Use(c.kind);
    if (c.setUp) c.setUp(record.get());
    ASSERT_EQ(tool->CanStart(), 1);
    Press(w, 200, 200);
    EXPECT_EQ(w.view.toolStroke, 1) << "the press started no stroke";
    DragTo(w, 400, 300);
    DragTo(w, 600, 500);
    EXPECT_EQ(w.view.toolStroke, 1);
    EXPECT_EQ(Animates(w), 0) << "the outline moved during the stroke";
    Release(w, 600, 500);
    if (c.finishingClick) {
      EXPECT_EQ(w.view.toolStroke, 1) << "the shape is still being placed";
      Press(w, 700, 700);
      Release(w, 700, 700);
    }
    EXPECT_EQ(w.view.toolStroke, 0) << "the flag outlived the stroke";
    EXPECT_EQ(Animates(w), 1) << "the outline stayed still after the stroke";
    // A press that never became a drag.
    Press(w, 800, 800);
    Release(w, 800, 800);
    EXPECT_EQ(w.view.toolStroke, 0) << "the flag outlived a click";
    EXPECT_EQ(Animates(w), 1);
    windows.clear();
  }
}

// A shape still being placed after its drag (the curve's pull point, the
// rectangle's turn) is dropped by a right press or by choosing another tool:
// neither leaves the flag set.
TEST_F(ToolStrokeFlagTest, ADroppedShapeClearsTheFlag) {
  struct Case {
    int kind;
    bool rightPress;  // else another tool is chosen
  } cases[] = {{11, true}, {12, true}, {11, false}, {12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.rightPress ? " right press" : " another tool"));
    pwtest::TestPageWindow& w = OpenSelected();
    Use(c.kind);
    if (c.kind == 12) dynamic_cast<PKShapeParam*>(record.get())->enableRotate = 1;
    Press(w, 200, 200);
    DragTo(w, 400, 300);
    DragTo(w, 500, 500);
    Release(w, 500, 500);
    ASSERT_EQ(w.view.toolStroke, 1);
    if (c.rightPress) {
      const KxPoint p = Win(w, 600, 600);
      w.view.OnRButtonDown(p.x, p.y, 0);
      w.view.OnRButtonUp(p.x, p.y);
    } else {
      tool->CancelOperation();
    }
    EXPECT_EQ(w.view.toolStroke, 0);
    EXPECT_EQ(Animates(w), 1);
    windows.clear();
  }
}

}  // namespace
}  // namespace tooltest
