// The object selection tool in a page window: a click picks a ruler and a
// drag moves it as one undo step, a click away deselects, Shift adds, a
// rubber band selects by area, guides drag in steps of the snap interval.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KxLength.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKPageRulerManipulator.h"
#include "PKRulerLayer.h"
#include "PKRulerLayerMaker.h"
#include "PKRulerObject.h"
#include "PKSelectObjectParam.h"
#include "PKSelectObjectTool.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// A ruler layer that notes how the tool moves it.
class MoveSpyRulerLayer : public PKRulerLayer {
public:
  struct Call {
    KxPoint offset;
    int whole;
    KxPoint pointer;
  };
  static std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
  }
  void MoveSelectionWithPoint(const KxPoint& offset, int whole, const KxPoint& pointer) override {
    Calls().push_back({offset, whole, pointer});
    PKRulerLayer::MoveSelectionWithPoint(offset, whole, pointer);
  }
};

class SelectObjectToolTest : public ToolViewTest {
protected:
  // A page at 600 dpi with a ruler layer holding two straight rulers, from
  // page pixel (600, 600) to (1000, 600) and from (600, 900) to (1000, 900),
  // and a guide layer with a vertical guide at 10 mm; both layers active.
  void OpenRulers() {
    w = &OpenWithDepth(8);
    doc = w->GetPageDocument();
    rulers = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    rulers->Initialize("rulers");
    for (double y : {9600.0, 14400.0}) {
      const KxPointD ends[2] = {{9600, y}, {16000, y}};
      rulers->AddRulerFromPoints(ends, 2, 0, KxLength(1.0, KxLength::kUnitPixel), kRulerStraight);
    }
    guides = static_cast<PKGuideLayer*>(CreateLayer(kLayerGuide, -1, doc->GetPageInfo()));
    PKGuide guide;
    guide.position = KxLength(10.0, KxLength::kUnitMillimeter);
    guide.orientation = 1;
    guides->Setup(&guide, 1, "guides");
    for (PKLayer* layer : {static_cast<PKLayer*>(rulers), static_cast<PKLayer*>(guides)}) {
      layer->SetSelected(1);
      w->view.viewLayers.InsertLayer(layer, 1, -1);
    }
    w->view.SyncLayerArray();
    // At 100 % a window pixel is a page pixel.
    w->view.SetZoom(1.0, nullptr, 1);
    param.allLayers = 1;
    tool.SetParam(&param);
    tool.kind = 31;
    host.tool = &tool;
    toolHost.selected = &tool;
  }
  void Press(KxPoint page) {
    const KxPoint p = w->view.PageToWindowPoint(page.x, page.y);
    w->view.OnLButtonDown(p.x, p.y, 0);
  }
  void DragTo(KxPoint page) {
    const KxPoint q = w->view.PageToWindowPoint(page.x, page.y);
    host.cursor = POINT{q.x, q.y};
    PKPenPacket packet{};
    packet.x = q.x;
    packet.y = q.y;
    w->view.OnPenPackets(&packet, 1);
    w->view.OnLButtonUp(q.x, q.y);
  }
  void Drag(KxPoint a, KxPoint b) {
    Press(a);
    DragTo(b);
  }
  void Click(KxPoint page) { Drag(page, page); }
  PKRulerObject* Ruler(int i) { return rulers->GetObjectAt(i); }
  int UndoCount() { return doc->GetUndoManager()->GetUndoCount(); }
  void Undo() {
    PKEditContext context;
    context.document = doc;
    doc->GetUndoManager()->Undo(&context);
  }
  double GuideMm() { return guides->GetGuide(0).position.GetAs(KxLength::kUnitMillimeter); }

  PKSelectObjectTool tool;
  PKSelectObjectParam param;
  pwtest::TestPageWindow* w = nullptr;
  PKPageDocument* doc = nullptr;
  PKRulerLayer* rulers = nullptr;
  PKGuideLayer* guides = nullptr;
};

TEST_F(SelectObjectToolTest, PressOnARulerPicksItAndTheDragMovesItAsOneUndoStep) {
  OpenRulers();
  const int before = UndoCount();
  Drag(KxPoint(800, 600), KxPoint(850, 640));
  EXPECT_TRUE(Ruler(0)->IsSelected());
  EXPECT_FALSE(Ruler(1)->IsSelected());
  // 50 x 40 page pixels at 600 dpi are 800 x 640 ruler units.
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600 + 800);
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(1).y, 9600 + 640);
  EXPECT_DOUBLE_EQ(Ruler(1)->GetVertex(0).x, 9600);
  ASSERT_EQ(UndoCount(), before + 1);
  Undo();
  EXPECT_DOUBLE_EQ(rulers->GetObjectAt(0)->GetVertex(0).x, 9600);
  EXPECT_DOUBLE_EQ(rulers->GetObjectAt(0)->GetVertex(1).y, 9600);
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the picked ruler and a dragged
// guide end where the button went up, each as one undo step.
TEST_F(SelectObjectToolTest, TheReleasePointIsTheDragsLastStep) {
  auto dragReleasing = [&](KxPoint press, KxPoint step, KxPoint release) {
    Press(press);
    const KxPoint q = w->view.PageToWindowPoint(step.x, step.y);
    host.cursor = POINT{q.x, q.y};
    PKPenPacket packet{};
    packet.x = q.x;
    packet.y = q.y;
    w->view.OnPenPackets(&packet, 1);
    const KxPoint up = w->view.PageToWindowPoint(release.x, release.y);
    host.cursor = POINT{up.x, up.y};
    w->view.OnLButtonUp(up.x, up.y);
  };
  OpenRulers();
  int before = UndoCount();
  dragReleasing(KxPoint(800, 600), KxPoint(820, 610), KxPoint(850, 640));
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600 + 800);
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(1).y, 9600 + 640);
  ASSERT_EQ(UndoCount(), before + 1);
  Undo();
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600);
  // Dragged back to the press with no step there: nothing moved, nothing recorded.
  before = UndoCount();
  dragReleasing(KxPoint(800, 600), KxPoint(850, 640), KxPoint(800, 600));
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600);
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(1).y, 9600);
  EXPECT_EQ(UndoCount(), before);
  windows.clear();

  // The guide at 10 mm (page pixel 236) snapped to whole millimetres: the
  // step alone moves it less than one.
  OpenRulers();
  param.guideSnapRuler = 1;
  before = UndoCount();
  dragReleasing(KxPoint(236, 300), KxPoint(246, 300), KxPoint(266, 300));
  EXPECT_NEAR(GuideMm(), 11.0, 0.01);
  EXPECT_EQ(UndoCount(), before + 1);
}

TEST_F(SelectObjectToolTest, TheDragHandsTheRulerLayerItsMoveWithThePointer) {
  PKServicesScope spy(pkServicesChanged([](PKServices& s) {
    s.makeRulerLayer = [](uint32_t type) -> PKLayer* {
      return type == kLayerRuler ? new MoveSpyRulerLayer() : pkMakeRulerLayer(type);
    };
  }));
  MoveSpyRulerLayer::Calls().clear();
  OpenRulers();
  Drag(KxPoint(800, 600), KxPoint(850, 640));
  const std::vector<MoveSpyRulerLayer::Call>& calls = MoveSpyRulerLayer::Calls();
  ASSERT_FALSE(calls.empty());
  // The offset in pixels of the high resolution, the selection moving by its
  // points, and the pointer in ruler units (page pixels x 9600 / 600).
  const PKPageInfo* info = doc->GetPageInfo();
  const double f = info->GetHighResolution() / info->GetBaseResolution();
  KxPoint total(0, 0);
  for (const MoveSpyRulerLayer::Call& c : calls) {
    total = KxPoint(total.x + c.offset.x, total.y + c.offset.y);
    EXPECT_EQ(c.whole, 0);
  }
  EXPECT_EQ(total, KxPoint(static_cast<int>(50 * f), static_cast<int>(40 * f)));
  EXPECT_EQ(calls.back().pointer, KxPoint(850 * 16, 640 * 16));
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600 + 800);
}

TEST_F(SelectObjectToolTest, ClicksSelectAddAndDeselectAndEnterDropsTheSelection) {
  OpenRulers();
  const int before = UndoCount();
  Click(KxPoint(800, 600));
  EXPECT_TRUE(Ruler(0)->IsSelected());
  // A plain click on another ruler picks it alone; with Shift it is added.
  Click(KxPoint(800, 900));
  EXPECT_FALSE(Ruler(0)->IsSelected());
  EXPECT_TRUE(Ruler(1)->IsSelected());
  BYTE keys[256] = {};
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  Click(KxPoint(800, 600));
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_TRUE(Ruler(0)->IsSelected());
  EXPECT_TRUE(Ruler(1)->IsSelected());
  // A click away from everything deselects; clicks leave no undo step.
  Click(KxPoint(300, 1300));
  EXPECT_FALSE(Ruler(0)->IsSelected());
  EXPECT_FALSE(Ruler(1)->IsSelected());
  EXPECT_EQ(UndoCount(), before);
  Click(KxPoint(800, 900));
  ASSERT_TRUE(Ruler(1)->IsSelected());
  const KxPoint p = w->view.PageToWindowPoint(0, 0);
  w->view.OnKeyDown(VK_RETURN, p.x, p.y, 1);
  EXPECT_FALSE(Ruler(1)->IsSelected());
}

TEST_F(SelectObjectToolTest, RubberBandSelectsWhatItCovers) {
  OpenRulers();
  Drag(KxPoint(500, 500), KxPoint(1100, 700));
  EXPECT_TRUE(Ruler(0)->IsSelected());
  EXPECT_FALSE(Ruler(1)->IsSelected());
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600);
  // The band across the guide (10 mm is page pixel 236) selects it too.
  Drag(KxPoint(200, 850), KxPoint(1100, 1000));
  EXPECT_FALSE(Ruler(0)->IsSelected());
  EXPECT_TRUE(Ruler(1)->IsSelected());
  EXPECT_EQ(guides->CountSelectedGuides(), 1);
}

TEST_F(SelectObjectToolTest, GuidesDragInStepsOfTheSnapInterval) {
  // 1 mm at 600 dpi is 24 page pixels: a drag of 20 moves nothing, one of
  // 30 moves a step and lands on the next whole millimetre.
  struct Case {
    int snap;
    int drag;
    double mm;
  } cases[] = {{1, 20, 10.0}, {1, 30, 11.0}, {0, 30, 10.0 + 30 / 600.0 * 25.4}};
  for (const Case& c : cases) {
    OpenRulers();
    param.guideSnapRuler = c.snap;
    const int before = UndoCount();
    Drag(KxPoint(236, 300), KxPoint(236 + c.drag, 300));
    EXPECT_NEAR(GuideMm(), c.mm, 0.01) << c.snap << " " << c.drag;
    EXPECT_EQ(UndoCount(), before + (c.mm != 10.0 ? 1 : 0)) << c.snap << " " << c.drag;
    windows.clear();
  }
}

TEST_F(SelectObjectToolTest, PickingARulerTurnsRulerSnappingOnSoTheArrowKeysMoveIt) {
  OpenRulers();
  doc->SetControls(nullptr, nullptr, nullptr, std::make_unique<PKPageRulerManipulator>(doc));
  w->view.snap = 1;
  ASSERT_EQ(w->view.snapToRuler, 0);
  Click(KxPoint(800, 600));
  EXPECT_EQ(w->view.snapToRuler, 1);
  const int before = UndoCount();
  const KxPoint p = w->view.PageToWindowPoint(0, 0);
  w->view.OnKeyDown(VK_RIGHT, p.x, p.y, 1);
  w->view.OnKeyDown(VK_RIGHT, p.x, p.y, 0);
  // 5 mm at 1200 dpi: 236 pixels, 1888 ruler units; only the picked ruler moves.
  EXPECT_DOUBLE_EQ(Ruler(0)->GetVertex(0).x, 9600 + 1888);
  EXPECT_DOUBLE_EQ(Ruler(1)->GetVertex(0).x, 9600);
  EXPECT_EQ(UndoCount(), before + 1);
}

TEST_F(SelectObjectToolTest, DeleteRunsTheObjectDeleteCommandOfThePageWindow) {
  OpenRulers();
  Click(KxPoint(800, 600));
  ASSERT_TRUE(Ruler(0)->IsSelected());
  const KxPoint p = w->view.PageToWindowPoint(0, 0);
  host.commands.clear();
  EXPECT_EQ(w->view.OnKeyDown(VK_DELETE, p.x, p.y, 1), 0);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].first, 516);
  EXPECT_EQ(host.commands[0].second.document, doc);
  // The release and other keys run nothing.
  w->view.OnKeyDown(VK_DELETE, p.x, p.y, 0);
  w->view.OnKeyDown('K', p.x, p.y, 1);
  EXPECT_EQ(host.commands.size(), 1u);
}

TEST_F(SelectObjectToolTest, TheCursorShowsWhatAPressWouldDo) {
  OpenRulers();
  auto at = [&](KxPoint page) {
    const KxPoint q = w->view.PageToWindowPoint(page.x, page.y);
    return tool.CursorAt(q.x, q.y);
  };
  const KxPoint onRuler(800, 600), away(300, 1300);
  EXPECT_EQ(at(onRuler), PKSelectObjectTool::kCursorPlain);
  Click(onRuler);
  EXPECT_EQ(at(onRuler), PKSelectObjectTool::kCursorMove);
  EXPECT_EQ(at(away), PKSelectObjectTool::kCursorPlain);
  BYTE keys[256] = {};
  struct Case {
    int key;
    int cursor;
  } cases[] = {{VK_SHIFT, PKSelectObjectTool::kCursorAdd}, {VK_MENU, PKSelectObjectTool::kCursorRemove}};
  for (const Case& c : cases) {
    keys[c.key] = 0x80;
    SetKeyboardState(keys);
    EXPECT_EQ(at(away), c.cursor) << c.key;
    // Over the selection a press moves, whatever the keys.
    EXPECT_EQ(at(onRuler), PKSelectObjectTool::kCursorMove) << c.key;
    keys[c.key] = 0;
    SetKeyboardState(keys);
  }
  // While a drag moves the ruler, its cursor stays.
  Press(onRuler);
  EXPECT_EQ(at(away), PKSelectObjectTool::kCursorMove);
  DragTo(onRuler);
  EXPECT_EQ(at(away), PKSelectObjectTool::kCursorPlain);
}

// A press in a ruler band of the page window adds a guide where the band
// was pressed, snapped to the grid as the tool's guide snapping says, as one
// undo step.
TEST_F(SelectObjectToolTest, APressInARulerBandAddsAGuideThatSnapsAsTheToolSays) {
  for (int snap : {0, 1}) {
    OpenRulers();
    param.guideSnapRuler = snap;
    // A grid of 1 mm from the page corner.
    PKGridLayer* grid = static_cast<PKGridLayer*>(CreateLayer(kLayerGrid, -1, doc->GetPageInfo()));
    PKGridSetupInfo setup;
    setup.originX = setup.originY = KxLength(0.0, KxLength::kUnitMillimeter);
    setup.interval = KxLength(1.0, KxLength::kUnitMillimeter);
    setup.divisions = 1;
    setup.name = "grid";
    grid->Setup(setup);
    w->view.viewLayers.InsertLayer(grid, 1, -1);
    w->view.viewLayers.SetCurrentLayerByPointer(guides, 0, 0);
    w->view.SyncLayerArray();
    ASSERT_EQ(doc->GetLayers().CountByType(kLayerGrid), 1);
    ASSERT_EQ(doc->GetCurrentLayer(), guides);
    w->view.SetShowRulers(1);
    const KxRect r = w->view.GetViewRect(1);
    // The top band, above page pixel 50 (2.12 mm).
    const KxPoint band(w->view.PageToWindowPoint(50, 0).x, r.top - 5);
    ASSERT_GT(band.x, r.left);
    ASSERT_LT(band.x, r.right);
    ASSERT_EQ(w->view.IsPointInRulerBand(band.x, band.y, 0), 1) << band.x << "," << band.y << " " << r.left << "," << r.top;
    const double mm = w->view.WindowToPagePoint(band.x, r.top + 10).x / 600.0 * 25.4;
    const int before = UndoCount(), count = guides->GetGuideCount();
    w->OnLButtonDown(band.x, band.y, 0);
    ASSERT_EQ(guides->GetGuideCount(), count + 1) << snap;
    const PKGuide added = guides->GetGuide(count);
    EXPECT_EQ(added.orientation, 1);
    EXPECT_NEAR(added.position.GetAs(KxLength::kUnitMillimeter), snap ? std::round(mm) : mm, 0.001) << snap;
    EXPECT_NE(std::round(mm), mm);
    EXPECT_EQ(UndoCount(), before + 1);
    Undo();
    EXPECT_EQ(guides->GetGuideCount(), count);
    windows.clear();
  }
}

}  // namespace
}  // namespace tooltest
