// The panel tool driven through a page window's edit view: rectangle panels
// made by a drag (size limits, square and aspect rules, centre start), the
// opened-panel refusal, undo, the line-size and rotation commands, and Enter
// opening the selected panels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxLength.h"
#include "PKCommandTable.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKGroupLayer.h"
#include "PKLayerTypes.h"
#include "PKPageLayerBuilders.h"
#include "PKServices.h"
#include "PKToolFactory.h"
#include "PKUndoManager.h"
#include "PKViewPaletteHost.h"
#include "kxErrorCodes.h"
#include "ToolTestSupport.h"
#include "win32/gdi.h"

namespace tooltest {
namespace {

class FrameCutTest : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    tool.kind = 27;
    param.layerName = "panel";
    param.previewResolution = 600;
    param.previewBitCount = 2;
    param.general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter, 600.0);
    tool.SetParam(&param);
    // The headless pointer rests at the window's corner: no scrolling.
    toolHost.autoScroll = 0;
    host.tool = &tool;
    toolHost.selected = &tool;
    previousSink = KxAlert::SetAlertSink(&CountAlert);
    alerts = 0;
  }
  void TearDown() override {
    KxAlert::SetAlertSink(previousSink);
    ToolViewTest::TearDown();
  }
  static int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
    ++alerts;
    return IDOK;
  }
  pwtest::TestPageWindow& OpenPage() {
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    doc = w.GetPageDocument();
    tool.view = &w.view;
    return w;
  }
  void DragTo(pwtest::TestPageWindow& w, KxPoint p) {
    host.cursor = POINT{p.x, p.y};
    PKPenPacket packet{};
    packet.x = p.x;
    packet.y = p.y;
    packet.pressure = 1.0;
    w.view.OnPenPackets(&packet, 1);
  }
  // A press at one page point, drags through the middle to the other, release.
  void Drag(pwtest::TestPageWindow& w, KxPoint from, KxPoint to) {
    const KxPoint a = w.view.PageToWindowPoint(from.x, from.y), b = w.view.PageToWindowPoint(to.x, to.y);
    w.view.OnLButtonDown(a.x, a.y, 0);
    DragTo(w, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    DragTo(w, b);
    w.view.OnLButtonUp(b.x, b.y);
  }
  std::vector<PKGroupLayer*> Panels() const {
    std::vector<PKGroupLayer*> out;
    PKLayerArray& layers = doc->GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (layers.GetLayer(i)->GetTypeCode() == kLayerPanel) out.push_back(static_cast<PKGroupLayer*>(layers.GetLayer(i)));
    return out;
  }
  int UndoCount() const { return doc->GetUndoManager()->GetUndoCount(); }
  // Window pixels round page points by up to a page pixel per window pixel.
  int Slack(pwtest::TestPageWindow& w) const { return static_cast<int>(2 / w.view.GetZoomScale()) + 2; }

  PKFrameCutTool tool;
  PKFrameCutParam param;
  PKPageDocument* doc = nullptr;
  KxAlertSink previousSink = nullptr;
  static inline int alerts = 0;
};

// A drag makes one panel layer over the dragged rectangle, current and
// selected, with a drawing member and no mask; one undo step takes it away
// and redo brings it back.
TEST_F(FrameCutTest, ARectangleDragMakesOnePanelAsOneUndoStep) {
  pwtest::TestPageWindow& w = OpenPage();
  ASSERT_TRUE(tool.IsRectangleMode());
  const int before = UndoCount();
  Drag(w, {100, 200}, {700, 900});
  std::vector<PKGroupLayer*> panels = Panels();
  ASSERT_EQ(panels.size(), 1u);
  PKGroupLayer* panel = panels[0];
  const KxRect r = panel->GetPanelRect();
  const int s = Slack(w);
  EXPECT_NEAR(r.left, 100, s);
  EXPECT_NEAR(r.top, 200, s);
  EXPECT_NEAR(r.right, 700, s);
  EXPECT_NEAR(r.bottom, 900, s);
  EXPECT_EQ(panel->GetContentRect(), r);  // the panel image is at the page's resolution here
  EXPECT_EQ(panel->GetImage()->GetBitCount(), 2);
  EXPECT_EQ(doc->GetCurrentLayer(), panel);
  EXPECT_STREQ(panel->GetName().GetStr(), "panel");
  int masks = 0, drawings = 0;
  for (int i = 0; i < panel->GetChildArray()->GetCount(); ++i) {
    const uint32_t t = panel->GetChildArray()->GetLayer(i)->GetTypeCode();
    masks += t == kLayerMask;
    drawings += t == kLayerRasterV3;
  }
  EXPECT_EQ(masks, 0);
  EXPECT_EQ(drawings, 1);
  ASSERT_EQ(UndoCount(), before + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(Panels().empty());
  ASSERT_EQ(doc->Redo(), 1);
  ASSERT_EQ(Panels().size(), 1u);
  EXPECT_EQ(Panels()[0]->GetPanelRect(), r);
  // A second panel gets a name of its own.
  Drag(w, {800, 100}, {1100, 500});
  ASSERT_EQ(Panels().size(), 2u);
  EXPECT_STRNE(Panels()[1]->GetName().GetStr(), "panel");
}

// The least panel is more than 5 mm both ways, measured after the rectangle is
// cut to the page; a degenerate rectangle is refused at once.
TEST_F(FrameCutTest, PanelsOfFiveMillimetresOrLessAreRefused) {
  OpenPage();
  const int m = KxLength(5.0, KxLength::kUnitMillimeter).GetAsPixel(600.0);
  struct Case {
    const char* name;
    KxRect corners;
    int made;
  } cases[] = {
      {"degenerate", {100, 100, 100, 600}, 0},
      {"exactly 5 mm wide", {100, 100, 100 + m, 600}, 0},
      {"exactly 5 mm high", {100, 100, 600, 100 + m}, 0},
      {"one pixel more", {100, 100, 101 + m, 101 + m}, 1},
      {"wide only outside the page", {-400, 100, m - 10, 600}, 0},
      {"cut to the page and still wide", {1100, 1500, 1300 + m, 1700}, 0},
      {"partly outside but wide inside", {-400, 100, m + 10, 600}, 1},
  };
  for (const Case& c : cases) {
    const size_t before = Panels().size();
    const int undo = UndoCount();
    PKLayer* made = tool.CreatePanel(c.corners.left, c.corners.top, c.corners.right, c.corners.bottom, 1);
    EXPECT_EQ(made != nullptr, c.made == 1) << c.name;
    EXPECT_EQ(Panels().size(), before + c.made) << c.name;
    EXPECT_EQ(UndoCount(), undo + c.made) << c.name;
    if (made) {
      const KxRect r = static_cast<PKGroupLayer*>(made)->GetPanelRect();
      EXPECT_GE(r.left, 0) << c.name;
      EXPECT_LE(r.right, 1200) << c.name;
    }
  }
  EXPECT_EQ(alerts, 0);
}

// A panel image at another resolution takes the rectangle in its own pixels.
TEST_F(FrameCutTest, ThePanelRectangleIsInThePreviewResolutionsPixels) {
  OpenPage();
  param.previewResolution = 300;
  param.previewBitCount = 32;
  auto* panel = static_cast<PKGroupLayer*>(tool.CreatePanel(101, 201, 701, 901, 1));
  ASSERT_NE(panel, nullptr);
  const double r = doc->NearestResolution(300);
  EXPECT_EQ(panel->GetPanelRect(), KxRect(int(101 * r / 600), int(201 * r / 600), int(701 * r / 600), int(901 * r / 600)));
  EXPECT_EQ(panel->GetImage()->GetBitCount(), 32);
}

// Inside an opened panel no panel is drawn: the alert says so.
TEST_F(FrameCutTest, APanelInsideAnOpenedPanelIsRefusedWithTheAlert) {
  pwtest::TestPageWindow& w = OpenPage();
  ASSERT_NE(tool.CreatePanel(100, 100, 600, 600, 1), nullptr);
  const int undo = UndoCount();
  w.view.openedFrame = Panels()[0];
  EXPECT_EQ(tool.CreatePanel(150, 150, 500, 500, 1), nullptr);
  w.view.openedFrame = nullptr;
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(Panels().size(), 1u);
  EXPECT_EQ(UndoCount(), undo);
}

// Shift squares the rectangle on the pointer's side, the aspect lock keeps
// its ratio, Ctrl makes the press the centre.
TEST_F(FrameCutTest, ShiftAspectLockAndCtrlShapeTheRectangle) {
  pwtest::TestPageWindow& w = OpenPage();
  const int s = Slack(w);
  host.keysDown[VK_SHIFT] = 1;
  Drag(w, {400, 400}, {700, 500});  // (300, 100) from the start
  host.keysDown[VK_SHIFT] = 0;
  ASSERT_EQ(Panels().size(), 1u);
  KxRect r = Panels()[0]->GetPanelRect();
  EXPECT_NEAR(r.left, 400, s);
  EXPECT_NEAR(r.top, 400, s);
  EXPECT_NEAR(r.Width(), 300, s);
  EXPECT_NEAR(r.Height(), r.Width(), s);

  param.proportionLock = 1;
  param.horizontalRate = 2.0;
  param.verticalRate = 1.0;
  Drag(w, {100, 1000}, {500, 1070});  // (400, 70): the height becomes 200
  param.proportionLock = 0;
  ASSERT_EQ(Panels().size(), 2u);
  r = Panels()[1]->GetPanelRect();
  EXPECT_NEAR(r.Width(), 400, s);
  EXPECT_NEAR(r.Height(), 200, s);

  host.keysDown[VK_CONTROL] = 1;
  Drag(w, {800, 800}, {1000, 1100});
  host.keysDown[VK_CONTROL] = 0;
  ASSERT_EQ(Panels().size(), 3u);
  r = Panels()[2]->GetPanelRect();
  EXPECT_NEAR(r.left, 600, s);
  EXPECT_NEAR(r.top, 500, s);
  EXPECT_NEAR(r.right, 1000, s);
  EXPECT_NEAR(r.bottom, 1100, s);
}

TEST(FrameCutGeometry, AspectRatioKeepsXAndTruncatesTheOffset) {
  EXPECT_EQ(PKFrameCutTool::ApplyAspectRatio({0, 0}, {40, 7}, 2.0, 1.0), KxPoint(40, 20));
  EXPECT_EQ(PKFrameCutTool::ApplyAspectRatio({0, 0}, {-40, -7}, 2.0, 1.0), KxPoint(-40, -20));
  EXPECT_EQ(PKFrameCutTool::ApplyAspectRatio({10, 10}, {17, 30}, 3.0, 1.0), KxPoint(17, 12));  // 7/3 truncated
  EXPECT_EQ(PKFrameCutTool::ApplyAspectRatio({10, 10}, {17, 3}, 3.0, 1.0), KxPoint(17, 8));
}

TEST(FrameCutGeometry, LineSizeStepsByRange) {
  struct Case {
    double from;
    int up;
    double to;
  } cases[] = {{1.9, 1, 2.0}, {2.0, 1, 2.5}, {2.0, 0, 1.9}, {5.0, 0, 4.5}, {4.5, 1, 5.0},
               {5.0, 1, 6.0}, {9.5, 1, 10.0}, {10.0, 1, 10.0}, {0.1, 0, 0.1}, {0.2, 0, 0.1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PKFrameCutTool::StepLineSize(c.from, c.up), c.to) << c.from << c.up;
}

// The commands change the settings and keep the line size's unit; other
// commands are not the tool's.
TEST_F(FrameCutTest, CommandsToggleRotationAndStepTheLineSize) {
  OpenPage();
  param.general.brushSize = KxLength(0.19, KxLength::kUnitCentimeter, 600.0);
  EXPECT_EQ(tool.OnToolCommand(kCmdToolBrushSizePlus), 0);
  EXPECT_EQ(param.general.brushSize.GetUnit(), KxLength::kUnitCentimeter);
  EXPECT_NEAR(param.general.brushSize.GetAs(KxLength::kUnitMillimeter), 2.0, 1e-9);
  EXPECT_EQ(tool.OnToolCommand(kCmdToolBrushSizeMinus), 0);
  EXPECT_NEAR(param.general.brushSize.GetAs(KxLength::kUnitMillimeter), 1.9, 1e-9);
  EXPECT_EQ(tool.OnToolCommand(kCmdToolCheckDecideRotate), 0);
  EXPECT_EQ(param.enableRotate, 1);
  EXPECT_FALSE(tool.IsRectangleMode());
  EXPECT_EQ(tool.OnToolCommand(kCmdToolCheckDecideRotate), 0);
  EXPECT_EQ(param.enableRotate, 0);
  EXPECT_EQ(tool.OnToolCommand(kCmdToolCheckSampling), 1);
}

// Enter hands every selected, visible, unlocked panel to the page; a release
// of Enter or another key is not taken.
TEST_F(FrameCutTest, EnterOpensTheSelectedVisibleUnlockedPanels) {
  struct Opener : PKFrameWindowOpener {
    std::vector<PKLayer*> opened;
    int OpenFrameWindow(PKPageDocument*, PKLayer* frame) override {
      opened.push_back(frame);
      return 1;
    }
  } opener;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.frameWindowOpener = &opener; }));
  pwtest::TestPageWindow& w = OpenPage();
  PKLayer* a = tool.CreatePanel(100, 100, 500, 500, 1);
  PKLayer* b = tool.CreatePanel(600, 100, 1000, 500, 1);
  PKLayer* c = tool.CreatePanel(100, 600, 500, 1000, 1);
  PKLayer* d = tool.CreatePanel(600, 600, 1000, 1000, 1);
  ASSERT_TRUE(a && b && c && d);
  for (PKLayer* l : {a, b, c, d}) l->SetSelected(1);
  c->SetVisible(0);
  d->SetLocked(1);
  PKToolKeyEvent key{};
  key.virtualKey = 0x0D;
  key.down = 0;
  EXPECT_EQ(tool.OnKeyDown(&key), 1);
  EXPECT_TRUE(opener.opened.empty());
  key.virtualKey = 'A';
  key.down = 1;
  EXPECT_EQ(tool.OnKeyDown(&key), 1);
  key.virtualKey = 0x0D;
  EXPECT_EQ(w.view.OnKeyDown(key.virtualKey, 10, 10, 1), 0);
  EXPECT_EQ(opener.opened, (std::vector<PKLayer*>{a, b}));
}

// The factory makes the panel tool for its kind.
TEST(FrameCutFactory, KindTwentySevenIsThePanelTool) {
  std::unique_ptr<PKTool> made(CreateToolObject(27));
  ASSERT_NE(dynamic_cast<PKFrameCutTool*>(made.get()), nullptr);
  EXPECT_EQ(made->kind, 27);
  EXPECT_EQ(made->GetOptionFlags(), PKTool::kOptAutoScroll | PKTool::kOptRubberBand);
}

}  // namespace
}  // namespace tooltest

namespace tooltest {
namespace {

// The box shapes: the panel over the shape gets its border in the drawing
// member and the mask member covers the panel outside the shape.
class FrameShapeTest : public FrameCutTest {
protected:
  struct Members {
    PKLayer* drawing = nullptr;
    PKLayer* mask = nullptr;
  };
  static Members MembersOf(PKLayer* panel) {
    Members m;
    PKLayerArray* a = panel->GetChildArray();
    for (int i = 0; i < a->GetCount(); ++i) {
      PKLayer* l = a->GetLayer(i);
      if (l->GetTypeCode() == kLayerRasterV3) m.drawing = l;
      if (l->GetTypeCode() == kLayerMask) m.mask = l;
    }
    return m;
  }
  static uint32_t At(PKLayer* layer, int x, int y) { return ReadPixels(layer->GetImage(), KxRect(x, y, x + 1, y + 1))[0]; }
  void Hover(pwtest::TestPageWindow& w, KxPoint page) {
    const KxPoint p = w.view.PageToWindowPoint(page.x, page.y);
    w.view.OnPointerMove(p.x, p.y);
  }
  void Press(pwtest::TestPageWindow& w, KxPoint page) {
    const KxPoint p = w.view.PageToWindowPoint(page.x, page.y);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
  }
};

// An ellipse: border ink on its outline, the mask over the panel's corners
// but not the inside nor the inked border; one undo step takes all away.
TEST_F(FrameShapeTest, AnEllipsePanelHasItsBorderAndAMaskOutsideAsOneStep) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreateEllipse;
  const int undo = UndoCount();
  Drag(w, {200, 200}, {1000, 1000});
  ASSERT_EQ(Panels().size(), 1u);
  PKGroupLayer* panel = Panels()[0];
  const KxRect r = panel->GetPanelRect();
  EXPECT_LT(r.left, 200);  // grown by half the tip
  EXPECT_GT(r.right, 1000);
  Members m = MembersOf(panel);
  ASSERT_TRUE(m.drawing && m.mask);
  const int s = Slack(w);
  auto inkNear = [&](PKLayer* l, KxPoint p) {
    int n = 0;
    for (uint32_t v : ReadPixels(l->GetImage(), KxRect(p.x - s, p.y - s, p.x + s + 1, p.y + s + 1))) n += v != 0;
    return n;
  };
  EXPECT_GT(inkNear(m.drawing, {200, 600}), 0);
  EXPECT_GT(inkNear(m.drawing, {600, 1000}), 0);
  EXPECT_EQ(At(m.drawing, 600, 600), 0u);
  EXPECT_EQ(At(m.drawing, 260, 260), 0u);
  EXPECT_EQ(At(m.mask, r.left + 3, r.top + 3), 1u);
  EXPECT_EQ(At(m.mask, 260, 260), 1u);
  EXPECT_EQ(At(m.mask, 600, 600), 0u);
  // Where the border inked, the mask stays clear.
  const std::vector<uint32_t> row = ReadPixels(m.drawing->GetImage(), KxRect(r.left, 600, 600, 601));
  const std::vector<uint32_t> maskRow = ReadPixels(m.mask->GetImage(), KxRect(r.left, 600, 600, 601));
  int inked = 0;
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i]) {
      ++inked;
      EXPECT_EQ(maskRow[i], 0u) << i;
    }
  EXPECT_GT(inked, 5);
  ASSERT_EQ(UndoCount(), undo + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(Panels().empty());
  ASSERT_EQ(doc->Redo(), 1);
  ASSERT_EQ(Panels().size(), 1u);
  m = MembersOf(Panels()[0]);
  EXPECT_EQ(At(m.mask, 260, 260), 1u);
  EXPECT_GT(inkNear(m.drawing, {200, 600}), 0);
}

// A failure while the panel is being made is reported, not swallowed: the
// edit view shows it, and the panel made so far stays one undo step.
struct FailingPalettes : PKViewPaletteHost {
  int armed = 0;
  void UpdateLayerPalette() override {
    if (!armed) return;
    armed = 0;
    throw KxException(KXERR_FILE_FORMAT, 0xFFFFFFFFu);  // an alert from the error code
  }
};

TEST_F(FrameShapeTest, AFailureWhileThePanelIsMadeIsReportedAndUndoable) {
  pwtest::TestPageWindow& w = OpenPage();
  FailingPalettes palettes;
  PKServicesScope failing(pkServicesChanged([&](PKServices& s) { s.viewPaletteHost = &palettes; }));
  param.createType = PKFrameCutTool::kCreateEllipse;
  const int undo = UndoCount();
  palettes.armed = 1;
  Drag(w, {200, 200}, {1000, 1000});
  EXPECT_EQ(palettes.armed, 0) << "the failure was raised";
  EXPECT_EQ(alerts, 1);
  ASSERT_EQ(UndoCount(), undo + 1);
  ASSERT_EQ(Panels().size(), 1u);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(Panels().empty());
}

// "FrameCutInsideFill" masks the inside; "FrameCutMaskingDraw" leaves the
// drawing member empty and puts border and fill in the mask; a colour under
// half alpha leaves the mask clear.
TEST_F(FrameShapeTest, InsideFillMaskingDrawAndAClearColourChangeWhatTheMaskTakes) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolygon;
  param.polygonCorners = 4;
  param.insideFill = 1;
  Drag(w, {200, 200}, {1000, 1000});
  ASSERT_EQ(Panels().size(), 1u);
  Members m = MembersOf(Panels()[0]);
  EXPECT_EQ(At(m.mask, 600, 600), 1u);
  EXPECT_EQ(At(m.mask, 230, 230), 0u);  // outside the diamond

  param.insideFill = 0;
  param.maskingDraw = 1;
  Drag(w, {100, 1100}, {500, 1500});
  ASSERT_EQ(Panels().size(), 2u);
  m = MembersOf(Panels()[1]);
  int drawingInk = 0, maskInk = 0;
  for (uint32_t v : ReadPixels(m.drawing->GetImage(), KxRect(0, 1000, 1200, 1600))) drawingInk += v != 0;
  EXPECT_EQ(drawingInk, 0);
  EXPECT_EQ(At(m.mask, 300, 1300), 0u);  // the inside stays clear
  EXPECT_EQ(At(m.mask, 120, 1120), 1u);
  for (uint32_t v : ReadPixels(m.mask->GetImage(), KxRect(95, 1290, 115, 1310))) maskInk += v != 0;
  EXPECT_GT(maskInk, 0);  // the border at the left vertex

  param.maskingDraw = 0;
  app.argb = 0x40000000u;
  Drag(w, {600, 1100}, {1000, 1500});
  app.argb = 0xFF000000u;
  ASSERT_EQ(Panels().size(), 3u);
  m = MembersOf(Panels()[2]);
  EXPECT_EQ(At(m.mask, 620, 1120), 0u);
}

// With rotation, the release starts the turning: under 5 degrees nothing
// turns, beyond it the shape follows the pointer, Shift snaps to 45 degrees,
// and the next press commits; the right button cancels instead.
TEST_F(FrameShapeTest, TheRotationPhaseFollowsThePointerAndCommitsOnThePress) {
  pwtest::TestPageWindow& w = OpenPage();
  param.enableRotate = 1;
  ASSERT_FALSE(tool.IsRectangleMode());
  Drag(w, {400, 400}, {800, 600});  // centre (600, 500); the release lies at -26.6 degrees
  ASSERT_TRUE(tool.IsRotating());
  EXPECT_TRUE(Panels().empty());
  const double deg = 3.14159265358979323846 / 180;
  auto at = [](double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180;
    return KxPoint(600 + int(std::lround(400 * std::cos(a))), 500 - int(std::lround(400 * std::sin(a))));
  };
  Hover(w, at(-26.6 + 3));
  EXPECT_EQ(tool.GetRotation(), 0.0);
  Hover(w, at(-26.6 + 30));
  EXPECT_EQ(tool.GetRotation(), 0.0);  // leaving the dead zone starts from 0
  Hover(w, at(-26.6 + 31));
  Hover(w, at(-26.6 + 30));
  EXPECT_NEAR(tool.GetRotation(), 30 * deg, 1.5 * deg);
  host.keysDown[VK_SHIFT] = 1;
  Hover(w, at(-26.6 + 22));
  EXPECT_NEAR(tool.GetRotation(), 0.0, 1e-9);
  Hover(w, at(-26.6 + 24));
  EXPECT_NEAR(tool.GetRotation(), 45 * deg, 1e-9);
  host.keysDown[VK_SHIFT] = 0;
  Press(w, at(-26.6 + 45));
  EXPECT_FALSE(tool.IsRotating());
  ASSERT_EQ(Panels().size(), 1u);
  // A square turned by 45 degrees: its box is about 283 x 283.
  const KxRect r = Panels()[0]->GetPanelRect();
  EXPECT_NEAR(r.Width(), 400 * 0.7071 + 200 * 0.7071 + 2 * 13, 12);
  ASSERT_TRUE(MembersOf(Panels()[0]).mask);

  Drag(w, {400, 1000}, {800, 1200});
  ASSERT_TRUE(tool.IsRotating());
  const KxPoint p = w.view.PageToWindowPoint(600, 1100);
  w.view.OnRButtonDown(p.x, p.y, 0);
  w.view.OnRButtonUp(p.x, p.y);
  EXPECT_FALSE(tool.IsRotating());
  EXPECT_FALSE(tool.IsShapeInProgress());
  EXPECT_EQ(Panels().size(), 1u);
}

// A click makes no shape; a Shift ellipse of equal rates is a circle and is
// committed at the release even with rotation on; in a turned view the shape
// modes ignore the pointer.
TEST_F(FrameShapeTest, ClicksCirclesAndTurnedViews) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreateEllipse;
  Press(w, {500, 500});
  EXPECT_TRUE(Panels().empty());
  param.enableRotate = 1;
  host.keysDown[VK_SHIFT] = 1;
  Drag(w, {200, 200}, {600, 300});
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_FALSE(tool.IsRotating());
  ASSERT_EQ(Panels().size(), 1u);
  const KxRect r = Panels()[0]->GetPanelRect();
  EXPECT_NEAR(r.Width(), r.Height(), Slack(w));

  w.view.SetRotation(1, 90, 0, 0);
  ASSERT_NE(w.view.GetRotationAngle(), 0);
  param.enableRotate = 0;
  Drag(w, {200, 700}, {600, 1100});
  EXPECT_EQ(Panels().size(), 1u);
  param.createType = PKFrameCutTool::kCreateRect;
  Drag(w, {200, 700}, {600, 1100});
  EXPECT_EQ(Panels().size(), 2u);  // the rectangle mode works turned
}

// A shape too small for a panel leaves no grouped item behind: the next
// rectangle is its own undo step.
TEST_F(FrameShapeTest, ARefusedShapeLeavesNoGroupedItem) {
  pwtest::TestPageWindow& w = OpenPage();
  const int undo = UndoCount();
  for (int type : {PKFrameCutTool::kCreateEllipse, PKFrameCutTool::kCreatePolygon}) {
    param.createType = type;
    Drag(w, {300, 300}, {340, 340});
    EXPECT_TRUE(Panels().empty()) << type;
    EXPECT_EQ(tool.GetOpenGroup(), nullptr) << type;
  }
  EXPECT_EQ(UndoCount(), undo);
  param.createType = PKFrameCutTool::kCreateRect;
  Drag(w, {300, 300}, {700, 700});
  ASSERT_EQ(Panels().size(), 1u);
  EXPECT_EQ(UndoCount(), undo + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(Panels().empty());
}

TEST(FrameCutGeometry, RegularPolygonStartsAtTheTopAndMirrors) {
  const KxPointD q[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  std::vector<KxPointD> v;
  ASSERT_EQ(PKFrameCutTool::RegularPolygonPoints(q, 0.0, 3, 0, v), 4);
  EXPECT_NEAR(v[0].x, 50, 1e-9);
  EXPECT_NEAR(v[0].y, 0, 1e-9);
  EXPECT_NEAR(v[1].x, 50 - 50 * std::cos(3.14159265358979323846 / 6), 1e-9);  // lower left
  EXPECT_NEAR(v[1].y, 75, 1e-9);
  EXPECT_EQ(v[3], v[0]);
  std::vector<KxPointD> m;
  ASSERT_EQ(PKFrameCutTool::RegularPolygonPoints(q, 0.0, 3, 1, m), 4);
  // Mirrored: reflected across the horizontal centre line, its first vertex at the bottom.
  EXPECT_NEAR(m[0].y, 100, 1e-9);
  EXPECT_NEAR(m[1].x, v[1].x, 1e-9);
  EXPECT_NEAR(m[1].y, 100 - v[1].y, 1e-9);
  EXPECT_EQ(PKFrameCutTool::RegularPolygonPoints(q, 0.0, 2, 0, m), 0);
  EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace tooltest

namespace tooltest {
namespace {

// The point-by-point shapes: polyline (corners clicked, closed on the first
// or last point, by a double click or Enter) and lasso.
class FramePolylineTest : public FrameShapeTest {
protected:
  void Click(pwtest::TestPageWindow& w, KxPoint page) {
    Hover(w, page);
    Press(w, page);
  }
  void KeyUp(pwtest::TestPageWindow& w, int vk, KxPoint page) {
    const KxPoint p = w.view.PageToWindowPoint(page.x, page.y);
    w.view.OnKeyDown(vk, p.x, p.y, 0);
  }
  // The mask of the only new panel reads ink at out and none at in.
  void ExpectMaskedAround(KxPoint in, KxPoint out) {
    ASSERT_EQ(Panels().size(), 1u);
    Members m = MembersOf(Panels()[0]);
    ASSERT_TRUE(m.mask);
    EXPECT_EQ(At(m.mask, in.x, in.y), 0u);
    EXPECT_EQ(At(m.mask, out.x, out.y), 1u);
  }
};

// Corners clicked one by one; a click on the first corner closes the
// polyline into a panel masked outside it, one undo step.
TEST_F(FramePolylineTest, AClickOnTheFirstCornerClosesThePolylineIntoAPanel) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolyline;
  const int undo = UndoCount();
  for (KxPoint p : {KxPoint(200, 200), KxPoint(1000, 200), KxPoint(600, 1000)}) Click(w, p);
  EXPECT_EQ(tool.GetPolylineCount(), 3);
  EXPECT_TRUE(Panels().empty());
  Click(w, {203, 202});  // within 8 window pixels of the first corner
  EXPECT_FALSE(tool.IsShapeInProgress());
  EXPECT_EQ(tool.GetPolylineCount(), 0);
  ExpectMaskedAround({600, 500}, {250, 900});
  Members m = MembersOf(Panels()[0]);
  int ink = 0;
  for (uint32_t v : ReadPixels(m.drawing->GetImage(), KxRect(590, 190, 610, 210))) ink += v != 0;
  EXPECT_GT(ink, 0);
  EXPECT_EQ(UndoCount(), undo + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(Panels().empty());
}

// Enter's release, or a double click, finishes the polyline at the pointer.
TEST_F(FramePolylineTest, EnterOrADoubleClickFinishesThePolyline) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolyline;
  Click(w, {200, 200});
  Click(w, {1000, 200});
  KeyUp(w, 0x0D, {600, 1000});
  ExpectMaskedAround({600, 400}, {250, 900});

  Click(w, {200, 1100});
  Click(w, {1000, 1100});
  const KxPoint p = w.view.PageToWindowPoint(600, 1500);
  w.view.OnLButtonDown(p.x, p.y, 1);
  ASSERT_EQ(Panels().size(), 2u);
  EXPECT_FALSE(tool.IsShapeInProgress());
}

// The right button and Esc's release drop the last corner; dropping the only
// one cancels; a click on the only corner ends without a panel.
TEST_F(FramePolylineTest, CornersAreDroppedAndASinglePointMakesNoPanel) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolyline;
  Click(w, {200, 200});
  Click(w, {1000, 200});
  Click(w, {1000, 1000});
  const KxPoint r = w.view.PageToWindowPoint(600, 600);
  w.view.OnRButtonDown(r.x, r.y, 0);
  w.view.OnRButtonUp(r.x, r.y);
  EXPECT_EQ(tool.GetPolylineCount(), 2);
  KeyUp(w, 0x1B, {600, 600});
  EXPECT_EQ(tool.GetPolylineCount(), 1);
  KeyUp(w, 0x1B, {600, 600});
  EXPECT_EQ(tool.GetPolylineCount(), 0);
  EXPECT_FALSE(tool.IsShapeInProgress());
  EXPECT_TRUE(Panels().empty());

  Click(w, {300, 300});
  Click(w, {302, 301});
  EXPECT_FALSE(tool.IsShapeInProgress());
  EXPECT_TRUE(Panels().empty());
  EXPECT_EQ(alerts, 0);
}

// At most 256 corners are held: further clicks are not placed.
TEST_F(FramePolylineTest, TheTwoHundredFiftySeventhCornerIsIgnored) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolyline;
  for (int i = 0; i < 260; ++i) Click(w, {100 + (i % 20) * 50, 100 + (i / 20) * 100});
  EXPECT_EQ(tool.GetPolylineCount(), 256);
  EXPECT_TRUE(tool.IsShapeInProgress());
}

// With "PolySpline" the closed polyline becomes a smooth closed curve whose
// inside stays clear of the mask.
TEST_F(FramePolylineTest, ASplinePolylineMakesACurvedPanel) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolyline;
  param.polylineSpline = 1;
  for (KxPoint p : {KxPoint(200, 200), KxPoint(1000, 200), KxPoint(1000, 1000), KxPoint(200, 1000)}) Click(w, p);
  Click(w, {200, 200});
  ExpectMaskedAround({600, 600}, {230, 230});  // the curve cuts the corners
}

// The spline's rubber segment fills the spans the pointer bends, inverted:
// the last placed span and the one to the pointer; near the first corner
// (a click would close there) it is drawn in red; moved away, the old bend
// is gone while the placed span stays shown.
TEST_F(FramePolylineTest, TheSplineRubberFillsTheBentSpansAndRedWhereAClickWouldClose) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreatePolyline;
  param.polylineSpline = 1;
  param.general.brushSize = KxLength(5.0, KxLength::kUnitMillimeter, 600.0);
  HWND h = w.view.GetHandle();
  w.view.Update(1, 1);
  UpdateWindow(h);
  // On the placed span (P0, P1, P2) started at P0, on the bend to (100, 500)
  // and on the bend back to P0 (each the span's middle sample).
  const KxPoint placed = w.view.PageToWindowPoint(400, 150), bent = w.view.PageToWindowPoint(400, 450);
  const KxPoint closing = w.view.PageToWindowPoint(400, 350);
  auto grab = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(h);
    for (const KxPoint& q : {placed, bent, closing}) pixels.push_back(GetPixel(dc, q.x, q.y) & 0xFFFFFFu);
    ReleaseDC(h, dc);
    return pixels;
  };
  const std::vector<COLORREF> before = grab();
  for (KxPoint p : {KxPoint(100, 100), KxPoint(500, 100), KxPoint(500, 500)}) Click(w, p);
  ASSERT_GT(tool.GetLineWidth(), 6);
  constexpr COLORREF kInverted = 0xFFFFFFu, kRed = 0xFFFF00u;  // what the two fills change
  Hover(w, {100, 500});
  std::vector<COLORREF> shown = grab();
  EXPECT_EQ(shown[0], before[0] ^ kInverted);
  EXPECT_EQ(shown[1], before[1] ^ kInverted);
  Hover(w, {100, 100});
  shown = grab();
  EXPECT_EQ(shown[0], before[0] ^ kRed);
  EXPECT_EQ(shown[1], before[1]);
  EXPECT_EQ(shown[2], before[2] ^ kRed);
  Hover(w, {1100, 1100});
  shown = grab();
  EXPECT_EQ(shown[0], before[0] ^ kInverted);
  EXPECT_EQ(shown[1], before[1]);
  EXPECT_EQ(shown[2], before[2]);
}

// The span bands: round ends of diameter w + 1 and width w along the span;
// a reflected end reaches its control point.
TEST(FrameCutGeometry, SpanRegionsAreBandsOfTheLineWidth) {
  HRGN straight = PKFrameCutTool::StraightSpanRegion({10, 50}, {110, 50}, 10);
  EXPECT_TRUE(PtInRegion(straight, 60, 50));
  EXPECT_TRUE(PtInRegion(straight, 60, 46));
  EXPECT_FALSE(PtInRegion(straight, 60, 58));
  EXPECT_TRUE(PtInRegion(straight, 114, 50)) << "the end's cap";
  EXPECT_FALSE(PtInRegion(straight, 120, 50));
  DeleteObject(straight);
  const KxPoint span[3] = {{0, 0}, {100, 0}, {100, 100}};
  struct Case {
    int reflectStart, reflectEnd;
    KxPoint in, out;
  } cases[] = {
      {0, 0, {75, 3}, {20, 0}},   // from the middle of P0 P1 (50, 0) to that of P1 P2 (100, 50)
      {1, 0, {20, 0}, {100, 80}},  // started at P0
      {0, 1, {100, 80}, {20, 0}},  // ended at P2
  };
  for (const Case& c : cases) {
    HRGN r = PKFrameCutTool::SplineSpanRegion(span, c.reflectStart, c.reflectEnd, 8, 0);
    const KxPointD mid = KxPointD(0.125 * (c.reflectStart ? -100 : 0) + 0.75 * 100 + 0.125 * 100,
                                  0.125 * 0 + 0.75 * 0 + 0.125 * (c.reflectEnd ? 200 : 100));
    EXPECT_TRUE(PtInRegion(r, int(mid.x), int(mid.y))) << c.reflectStart << c.reflectEnd;
    EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.reflectStart << c.reflectEnd;
    EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.reflectStart << c.reflectEnd;
    EXPECT_FALSE(PtInRegion(r, int(mid.x) - 10, int(mid.y) + 10)) << "inside the bend, off the band";
    DeleteObject(r);
  }
}

// A lasso traced with the button held makes a panel masked outside the path;
// a press and release without a drag only disarms it.
TEST_F(FramePolylineTest, ALassoMakesAPanelAndAClickDisarmsIt) {
  pwtest::TestPageWindow& w = OpenPage();
  param.createType = PKFrameCutTool::kCreateLasso;
  Press(w, {400, 400});
  EXPECT_FALSE(tool.IsLassoActive());
  EXPECT_TRUE(Panels().empty());
  const KxPoint a = w.view.PageToWindowPoint(200, 200);
  w.view.OnLButtonDown(a.x, a.y, 0);
  for (KxPoint p : {KxPoint(1000, 200), KxPoint(800, 600)}) DragTo(w, w.view.PageToWindowPoint(p.x, p.y));
  const KxPoint b = w.view.PageToWindowPoint(600, 1000);
  w.view.OnLButtonUp(b.x, b.y);
  EXPECT_FALSE(tool.IsLassoActive());
  ExpectMaskedAround({600, 500}, {250, 900});
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(Panels().empty());
}

}  // namespace
}  // namespace tooltest
