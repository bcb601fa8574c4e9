// The selection tools driven through a page window's edit view: combine
// modes, frames and clicks, moving the selection, the rotation phase, the
// option commands and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionPalette.h"
#include "PKActionSetManager.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKCommandContext.h"
#include "PKCommandSettingsDataToolSelectFree.h"
#include "PKCommandSettingsDataToolSelectMagicWand.h"
#include "PKCommandSettingsDataToolSelectRect.h"
#include "PKSelectArea.h"
#include "PkScratchFolder.h"
#include "PKSelectEllipseTool.h"
#include "PKSelectLassoTool.h"
#include "PKSelectMagicWandTool.h"
#include "PKSelectPolylineTool.h"
#include "PKSelectParam.h"
#include "PKSelectRectTool.h"
#include "PKToolFactory.h"
#include "PKToolService.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class SelectToolTest : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    param.enableRotate = 0;
    rect.SetParam(&param);
    ellipse.SetParam(&param);
    lasso.SetParam(&param);
    polyline.SetParam(&param);
    wand.SetParam(&param);
    Use(&rect);
  }
  void Use(PKTool* tool) {
    host.tool = tool;
    toolHost.selected = tool;
  }
  pwtest::TestPageWindow& OpenPage() {
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    doc = static_cast<PKPageDocument*>(w.view.GetDocument());
    area = doc->GetSelectArea();
    if (!area->GetImage()) area->CreateLayers(nullptr, doc, 1200, 1600, 600.0);
    return w;
  }
  KxPoint Win(pwtest::TestPageWindow& w, int x, int y) { return w.view.PageToWindowPoint(x, y); }
  // The pointer at p with the button held: the view reads the cursor.
  void DragTo(pwtest::TestPageWindow& w, KxPoint p) {
    host.cursor = POINT{p.x, p.y};
    PKPenPacket packet{};
    packet.x = p.x;
    packet.y = p.y;
    packet.pressure = 1.0;
    w.view.OnPenPackets(&packet, 1);
  }
  // A press, a drag along the points and a release at the last, page points.
  void Path(pwtest::TestPageWindow& w, std::initializer_list<KxPoint> page) {
    std::vector<KxPoint> p;
    for (const KxPoint& q : page) p.push_back(Win(w, q.x, q.y));
    w.view.OnLButtonDown(p[0].x, p[0].y, 0);
    for (size_t i = 1; i < p.size(); ++i) DragTo(w, p[i]);
    w.view.OnLButtonUp(p.back().x, p.back().y);
  }
  // A click (press and release) at a page point, after the pointer hovered there.
  void Click(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    w.view.OnPointerMove(p.x, p.y);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
  }
  void Key(pwtest::TestPageWindow& w, int vk) {
    PKToolKeyEvent e{};
    e.virtualKey = vk;
    e.down = 0;
    polyline.view = &w.view;
    polyline.OnKeyDown(&e);
  }
  // A press, a drag through the middle and a release, in window pixels.
  void Drag(pwtest::TestPageWindow& w, KxPoint a, KxPoint b) {
    w.view.OnLButtonDown(a.x, a.y, 0);
    DragTo(w, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    DragTo(w, b);
    w.view.OnLButtonUp(b.x, b.y);
  }
  KxRect Bounds() const {
    KxRect r;
    area->GetAreaRect(0, &r);
    return r;
  }
  // The rectangle's outline, two pixels wide, in black ink.
  static void Outline(KxVOffscreen* ink, const KxRect& r) {
    ink->RectFill(KxRect(r.left, r.top, r.right, r.top + 2), 0, 0xFF000000u);
    ink->RectFill(KxRect(r.left, r.bottom - 2, r.right, r.bottom), 0, 0xFF000000u);
    ink->RectFill(KxRect(r.left, r.top, r.left + 2, r.bottom), 0, 0xFF000000u);
    ink->RectFill(KxRect(r.right - 2, r.top, r.right, r.bottom), 0, 0xFF000000u);
  }
  // The selection's rectangle in page pixels.
  KxRect PageBounds(pwtest::TestPageWindow& w) const { return w.view.LayerToPageRect(Bounds(), area->GetLayer()); }

  PKSelectParam param{4};
  PKSelectRectTool rect;
  PKSelectEllipseTool ellipse;
  PKSelectLassoTool lasso;
  PKSelectPolylineTool polyline;
  PKSelectMagicWandTool wand;
  PKPageDocument* doc = nullptr;
  PKSelectArea* area = nullptr;
};

TEST_F(SelectToolTest, CombineModeFromKeysAndOption) {
  struct Case {
    int shift, alt, option, mode;
  } cases[] = {{1, 1, 1, 3}, {1, 0, 2, 1}, {0, 1, 0, 2}, {0, 0, 2, 2}, {0, 0, 3, 3}, {0, 0, 5, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    host.keysDown[VK_SHIFT] = c.shift;
    host.keysDown[VK_MENU] = c.alt;
    param.selectionLock = c.option;
    EXPECT_EQ(rect.GetCombineMode(), c.mode) << c.shift << c.alt << c.option;
  }
}

TEST_F(SelectToolTest, FrameSelectsAndUndoesAndAClickDeselects) {
  pwtest::TestPageWindow& w = OpenPage();
  Drag(w, Win(w, 100, 100), Win(w, 300, 200));
  ASSERT_FALSE(area->IsEmpty());
  const KxRect first = PageBounds(w);
  EXPECT_NEAR(first.left, 100, 2);
  EXPECT_NEAR(first.top, 100, 2);
  EXPECT_NEAR(first.right, 300, 2);
  EXPECT_NEAR(first.bottom, 200, 2);
  EXPECT_EQ(area->IsRectFullySelected(), 1);

  // Shift adds a second frame.
  host.keysDown[VK_SHIFT] = 1;
  Drag(w, Win(w, 500, 500), Win(w, 600, 600));
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_TRUE(area->IsPointSelected(150, 150));
  EXPECT_TRUE(area->IsPointSelected(550, 550));
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(area->IsPointSelected(150, 150));
  EXPECT_FALSE(area->IsPointSelected(550, 550));

  // A 6 x 6 window-pixel frame is a click: in mode new it deselects.
  const KxPoint a = Win(w, 800, 800);
  Drag(w, a, KxPoint(a.x + 6, a.y + 6));
  EXPECT_TRUE(area->IsEmpty());
  // 5 x 8 (40 square pixels) is a frame.
  Drag(w, a, KxPoint(a.x + 5, a.y + 8));
  EXPECT_FALSE(area->IsEmpty());
}

TEST_F(SelectToolTest, PressOnTheSelectionMovesItAsOneUndoStep) {
  pwtest::TestPageWindow& w = OpenPage();
  Drag(w, Win(w, 100, 100), Win(w, 300, 200));
  const KxRect before = PageBounds(w);
  ASSERT_TRUE(area->IsPointSelected(200, 150));
  const KxPoint a = Win(w, 200, 150), b = Win(w, 400, 350);
  w.view.OnLButtonDown(a.x, a.y, 0);
  EXPECT_EQ(rect.IsMovingSelection(), 1);
  DragTo(w, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
  DragTo(w, b);
  w.view.OnLButtonUp(b.x, b.y);
  EXPECT_EQ(rect.IsMovingSelection(), 0);
  // Moved, not replaced by a new frame: the old corner is left, the new one taken.
  EXPECT_FALSE(area->IsPointSelected(before.left + 1, before.top + 1));
  EXPECT_TRUE(area->IsPointSelected(before.right + 190, before.bottom + 190));
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(area->IsPointSelected(before.left + 1, before.top + 1));
  EXPECT_FALSE(area->IsPointSelected(before.right + 190, before.bottom + 190));
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: a moved selection goes where the
// button went up, whichever selection tool holds it.
TEST_F(SelectToolTest, TheReleasePointIsTheDragsLastStep) {
  struct Case {
    const char* name;
    PKSelectTool* tool;
  } cases[] = {{"rectangle", &rect}, {"ellipse", &ellipse}, {"lasso", &lasso}, {"wand", &wand}};
  for (const Case& c : cases) {
    pwtest::TestPageWindow& w = OpenPage();
    Use(&rect);
    Drag(w, Win(w, 100, 100), Win(w, 300, 200));
    Use(c.tool);
    const KxRect before = PageBounds(w);
    ASSERT_TRUE(area->IsPointSelected(200, 150)) << c.name;
    const KxPoint a = Win(w, 200, 150), step = Win(w, 240, 190), up = Win(w, 400, 350);
    w.view.OnLButtonDown(a.x, a.y, 0);
    ASSERT_EQ(c.tool->IsMovingSelection(), 1) << c.name;
    DragTo(w, step);
    host.cursor = POINT{up.x, up.y};
    w.view.OnLButtonUp(up.x, up.y);
    const KxRect after = PageBounds(w);
    EXPECT_NEAR(after.left - before.left, 200, 2) << c.name;
    EXPECT_NEAR(after.top - before.top, 200, 2) << c.name;
    EXPECT_EQ(after.Width(), before.Width()) << c.name;
    ASSERT_EQ(doc->Undo(), 1) << c.name;
    EXPECT_EQ(PageBounds(w), before) << c.name;
    windows.clear();
  }
}

TEST_F(SelectToolTest, OutsideThePageRectangleClearsEllipseLeavesAlone) {
  pwtest::TestPageWindow& w = OpenPage();
  Drag(w, Win(w, 100, 100), Win(w, 300, 200));
  host.keysDown[VK_SHIFT] = 1;
  Use(&ellipse);
  Drag(w, Win(w, -400, -400), Win(w, -200, -200));
  EXPECT_FALSE(area->IsEmpty());
  Use(&rect);
  Drag(w, Win(w, -400, -400), Win(w, -200, -200));
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_TRUE(area->IsEmpty());
}

TEST_F(SelectToolTest, RotationPhaseTurnsTheFrameAfterTheDeadZone) {
  pwtest::TestPageWindow& w = OpenPage();
  param.enableRotate = 1;
  const KxPoint a = Win(w, 200, 200), b = Win(w, 600, 600);
  Drag(w, a, b);
  ASSERT_EQ(rect.IsInRotationPhase(), 1);
  EXPECT_TRUE(area->IsEmpty());
  const KxPointD c((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  const double r = std::hypot(b.x - c.x, b.y - c.y);
  auto at = [&](double degrees) {
    const double t = std::atan2(b.y - c.y, b.x - c.x) + degrees * 0.017453292519943295;
    return KxPoint(int(std::lround(c.x + r * std::cos(t))), int(std::lround(c.y + r * std::sin(t))));
  };
  KxPoint p = at(3);
  w.view.OnPointerMove(p.x, p.y);
  EXPECT_EQ(rect.GetAngle(), 0.0);
  p = at(10);  // leaves the dead zone, still shown unturned
  w.view.OnPointerMove(p.x, p.y);
  EXPECT_EQ(rect.GetAngle(), 0.0);
  p = at(45);
  w.view.OnPointerMove(p.x, p.y);
  EXPECT_NEAR(rect.GetAngle() * 57.29577951308232, 45.0, 1.0);
  w.view.OnLButtonDown(p.x, p.y, 0);
  w.view.OnLButtonUp(p.x, p.y);
  EXPECT_EQ(rect.IsInRotationPhase(), 0);
  // A square turned by 45 degrees: its centre is selected, its old corner is not.
  EXPECT_TRUE(area->IsPointSelected(400, 400));
  EXPECT_FALSE(area->IsPointSelected(210, 210));
  EXPECT_TRUE(area->IsPointSelected(400, 150));

  EXPECT_EQ(PKSelectShapeTool::SnapAngle(337 * 0.017453292519943295) * 57.29577951308232, 315.0);
  EXPECT_NEAR(PKSelectShapeTool::SnapAngle(338 * 0.017453292519943295), 0.0, 1e-12);
  EXPECT_NEAR(PKSelectShapeTool::SnapAngle(350 * 0.017453292519943295), 0.0, 1e-12);
}

TEST_F(SelectToolTest, RightButtonCancelsTheRotationPhase) {
  pwtest::TestPageWindow& w = OpenPage();
  param.enableRotate = 1;
  Drag(w, Win(w, 200, 200), Win(w, 600, 600));
  ASSERT_EQ(rect.IsInRotationPhase(), 1);
  const KxPoint p = Win(w, 700, 700);
  w.view.OnRButtonDown(p.x, p.y, 0);
  w.view.OnRButtonUp(p.x, p.y);
  EXPECT_EQ(rect.IsInRotationPhase(), 0);
  EXPECT_TRUE(area->IsEmpty());
}

TEST_F(SelectToolTest, EllipseOutlineCountsAndShape) {
  EXPECT_EQ(PKSelectEllipseTool::OutlinePointCount(20, 20), 16);
  EXPECT_EQ(PKSelectEllipseTool::OutlinePointCount(4000, 3000), 368);
  EXPECT_EQ(PKSelectEllipseTool::OutlinePointCount(40000, 40000), 4096);

  pwtest::TestPageWindow& w = OpenPage();
  Use(&ellipse);
  Drag(w, Win(w, 100, 100), Win(w, 300, 300));
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_TRUE(area->IsPointSelected(200, 105));
  EXPECT_FALSE(area->IsPointSelected(105, 105));  // the frame's corner is outside the ellipse
}

TEST_F(SelectToolTest, OptionCommandsAndTheFactory) {
  EXPECT_EQ(rect.OnToolCommand(51131), 0);
  EXPECT_EQ(param.selectionLock, 2);
  EXPECT_EQ(rect.OnToolCommand(51127), 0);
  EXPECT_EQ(param.selectionMode, 2);
  EXPECT_EQ(param.selectionLock, 2);
  EXPECT_EQ(rect.OnToolCommand(51113), 0);
  EXPECT_EQ(param.enableRotate, 1);
  param.flood.flags = 0;
  EXPECT_EQ(rect.OnToolCommand(51133), 1);
  EXPECT_EQ(param.flood.closeGapOn, 0);
  param.flood.flags = PKFloodParam::kCloseGap;
  EXPECT_EQ(rect.OnToolCommand(51133), 0);
  EXPECT_EQ(param.flood.closeGapOn, 1);
  EXPECT_EQ(rect.OnToolCommand(51200), 1);

  std::unique_ptr<PKTool> made(CreateToolObject(4));
  EXPECT_NE(dynamic_cast<PKSelectRectTool*>(made.get()), nullptr);
  made.reset(CreateToolObject(5));
  EXPECT_NE(dynamic_cast<PKSelectEllipseTool*>(made.get()), nullptr);
  made.reset(CreateToolObject(6));
  EXPECT_NE(dynamic_cast<PKSelectPolylineTool*>(made.get()), nullptr);
  made.reset(CreateToolObject(7));
  EXPECT_NE(dynamic_cast<PKSelectLassoTool*>(made.get()), nullptr);
  made.reset(CreateToolObject(8));
  EXPECT_NE(dynamic_cast<PKSelectMagicWandTool*>(made.get()), nullptr);
}

TEST_F(SelectToolTest, LassoSelectsItsPathAndAClickDeselects) {
  pwtest::TestPageWindow& w = OpenPage();
  Use(&lasso);
  Path(w, {{100, 100}, {100, 300}, {300, 300}, {300, 100}});
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_FALSE(area->IsPointSelected(350, 200));
  // In add mode a click changes nothing; in mode new it deselects.
  host.keysDown[VK_SHIFT] = 1;
  Path(w, {{500, 500}});
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  Path(w, {{500, 500}});
  EXPECT_TRUE(area->IsEmpty());
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(area->IsPointSelected(200, 200));
}

// While an action is recorded, each finished gesture becomes its tool-select
// step: the frame with its combine mode and corners in millimetres, the
// ellipse, the lasso's points, and a deselecting click as a clear step of
// the tool that made it.
// An action palette with one empty action, reached through the command host,
// into which the tools record their steps.
struct RecordingPalette : PKCommandHost {
  explicit RecordingPalette(const char* name)
      : folder(name), palette(new PKActionSetManager(KxFilePath(folder.Path().c_str()))) {
    palette.GetManager()->Rescan(nullptr);
    if (!palette.GetManager()->New(KxString("set"), 0)) throw std::runtime_error("no action set");
    action = new PKAction();
    action->name = "a";
    palette.GetManager()->GetCurrentSet()->AddAction(action);
    palette.Select(0, -1);
  }
  PKActionPalette* GetActionPalette() override { return &palette; }
  PKCommandSettingsDataBase* Record(int i) const { return action->GetItem(i)->command->GetSettings(); }

  pktest::ScratchFolder folder;
  PKActionPalette palette;
  PKAction* action = nullptr;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.commandHost = this; })};
};

TEST_F(SelectToolTest, GesturesAreRecordedAsSelectSteps) {
  RecordingPalette commands("selsteps");
  PKActionPalette& palette = commands.palette;
  PKAction* action = commands.action;
  pwtest::TestPageWindow& w = OpenPage();

  Drag(w, Win(w, 100, 100), Win(w, 300, 200));  // not recorded yet
  palette.SetRecording(1);
  param.selectionLock = 1;  // add
  Drag(w, Win(w, 600, 600), Win(w, 900, 750));
  param.selectionLock = 0;
  Use(&ellipse);
  Drag(w, Win(w, 100, 900), Win(w, 400, 1200));
  Use(&lasso);
  Path(w, {{100, 100}, {100, 300}, {300, 300}});
  Path(w, {{500, 500}});
  palette.SetRecording(0);

  ASSERT_EQ(action->GetCount(), 4);
  auto record = [&](int i) { return action->GetItem(i)->command->GetSettings(); };
  const double mm = 25.4 / 600;
  EXPECT_EQ(action->GetItem(0)->command->GetNumber(), 2001);
  auto* frame = dynamic_cast<PKCommandSettingsDataToolSelectRect*>(record(0));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->mode, 1);
  EXPECT_EQ(frame->shape, 0);
  EXPECT_NEAR(frame->left, 600 * mm, 3 * mm);
  EXPECT_NEAR(frame->top, 600 * mm, 3 * mm);
  EXPECT_NEAR(frame->right, 900 * mm, 3 * mm);
  EXPECT_NEAR(frame->bottom, 750 * mm, 3 * mm);
  EXPECT_EQ(action->GetItem(1)->command->GetNumber(), 2002);
  auto* oval = dynamic_cast<PKCommandSettingsDataToolSelectRect*>(record(1));
  ASSERT_NE(oval, nullptr);
  EXPECT_EQ(oval->mode, 0);
  EXPECT_EQ(oval->shape, 1);
  EXPECT_NEAR(oval->bottom, 1200 * mm, 3 * mm);
  EXPECT_EQ(action->GetItem(2)->command->GetNumber(), 2004);
  auto* path = dynamic_cast<PKCommandSettingsDataToolSelectFree*>(record(2));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->shape, 3);
  ASSERT_GE(path->points.size(), 3u);
  EXPECT_NEAR(path->points[1].x, 100 * mm, 3 * mm);
  EXPECT_NEAR(path->points[1].y, 300 * mm, 3 * mm);
  EXPECT_EQ(action->GetItem(3)->command->GetNumber(), 2004);
  auto* clear = dynamic_cast<PKCommandSettingsDataToolSelect*>(record(3));
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->mode, 4);
  windows.clear();
}

TEST_F(SelectToolTest, PolylineClosesAtTheFirstCornerAndTakesCornersBack) {
  pwtest::TestPageWindow& w = OpenPage();
  Use(&polyline);
  Click(w, 100, 100);
  Click(w, 100, 300);
  Click(w, 300, 300);
  Click(w, 500, 500);
  ASSERT_EQ(polyline.Corners().size(), 4u);
  // Escape takes the last corner back and swallows the next press.
  Key(w, VK_ESCAPE);
  EXPECT_EQ(polyline.Corners().size(), 3u);
  Click(w, 700, 700);
  EXPECT_EQ(polyline.Corners().size(), 3u);
  Click(w, 300, 100);
  Click(w, 101, 101);  // within reach of the first corner: closes
  EXPECT_EQ(polyline.IsActive(), 0);
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_FALSE(area->IsPointSelected(400, 400));

  // One corner does not close; two corners closed in mode new commit nothing and deselect.
  Click(w, 600, 600);
  Click(w, 601, 601);
  EXPECT_EQ(polyline.Corners().size(), 2u);
  EXPECT_FALSE(area->IsEmpty());
  Click(w, 600, 601);
  EXPECT_EQ(polyline.IsActive(), 0);
  EXPECT_TRUE(area->IsEmpty());

  // Escape on the only corner abandons; a tool switch drops an open polygon.
  Click(w, 100, 100);
  Key(w, VK_ESCAPE);
  EXPECT_EQ(polyline.IsActive(), 0);
  Click(w, 100, 100);
  Click(w, 100, 300);
  Click(w, 300, 300);
  polyline.CancelOperation();
  EXPECT_EQ(polyline.IsActive(), 0);
  EXPECT_TRUE(area->IsEmpty());
}

// A frame drawn with a shrink type keeps only what the current layer's drawing
// encloses: 1 the closed areas (ring and inside), 2 the inside of the ring,
// 3 the ring's ink. The result grows when expansion is on and is then
// combined with the selection before; the step is recorded as a new selection.
TEST_F(SelectToolTest, ShrinkTypesKeepTheDrawnAreaOfTheFrame) {
  RecordingPalette commands("selshrink");
  pwtest::TestPageWindow& w = OpenPage();
  KxVOffscreen* ink = w.view.GetCurrentLayer()->GetImage();
  Outline(ink, KxRect(100, 100, 300, 300));

  struct Case {
    int shrink, expand;
    bool inside, ink, between;  // (200, 200), (101, 150), (60, 150)
    KxRect bounds;
  } cases[] = {
      {1, 0, true, true, false, KxRect(100, 100, 300, 300)},
      {2, 0, true, false, false, KxRect(102, 102, 298, 298)},
      {3, 0, false, true, false, KxRect(100, 100, 300, 300)},
      {2, 1, true, true, false, KxRect(97, 97, 303, 303)},  // 0.2 mm: 5 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shrink * 10 + c.expand);
    param.selectionMode = c.shrink;
    param.effectPowerOn = c.expand;
    Drag(w, Win(w, 50, 50), Win(w, 350, 350));
    EXPECT_EQ(area->IsPointSelected(200, 200), c.inside);
    EXPECT_EQ(area->IsPointSelected(101, 150), c.ink);
    EXPECT_EQ(area->IsPointSelected(60, 150), c.between);
    EXPECT_EQ(Bounds(), c.bounds);  // the selection has the page's grid here
  }
  param.effectPowerOn = 0;

  // Added to an earlier frame, recorded as a new selection with the shrink type.
  param.selectionMode = 0;
  Drag(w, Win(w, 600, 600), Win(w, 700, 700));
  commands.palette.SetRecording(1);
  param.selectionMode = 2;
  host.keysDown[VK_SHIFT] = 1;
  Drag(w, Win(w, 50, 50), Win(w, 350, 350));
  host.keysDown[VK_SHIFT] = 0;
  commands.palette.SetRecording(0);
  EXPECT_TRUE(area->IsPointSelected(650, 650));
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_FALSE(area->IsPointSelected(101, 150));
  ASSERT_EQ(commands.action->GetCount(), 1);
  auto* step = dynamic_cast<PKCommandSettingsDataToolSelectRect*>(commands.Record(0));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->mode, 0);
  EXPECT_EQ(step->shrinkMode, 2);
  // One undo step takes the shrunk frame out again.
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(area->IsPointSelected(650, 650));
  EXPECT_FALSE(area->IsPointSelected(200, 200));

  // Played back without the tool (through the tool service's shrink) the
  // step selects the frame as new and keeps what lies inside the ring.
  {
    PKToolService service;
    PKServicesScope tools(pkServicesChanged([&](PKServices& s) { s.toolHost = &service; }));
    PKCommandContext context;
    pkGetCommandHost()->GetTopDocWindow(context);
    ASSERT_EQ(commands.action->GetItem(0)->command->Execute(&context), 1);
    EXPECT_TRUE(area->IsPointSelected(200, 200));
    EXPECT_FALSE(area->IsPointSelected(101, 150));
    EXPECT_FALSE(area->IsPointSelected(650, 650));
    EXPECT_EQ(Bounds(), KxRect(102, 102, 298, 298));
    ASSERT_EQ(doc->Undo(), 1);
    EXPECT_TRUE(area->IsPointSelected(650, 650));
  }

  // A frame over an empty part of the layer encloses nothing: nothing is added.
  host.keysDown[VK_SHIFT] = 1;
  Drag(w, Win(w, 800, 800), Win(w, 900, 900));
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_TRUE(area->IsPointSelected(650, 650));
  EXPECT_FALSE(area->IsPointSelected(850, 850));
  windows.clear();
}

TEST_F(SelectToolTest, WandSelectsTheEnclosedRegionAndCombines) {
  pwtest::TestPageWindow& w = OpenPage();
  KxVOffscreen* ink = w.view.GetCurrentLayer()->GetImage();
  // Two squares outlined two pixels wide.
  for (const KxRect& r : {KxRect(100, 100, 300, 300), KxRect(400, 400, 500, 500)}) Outline(ink, r);
  Use(&wand);
  EXPECT_EQ(wand.CanStart(), 1);
  Click(w, 200, 200);
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_TRUE(area->IsPointSelected(102, 102));
  EXPECT_FALSE(area->IsPointSelected(101, 101));  // the outline
  EXPECT_FALSE(area->IsPointSelected(450, 450));
  EXPECT_EQ(PageBounds(w), KxRect(102, 102, 298, 298));
  // Shift adds the second square; with expansion the new region grows by
  // 0.2 mm (5 pixels at 600 dpi) before it is added.
  param.effectPowerOn = 1;
  host.keysDown[VK_SHIFT] = 1;
  Click(w, 450, 450);
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_TRUE(area->IsPointSelected(450, 450));
  EXPECT_TRUE(area->IsPointSelected(398, 450));
  EXPECT_FALSE(area->IsPointSelected(395, 450));
  EXPECT_FALSE(area->IsPointSelected(298, 200));  // the first region did not grow
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_FALSE(area->IsPointSelected(450, 450));
  EXPECT_TRUE(area->IsPointSelected(200, 200));

  EXPECT_EQ(PKSelectMagicWandTool::ToleranceByte(20), 51);
  EXPECT_EQ(PKSelectMagicWandTool::ToleranceByte(100), 255);
  EXPECT_EQ(PKSelectMagicWandTool::IsAcceptedReference(kLayerReverse), 1);
  EXPECT_EQ(PKSelectMagicWandTool::IsAcceptedReference(1025), 0);
}

// The wand starts on the kinds whose pixels it searches (and on folders), not on
// text, rulers, groups or crop marks, unless it samples all layers.
TEST_F(SelectToolTest, WandStartsOnLayersWithSearchablePixels) {
  pwtest::TestPageWindow& w = OpenPage();
  PKLayer* layer = w.view.GetCurrentLayer();
  Use(&wand);
  for (const auto& [type, answer] : std::initializer_list<std::pair<uint32_t, int>>{
           {kLayerRaster, 1}, {kLayerRasterV3, 1}, {kLayerTone, 1}, {kLayerVector, 1}, {kLayerColor, 1},
           {kLayerMask, 1}, {kLayerReverse, 1}, {kLayerFrameLine, 1}, {kLayerSelectArea, 1}, {kLayerFolder, 1},
           {kLayerText, 0}, {kLayerRuler, 0}, {kLayerGroup, 0}, {kLayerTombow, 0}, {kLayerTemplate, 0}}) {
    layer->SetTypeCode(type);
    EXPECT_EQ(wand.CanStart(), answer) << std::hex << type;
    EXPECT_EQ(PKSelectMagicWandTool::IsAcceptedReference(type), type == kLayerFolder ? 0 : answer) << std::hex << type;
  }
  layer->SetTypeCode(kLayerText);
  param.flood.allLayers = 1;
  EXPECT_EQ(wand.CanStart(), 1);
  param.flood.allLayers = 0;
  layer->SetTypeCode(kLayerRaster);
}

// A wand click while an action is recorded becomes a magic wand step with
// its seed in millimetres; played back without the tool (through the tool
// service's search) it selects the same region as one undo step.
TEST_F(SelectToolTest, WandClicksAreRecordedAndReplayWithoutTheTool) {
  RecordingPalette commands("wandsteps");
  pwtest::TestPageWindow& w = OpenPage();
  KxVOffscreen* ink = w.view.GetCurrentLayer()->GetImage();
  Outline(ink, KxRect(100, 100, 300, 300));
  Use(&wand);
  param.flood.closeGapOn = 1;
  commands.palette.SetRecording(1);
  Click(w, 200, 200);
  commands.palette.SetRecording(0);
  ASSERT_TRUE(area->IsPointSelected(200, 200));

  ASSERT_EQ(commands.action->GetCount(), 1);
  PKCommandBase* step = commands.action->GetItem(0)->command;
  EXPECT_EQ(step->GetNumber(), 2005);
  auto* record = dynamic_cast<PKCommandSettingsDataToolSelectMagicWand*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  const double mm = 25.4 / 600;
  EXPECT_NEAR(record->seedX, 200 * mm, mm);
  EXPECT_NEAR(record->seedY, 200 * mm, mm);
  EXPECT_EQ(record->mode, 0);
  EXPECT_EQ(record->closeGapOn, 1);
  EXPECT_EQ(record->tolerance, param.flood.colorMargin);

  area->Clear(1);
  ASSERT_TRUE(area->IsEmpty());
  PKToolService service;
  PKServicesScope tools(pkServicesChanged([&](PKServices& s) { s.toolHost = &service; }));
  PKCommandContext context;
  pkGetCommandHost()->GetTopDocWindow(context);
  ASSERT_EQ(step->Execute(&context), 1);
  EXPECT_TRUE(area->IsPointSelected(200, 200));
  EXPECT_FALSE(area->IsPointSelected(101, 101));
  EXPECT_FALSE(area->IsPointSelected(450, 450));
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(area->IsEmpty());
}

}  // namespace
}  // namespace tooltest
