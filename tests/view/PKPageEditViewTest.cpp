// The page edit view's input path: controls first, then the active tool;
// left drags fed by pen packets; keys and the ruler shortcuts.
#include <memory>
#include <vector>

#include "PageWindowFixture.h"
#include "PKRulerLayer.h"
#include "PKRulerManipulator.h"

namespace pwtest {
namespace {

// A ruler manipulator that records the key steps and can claim presses.
struct RecordingManipulator : PKRulerManipulator {
  explicit RecordingManipulator(PKPageDocument* owner) : PKRulerManipulator(owner) {}
  struct Step {
    int key, down, code;
  };
  std::vector<Step> steps;
  int claimPress = 0, presses = 0;
  int RotateStep(int key, int down, int code, PKPageEditViewBase*) override {
    steps.push_back({key, down, code});
    return 1;
  }
  int ResizeStep(int key, int down, int code, PKPageEditViewBase*) override {
    steps.push_back({key, down, code});
    return 1;
  }
  int OnPointerDown(const KxPoint&, uint32_t) override {
    ++presses;
    return claimPress;
  }
  // Drags: counted; taken with claimDrag, showing hoverCursor.
  int claimDrag = 0, drags = 0, hoverCursor = 0;
  int OnPointerDrag(const KxPoint&, HWND) override {
    ++drags;
    return claimDrag;
  }
  int OnPointerHover(const KxPoint&, int* cursorId, HWND) override {
    *cursorId = hoverCursor;
    return hoverCursor ? 1 : 0;
  }
  std::vector<Step> centreMoves;
  int MoveCentreToCursor(int key, int down, int code, PKPageEditViewBase*) override {
    centreMoves.push_back({key, down, code});
    return 1;
  }
};

// A ruler layer that counts the rebuilds after ruler keys.
struct RebuildCountingRuler : PKRulerLayer {
  int rebuilds = 0;
  int RebuildAfterKeyEdit() override {
    ++rebuilds;
    return 1;
  }
};

class PageEditViewTest : public PageWindowTest {
protected:
  RecordingManipulator* Manipulator(TestPageWindow& w) {
    PKPageDocument* doc = w.GetPageDocument();
    auto m = std::make_unique<RecordingManipulator>(doc);
    RecordingManipulator* raw = m.get();
    doc->SetControls(nullptr, nullptr, nullptr, std::move(m));
    return raw;
  }
  static std::vector<PKPenPacket> Packets(int n, int x, int y) {
    std::vector<PKPenPacket> p(n);
    for (int i = 0; i < n; ++i) {
      p[i].x = x + i;
      p[i].y = y;
      p[i].pressure = 0.25 * (i % 4 + 1);
      p[i].device = 2;
    }
    return p;
  }
};

TEST_F(PageEditViewTest, LeftDragFollowsPacketsAndIgnoresMouseMoves) {
  TestPageWindow& w = Open();
  w.OnLButtonDown(200, 200, 0);
  EXPECT_EQ(w.view.state, 1);
  w.OnMouseMove(250, 250);
  auto packets = Packets(3, 210, 220);
  w.OnPenPackets(packets.data(), 3);
  w.OnLButtonUp(260, 270);
  ASSERT_EQ(tool.calls.size(), 5u);
  EXPECT_EQ(tool.calls[0].what, "down");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tool.calls[1 + i].what, "drag");
    EXPECT_EQ(tool.calls[1 + i].x, 210 + i);
    EXPECT_DOUBLE_EQ(tool.calls[1 + i].pressure, packets[i].pressure);
    EXPECT_EQ(tool.calls[1 + i].device, 2);
  }
  // The release carries the last packet with the release point and no pressure.
  EXPECT_EQ(tool.calls[4].what, "up");
  EXPECT_EQ(tool.calls[4].x, 260);
  EXPECT_EQ(tool.calls[4].y, 270);
  EXPECT_DOUBLE_EQ(tool.calls[4].pressure, 0.0);
  EXPECT_EQ(w.view.state, 0);
  EXPECT_EQ(w.view.dragTool, nullptr);
}

TEST_F(PageEditViewTest, ToolThatDoesNotDigitizeGetsOneDragAtTheCursor) {
  TestPageWindow& w = Open();
  tool.kind = 5;
  host.cursor = POINT{300, 310};
  w.OnLButtonDown(200, 200, 0);
  auto packets = Packets(5, 10, 10);
  w.OnPenPackets(packets.data(), 5);
  ASSERT_EQ(tool.Count("drag"), 1);
  EXPECT_EQ(tool.calls[1].x, 300);
  EXPECT_EQ(tool.calls[1].y, 310);
}

TEST_F(PageEditViewTest, PacketCountFromTheMessageIsLimitedTo128) {
  TestPageWindow& w = Open();
  w.OnLButtonDown(200, 200, 0);
  auto packets = Packets(1000, 200, 200);
  w.OnPenPackets(packets.data(), 1000);
  EXPECT_EQ(tool.Count("drag"), 128);
  w.OnPenPackets(packets.data(), -5);
  EXPECT_EQ(tool.Count("drag"), 128);
}

TEST_F(PageEditViewTest, PressesDuringADragAreIgnored) {
  TestPageWindow& w = Open();
  w.OnLButtonDown(200, 200, 0);
  w.OnLButtonDown(201, 201, 1);
  w.OnRButtonDown(202, 202, 0);
  EXPECT_EQ(tool.Count("down"), 1);
  EXPECT_EQ(tool.Count("double"), 0);
  EXPECT_EQ(tool.Count("rdown"), 0);
  // Keys are refused while dragging.
  EXPECT_EQ(w.view.OnKeyDown('B', 200, 200, 1), 0);
  EXPECT_EQ(tool.Count("key"), 0);
}

TEST_F(PageEditViewTest, PressWithoutCurrentLayerAsksNeitherControlNorTool) {
  TestPageWindow& w = Open();
  RecordingManipulator* m = Manipulator(w);
  w.view.GetLayerArray()->SetCurrentIndex(-1);
  w.OnLButtonDown(200, 200, 0);
  EXPECT_EQ(m->presses, 0);
  EXPECT_TRUE(tool.calls.empty());
}

TEST_F(PageEditViewTest, PressTakenByAControlCapturesWithoutTheTool) {
  TestPageWindow& w = Open();
  RecordingManipulator* m = Manipulator(w);
  m->claimPress = 1;
  w.OnLButtonDown(200, 200, 0);
  EXPECT_EQ(m->presses, 1);
  EXPECT_EQ(w.view.controlCapture, 1);
  EXPECT_EQ(w.view.state, 0);
  EXPECT_TRUE(tool.calls.empty());
  // While a selection transform is shown the controls are not asked.
  w.view.controlCapture = 0;
  w.view.selectionTransform = 1;
  w.OnLButtonDown(200, 200, 0);
  EXPECT_EQ(m->presses, 1);
  EXPECT_EQ(tool.Count("down"), 1);
}

// The page services entry that shows cursors, recording the last.
struct CursorServices : PKPageServices {
  int cursorSet = 0;
  void SetCursorResource(int id) override { cursorSet = id; }
};

TEST_F(PageEditViewTest, DragPacketsGoToAControlThatTakesThemShowingItsCursor) {
  TestPageWindow& w = Open();
  RecordingManipulator* m = Manipulator(w);
  CursorServices cursors;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.pageServices = &cursors; }));
  w.OnLButtonDown(200, 200, 0);
  auto packets = Packets(2, 210, 220);
  w.OnPenPackets(packets.data(), 2);  // the control lets them pass: the tool draws
  EXPECT_EQ(m->drags, 2);
  EXPECT_EQ(tool.Count("drag"), 2);
  EXPECT_EQ(cursors.cursorSet, 0);
  m->claimDrag = 1;
  m->hoverCursor = 321;
  w.OnPenPackets(packets.data(), 2);
  EXPECT_EQ(m->drags, 4);
  EXPECT_EQ(tool.Count("drag"), 2);
  EXPECT_EQ(w.view.controlCapture, 1);
  EXPECT_EQ(cursors.cursorSet, 321);
  // While a selection transform is shown the controls are not asked.
  w.view.selectionTransform = 1;
  w.OnPenPackets(packets.data(), 2);
  EXPECT_EQ(m->drags, 4);
  EXPECT_EQ(tool.Count("drag"), 4);
}

TEST_F(PageEditViewTest, RightButtonAndContextMenu) {
  TestPageWindow& w = Open();
  // Idle, outside the view (the bar): no tool is asked; the editing menu
  // opens and Escape closes it.
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  w.OnRButtonUp(5, 5);
  EXPECT_TRUE(tool.calls.empty());
  EXPECT_EQ(w.view.OnRButtonUp(200, 200), 1);
  EXPECT_TRUE(tool.calls.empty());
  // A right drag: moves reach the tool, its answer decides the menu.
  w.OnRButtonDown(200, 200, 0);
  EXPECT_EQ(w.view.state, 2);
  w.OnMouseMove(210, 210);
  tool.rightUpAnswer = 0;
  EXPECT_EQ(w.view.OnRButtonUp(220, 220), 0);
  EXPECT_EQ(tool.Count("rdrag"), 1);
  EXPECT_EQ(tool.Count("rup"), 1);
  EXPECT_EQ(w.view.state, 0);
}

TEST_F(PageEditViewTest, FailingToolLeavesTheViewIdle) {
  TestPageWindow& w = Open();
  tool.throwOnDown = 1;  // a silent user abort: no alert
  w.OnLButtonDown(200, 200, 0);
  EXPECT_EQ(tool.Count("down"), 1);
  EXPECT_EQ(w.view.state, 0);
  EXPECT_EQ(w.view.dragTool, nullptr);
}

TEST_F(PageEditViewTest, SpaceAndAltThatReachTheToolAreConsumed) {
  TestPageWindow& w = Open();
  tool.keyAnswer = 1;
  EXPECT_EQ(w.view.OnKeyDown(VK_SPACE, 200, 200, 1), 0);
  EXPECT_EQ(w.view.OnKeyDown('B', 200, 200, 1), 1);
  EXPECT_EQ(tool.Count("key"), 2);
  host.cursor = POINT{200, 200};
  // Without the property palette's mode the modifier keys pass untouched.
  EXPECT_EQ(w.OnKeyUp(VK_MENU, 1), 1);
  EXPECT_EQ(tool.Count("modifier"), 0);
  host.propertyPalette = 1;
  host.propertyMode = 1;
  EXPECT_EQ(w.OnKeyUp(VK_MENU, 1), 0);
  EXPECT_EQ(w.OnKeyUp(VK_SHIFT, 1), 1);
  EXPECT_EQ(tool.Count("modifier"), 2);
}

TEST_F(PageEditViewTest, RulerShortcuts) {
  TestPageWindow& w = Open();
  RecordingManipulator* m = Manipulator(w);
  // "RulerScalePlus" passes the down flag and its default letter, whatever key is bound.
  host.shortcutsMatching = {51100};
  EXPECT_EQ(w.view.OnKeyDown('K', 200, 200, 1), 0);
  EXPECT_EQ(w.view.OnKeyDown('K', 200, 200, 0), 0);
  ASSERT_EQ(m->steps.size(), 2u);
  EXPECT_EQ(m->steps[0].key, 'Z');
  EXPECT_EQ(m->steps[0].down, 1);
  EXPECT_EQ(m->steps[0].code, 12);
  EXPECT_EQ(m->steps[1].down, 0);
  EXPECT_TRUE(tool.calls.empty());
  // "RulerOriginMove" acts on the release only; the press goes to the tool.
  host.shortcutsMatching = {51104};
  EXPECT_EQ(w.view.OnKeyDown('Q', 200, 200, 1), 1);
  EXPECT_EQ(tool.Count("key"), 1);
  EXPECT_EQ(w.view.OnKeyDown('Q', 200, 200, 0), 0);
  EXPECT_EQ(tool.Count("key"), 1);
  // With a selection transform shown, shortcuts go straight to the tool.
  host.shortcutsMatching = {51102};
  w.view.selectionTransform = 1;
  w.view.OnKeyDown('S', 200, 200, 1);
  EXPECT_EQ(m->steps.size(), 2u);
  EXPECT_EQ(tool.Count("key"), 2);
}

TEST_F(PageEditViewTest, RulerOriginMoveNeedsASelectedRulerLayerAndKeysRebuildRulers) {
  TestPageWindow& w = Open();
  RecordingManipulator* m = Manipulator(w);
  PKPageDocument* doc = w.GetPageDocument();
  // The view's list is the one edited; the page's follows it.
  auto* ruler = new RebuildCountingRuler;
  w.view.viewLayers.InsertLayer(ruler, 1, -1);
  w.view.viewLayers.SetCurrentLayerByPointer(ruler, 0, 0);
  w.view.SyncLayerArray();
  ASSERT_GE(doc->GetLayers().IndexOf(ruler), 1);

  host.shortcutsMatching = {51104};
  ruler->SetSelected(0);
  EXPECT_EQ(w.view.OnKeyDown('Q', 200, 200, 0), 0);
  EXPECT_TRUE(m->centreMoves.empty());
  ruler->SetSelected(1);
  EXPECT_EQ(w.view.OnKeyDown('Q', 200, 200, 0), 0);
  ASSERT_EQ(m->centreMoves.size(), 1u);
  EXPECT_EQ(m->centreMoves[0].key, 'Q');
  EXPECT_EQ(m->centreMoves[0].down, 0);
  EXPECT_EQ(m->centreMoves[0].code, 9);

  // A ruler key that moved the manipulator leaves the rebuild to the next
  // release, which rebuilds the current ruler layer once.
  host.shortcutsMatching = {51100};
  w.view.OnKeyDown('K', 200, 200, 1);
  EXPECT_EQ(ruler->rebuilds, 0);
  EXPECT_EQ(w.view.rulerKeyPending, 1);
  host.shortcutsMatching = {};
  w.view.OnKeyDown('K', 200, 200, 0);
  EXPECT_EQ(ruler->rebuilds, 1);
  EXPECT_EQ(w.view.rulerKeyPending, 0);
  w.view.OnKeyDown('K', 200, 200, 0);
  EXPECT_EQ(ruler->rebuilds, 1);
}

// Page lengths in a layer's pixels: the 600-dpi page's lengths at 300 dpi are
// halved and truncated, a layer without a resolution is at the page's, and a
// null layer gives 0.
TEST_F(PageEditViewTest, ScaleToLayerTakesPageLengthsToTheLayersPixels) {
  TestPageWindow& w = Open();
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, w.view.GetDocument()->GetPageInfo()));
  layer->SetResolution(300.0);
  EXPECT_EQ(w.view.ScaleToLayer(601, layer.get()), 300);
  EXPECT_EQ(w.view.ScaleToLayer(-3, layer.get()), -1);
  layer->SetResolution(1200.0);
  EXPECT_EQ(w.view.ScaleToLayer(7, layer.get()), 14);
  layer->SetResolution(0.0);
  EXPECT_EQ(w.view.ScaleToLayer(7, layer.get()), 7);
  EXPECT_EQ(w.view.ScaleToLayer(7, nullptr), 0);
}

}  // namespace
}  // namespace pwtest
