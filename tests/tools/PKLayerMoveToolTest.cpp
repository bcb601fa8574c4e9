// The layer move tool: a drag moves the selected layers as one undo step;
// on a tone layer Shift (or the option) shifts the screen and Ctrl turns it;
// the arrow keys move by the preference's step along the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKAppHost.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToolLayerMove.h"
#include "PKDoItemMulti.h"
#include "PKFillTool.h"
#include "PKJointLineTool.h"
#include "PKLayerArray.h"
#include "PKLayerMoveParam.h"
#include "PKLayerMoveTool.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishLayer.h"
#include "PkScratchFolder.h"
#include "PKToneLayer.h"
#include "PKToolFactory.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"
#include "win32/user.h"

namespace tooltest {
namespace {

class LayerMoveToolTest : public ToolViewTest {
protected:
  void TearDown() override {
    host.keysDown[VK_SHIFT] = host.keysDown[VK_CONTROL] = 0;
    ToolViewTest::TearDown();
  }
  // From the bottom: the paper, raster layers "a" (current) and "b", each
  // with ink over (100, 100)-(200, 200), and a tone layer with its area over
  // (500, 500)-(600, 600). "a" is selected.
  pwtest::TestPageWindow& OpenLayers() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
    for (PKLayer** slot : {&a, &b}) {
      *slot = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
      (*slot)->GetImage()->RectFill(KxRect(100, 100, 200, 200), 0, 0xFF000000u);
      doc->GetLayers().InsertLayer(*slot, 1, -1);
    }
    PKLayer* t = doc->AddLayer(0, 0, 1, 600.0, nullptr, kLayerTone, -1);
    tone = dynamic_cast<PKToneLayer*>(t);
    t->GetImage()->RectFill(KxRect(500, 500, 600, 600), 0, 0xFF000000u);
    doc->GetLayers().InsertLayer(t, 1, -1);
    doc->GetLayers().SetCurrentLayerByPointer(a, 0, 0);
    for (PKLayer* l : {a, b, t}) l->SetSelected(l == a);
    pwtest::TestPageWindow& w = Open(doc);
    tool.view = &w.view;
    tool.kind = 24;
    tool.SetParam(&param);
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }
  void MakeCurrent(pwtest::TestPageWindow& w, PKLayer* layer) {
    w.view.GetDocument()->GetLayers().SetCurrentLayerByPointer(layer, 0, 0);
    w.view.ReloadLayerArray(0);
    for (PKLayer* l : {a, b, static_cast<PKLayer*>(tone)}) l->SetSelected(l == layer);
  }
  PKUndoManager* Undo(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager(); }
  // A drag through the view over page points; the tool takes no pen
  // samples, so each step is one drag message at the cursor.
  // The steps come as pen packets; the release is at `release` (the last step's point when not given).
  void Drag(pwtest::TestPageWindow& w, const std::vector<POINT>& pagePoints, const POINT* release = nullptr) {
    std::vector<KxPoint> points;
    for (const POINT& p : pagePoints) points.push_back(w.view.PageToWindowPoint(p.x, p.y));
    host.cursor = POINT{points[0].x, points[0].y};
    w.view.OnLButtonDown(points[0].x, points[0].y, 0);
    for (size_t i = 1; i < points.size(); ++i) {
      host.cursor = POINT{points[i].x, points[i].y};
      PKPenPacket packet{};
      packet.x = points[i].x;
      packet.y = points[i].y;
      packet.pressure = 1.0;
      packet.device = 2;
      w.view.OnPenPackets(&packet, 1);
    }
    const KxPoint up = release ? w.view.PageToWindowPoint(release->x, release->y) : points.back();
    host.cursor = POINT{up.x, up.y};
    w.view.OnLButtonUp(up.x, up.y);
  }
  // The page point the view reads back for a page point shown in the window.
  static KxPoint Seen(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint q = w.view.PageToWindowPoint(x, y);
    return w.view.WindowToPagePoint(q.x, q.y);
  }
  // The distance a drag between two page points moves.
  static KxPoint Distance(pwtest::TestPageWindow& w, POINT from, POINT to) {
    const KxPoint a = Seen(w, from.x, from.y), b = Seen(w, to.x, to.y);
    return KxPoint(b.x - a.x, b.y - a.y);
  }
  // Whether the layer has ink under the page point.
  static bool InkAt(pwtest::TestPageWindow& w, PKLayer* layer, int x, int y) {
    const KxPoint p = w.view.PageToLayerPoint(x, y, layer);
    KxVOffscreen* image = layer->GetImage();
    if (p.x < 0 || p.y < 0 || p.x >= image->GetWidth() || p.y >= image->GetHeight()) return false;
    return ReadPixels(image, KxRect(p.x, p.y, p.x + 1, p.y + 1))[0] != 0;
  }
  // The ink square of a raster layer lies at (100, 100)-(200, 200) moved by d.
  static void ExpectSquareAt(pwtest::TestPageWindow& w, PKLayer* layer, KxPoint d) {
    EXPECT_TRUE(InkAt(w, layer, 100 + d.x, 100 + d.y)) << d.x << "," << d.y;
    EXPECT_TRUE(InkAt(w, layer, 199 + d.x, 199 + d.y)) << d.x << "," << d.y;
    EXPECT_FALSE(InkAt(w, layer, 99 + d.x, 100 + d.y)) << d.x << "," << d.y;
    EXPECT_FALSE(InkAt(w, layer, 100 + d.x, 200 + d.y)) << d.x << "," << d.y;
  }
  // Points as pairs, which read as (x, y) in failure messages.
  static std::pair<int, int> XY(const KxPoint& p) { return {p.x, p.y}; }
  static std::pair<int, int> Shifted(const std::pair<int, int>& p, int dx, int dy) { return {p.first + dx, p.second + dy}; }

  PKLayerMoveParam param;
  PKLayerMoveTool tool;
  PKLayer* a = nullptr;
  PKLayer* b = nullptr;
  PKToneLayer* tone = nullptr;
};

// The layers' ink follows the pointer; undo and redo put it back and
// forward; an unselected layer stays.
TEST_F(LayerMoveToolTest, ADragMovesTheSelectedLayersInOneUndoStep) {
  pwtest::TestPageWindow& w = OpenLayers();
  b->SetSelected(1);
  const KxPoint d = Distance(w, POINT{150, 150}, POINT{250, 170});
  ASSERT_GT(d.x, 50);
  Drag(w, {POINT{150, 150}, POINT{200, 160}, POINT{250, 170}});
  ExpectSquareAt(w, a, d);
  ExpectSquareAt(w, b, d);
  EXPECT_TRUE(InkAt(w, tone, 550, 550));  // not selected
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_EQ(tool.GetUndoGroup(), nullptr);
  EXPECT_EQ(tool.GetMode(), PKLayerMoveTool::kModeUndecided);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  ExpectSquareAt(w, a, KxPoint(0, 0));
  ExpectSquareAt(w, b, KxPoint(0, 0));
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  ExpectSquareAt(w, a, d);
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the layers end where it went up.
TEST_F(LayerMoveToolTest, TheReleasePointIsTheDragsLastStep) {
  pwtest::TestPageWindow& w = OpenLayers();
  const POINT release{260, 190};
  const KxPoint d = Distance(w, POINT{150, 150}, release);
  Drag(w, {POINT{150, 150}, POINT{200, 160}}, &release);
  ExpectSquareAt(w, a, d);
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  ExpectSquareAt(w, a, KxPoint(0, 0));
}

TEST_F(LayerMoveToolTest, ADragBackToItsStartRecordsNothing) {
  pwtest::TestPageWindow& w = OpenLayers();
  Drag(w, {POINT{150, 150}, POINT{250, 150}, POINT{150, 150}});
  ExpectSquareAt(w, a, KxPoint(0, 0));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
}

// A selected layer locked in the middle of a drag refuses the steps that
// follow: they move nothing and are not counted, so the undo step takes the
// ink back exactly to its start. A locked selected layer also keeps the
// tool from starting.
TEST_F(LayerMoveToolTest, RefusedStepsAreNotCountedInTheUndoStep) {
  pwtest::TestPageWindow& w = OpenLayers();
  b->SetSelected(1);
  const KxPoint d = Distance(w, POINT{150, 150}, POINT{250, 150});
  auto window = [&](int x, int y) { return w.view.PageToWindowPoint(x, y); };
  KxPoint p = window(150, 150);
  w.view.OnLButtonDown(p.x, p.y, 0);
  PKToolEvent e{};
  p = window(250, 150);
  e.windowX = p.x, e.windowY = p.y;
  tool.OnDrag(&e);
  ExpectSquareAt(w, a, d);
  b->SetLocked(1);
  p = window(400, 300);
  e.windowX = p.x, e.windowY = p.y;
  tool.OnDrag(&e);
  ExpectSquareAt(w, a, d);
  EXPECT_EQ(XY(tool.GetTotalOffset()), XY(d));
  b->SetLocked(0);
  w.view.OnLButtonUp(p.x, p.y);
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  ExpectSquareAt(w, a, KxPoint(0, 0));
  ExpectSquareAt(w, b, KxPoint(0, 0));
  b->SetLocked(1);
  EXPECT_EQ(tool.CanStart(), 0);
}

// On a tone layer Shift or "ToneMoveMode" 1 shifts the screen (the layer
// stays), Ctrl or 2 turns it about the rotation centre, and mode 0 without
// keys moves the layer. Each undoes in one step.
TEST_F(LayerMoveToolTest, ToneLayersShiftOrTurnTheirScreenByKeyOrOption) {
  struct Case {
    int shift, ctrl, mode;
    bool moves, shifts, turns;
  } cases[] = {
      {0, 0, 0, true, false, false}, {1, 0, 0, false, true, false}, {0, 0, 1, false, true, false},
      {0, 1, 0, false, false, true}, {0, 0, 2, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " ctrl " << c.ctrl << " mode " << c.mode);
    pwtest::TestPageWindow& w = OpenLayers();
    MakeCurrent(w, tone);
    // A turned screen would shift along its own axes: the shift cases start
    // unturned, the turn cases at 10 degrees about the page point (550, 550).
    const int start = c.turns ? 10 : 0;
    PKToneValues v = tone->GetToneValues();
    v.rotation = start;
    tone->SetToneValues(v);
    const KxPoint centre = w.view.PageToLayerPoint(550, 550, tone);
    tone->SetRotationCentre(centre.x, centre.y);
    const auto origin = XY(tone->GetToneOrigin());
    const KxPoint d = Distance(w, POINT{650, 550}, POINT{550, 650});
    param.toneMoveMode = c.mode;
    host.keysDown[VK_SHIFT] = c.shift;
    host.keysDown[VK_CONTROL] = c.ctrl;
    // A quarter turn about (550, 550), clockwise on the screen.
    Drag(w, {POINT{650, 550}, POINT{621, 621}, POINT{550, 650}});
    host.keysDown[VK_SHIFT] = host.keysDown[VK_CONTROL] = 0;
    EXPECT_EQ(InkAt(w, tone, 500, 500), !c.moves);
    if (c.moves) { EXPECT_TRUE(InkAt(w, tone, 500 + d.x, 500 + d.y)); }
    if (c.shifts) { EXPECT_EQ(XY(tone->GetToneOrigin()), Shifted(origin, d.x, d.y)); }
    const int rotation = tone->GetToneValues().rotation;
    if (c.turns)
      EXPECT_NEAR(rotation, 100, 1);
    else
      EXPECT_EQ(rotation, start);
    EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
    ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
    EXPECT_TRUE(InkAt(w, tone, 500, 500));
    if (!c.moves) { EXPECT_EQ(XY(tone->GetToneOrigin()), origin); }
    EXPECT_EQ(tone->GetToneValues().rotation, start);
    windows.clear();
  }
}

// The turned angle stays within 0 to 359; a grey-image tone is neither
// shifted nor turned.
TEST_F(LayerMoveToolTest, TurnsWrapAndGreyImageTonesStay) {
  pwtest::TestPageWindow& w = OpenLayers();
  MakeCurrent(w, tone);
  PKToneValues v = tone->GetToneValues();
  v.rotation = 350;
  tone->SetToneValues(v);
  const KxPoint centre = w.view.PageToLayerPoint(550, 550, tone);
  tone->SetRotationCentre(centre.x, centre.y);
  param.toneMoveMode = 2;
  Drag(w, {POINT{650, 550}, POINT{621, 621}, POINT{550, 650}});
  EXPECT_NEAR(tone->GetToneValues().rotation, 80, 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(tone->GetToneValues().rotation, 350);

  v = tone->GetToneValues();
  v.kind = 7;
  tone->SetToneValues(v);
  const auto origin = XY(tone->GetToneOrigin());
  for (int mode : {1, 2}) {
    param.toneMoveMode = mode;
    Drag(w, {POINT{650, 550}, POINT{621, 621}, POINT{550, 650}});
    EXPECT_EQ(XY(tone->GetToneOrigin()), origin);
    EXPECT_EQ(tone->GetToneValues().rotation, 350);
  }
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  EXPECT_EQ(Undo(w)->GetRedoCount(), 1);  // only the first turn's entry
}

// While the property palette holds the program in an edit (its tone
// designer's), the edit owns the change: the move leaves no undo step.
TEST_F(LayerMoveToolTest, WhileThePropertyPaletteHoldsTheProgramNoUndoStepIsLeft) {
  pwtest::TestPageWindow& w = OpenLayers();
  const KxPoint d = Distance(w, POINT{150, 150}, POINT{250, 170});
  host.propertyPalette = 1;
  host.propertyMode = 0;
  Drag(w, {POINT{150, 150}, POINT{250, 170}});
  ExpectSquareAt(w, a, d);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  EXPECT_EQ(tool.GetUndoGroup(), nullptr);
  host.propertyMode = 1;
  Drag(w, {POINT{250, 170}, POINT{150, 150}});
  ExpectSquareAt(w, a, KxPoint(0, 0));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  host.propertyPalette = 0;
}

// A ruler layer moves with the pointer as a whole and comes back on undo.
TEST_F(LayerMoveToolTest, ARulerLayerMovesAndItsMoveUndoes) {
  pwtest::TestPageWindow& w = OpenLayers();
  PKPageDocument* doc = w.view.GetDocument();
  auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
  ASSERT_NE(ruler, nullptr);
  doc->GetLayers().InsertLayer(ruler, 1, -1);
  const KxPointD points[2] = {{1600.0, 1600.0}, {4800.0, 3200.0}};
  ASSERT_NE(ruler->AddRulerFromPoints(points, 2, 0, KxLength(0.5, KxLength::kUnitMillimeter), 0), nullptr);
  doc->GetLayers().SetCurrentLayerByPointer(ruler, 0, 0);
  w.view.ReloadLayerArray(0);
  for (PKLayer* l : {a, b, static_cast<PKLayer*>(tone), static_cast<PKLayer*>(ruler)}) l->SetSelected(l == ruler);
  const KxRect before = ruler->GetContentRect();
  ASSERT_FALSE(before.IsRectEmpty());
  ASSERT_EQ(w.view.GetCurrentLayer(), ruler);
  const KxPoint d = Distance(w, POINT{150, 150}, POINT{250, 170});
  Drag(w, {POINT{150, 150}, POINT{250, 170}});
  const KxRect after = ruler->GetContentRect();
  EXPECT_NEAR(after.left - before.left, d.x, 1);
  EXPECT_NEAR(after.top - before.top, d.y, 1);
  ExpectSquareAt(w, a, KxPoint(0, 0));  // not selected
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(XY(ruler->GetContentRect().TopLeft()), XY(before.TopLeft()));
}

// A parallel-line ruler turns with the pointer about the view's middle
// instead of moving; undo turns it back, redo again.
TEST_F(LayerMoveToolTest, AParallelRulerTurnsAndItsTurnUndoes) {
  pwtest::TestPageWindow& w = OpenLayers();
  PKPageDocument* doc = w.view.GetDocument();
  auto* ruler = dynamic_cast<PKRulerVanishLayer*>(CreateLayer(kLayerRulerParallel, -1, doc->GetPageInfo()));
  ASSERT_NE(ruler, nullptr);
  ruler->InitializeKind(kLayerRulerParallel, "parallel", &w.view);
  doc->GetLayers().InsertLayer(ruler, 1, -1);
  doc->GetLayers().SetCurrentLayerByPointer(ruler, 0, 0);
  w.view.ReloadLayerArray(0);
  ASSERT_EQ(w.view.GetCurrentLayer(), ruler);
  const double before = ruler->GetParallelAngle();
  // A quarter turn about the middle of the view.
  const KxRect r = w.view.GetViewRect(1);
  const KxPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const KxPoint p0 = w.view.WindowToPagePoint(c.x + 100, c.y), p1 = w.view.WindowToPagePoint(c.x + 71, c.y + 71),
                p2 = w.view.WindowToPagePoint(c.x, c.y + 100);
  Drag(w, {POINT{p0.x, p0.y}, POINT{p1.x, p1.y}, POINT{p2.x, p2.y}});
  const double after = ruler->GetParallelAngle();
  // Lines turned by a quarter turn either way (angles of lines repeat every 180 degrees).
  EXPECT_NEAR(std::fmod(std::abs(after - before), 180.0), 90.0, 1.0);
  ExpectSquareAt(w, a, KxPoint(0, 0));
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_NEAR(ruler->GetParallelAngle(), before, 1e-9);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_NEAR(ruler->GetParallelAngle(), after, 1e-9);
}

// The program's tool factory makes the tools of the palette's buttons.
TEST(ToolFactory, MakesTheFillJointLineAndLayerMoveTools) {
  std::unique_ptr<PKTool> made(CreateToolObject(24));
  EXPECT_NE(dynamic_cast<PKLayerMoveTool*>(made.get()), nullptr);
  EXPECT_EQ(made->GetCursorId(), PKLayerMoveTool::kCursor);
  made.reset(CreateToolObject(30));
  EXPECT_NE(dynamic_cast<PKJointLineTool*>(made.get()), nullptr);
  made.reset(CreateToolObject(25));
  EXPECT_NE(dynamic_cast<PKFillTool*>(made.get()), nullptr);
}

// An action palette with one empty action, reached through the command
// host, into which the tool records its moves.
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

  pktest::ScratchFolder folder;
  PKActionPalette palette;
  PKAction* action = nullptr;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.commandHost = this; })};
};

// While an action is recorded a move of layers becomes step 2006: the
// distance moved ("ActionAddMode" 1) or the new top-left corner of the
// moved ink (0), in millimetres. A shift of a tone's screen is not recorded.
TEST_F(LayerMoveToolTest, MovesOfLayersAreRecordedIntoTheAction) {
  RecordingPalette commands("layermoves");
  pwtest::TestPageWindow& w = OpenLayers();
  const double mm = 25.4 / 600;
  const KxPoint d = Distance(w, POINT{150, 150}, POINT{250, 170});
  const KxRect before = a->GetContentRect();
  ASSERT_FALSE(before.IsRectEmpty());
  commands.palette.SetRecording(1);
  for (int mode : {1, 0}) {
    param.actionAddMode = mode;
    Drag(w, {POINT{150, 150}, POINT{250, 170}});
  }
  param.toneMoveMode = 1;
  MakeCurrent(w, tone);
  Drag(w, {POINT{650, 550}, POINT{550, 650}});
  commands.palette.SetRecording(0);
  ASSERT_EQ(commands.action->GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(commands.action->GetItem(i)->command->GetNumber(), 2006);
  auto record = [&](int i) {
    return dynamic_cast<PKCommandSettingsDataToolLayerMove*>(commands.action->GetItem(i)->command->GetSettings());
  };
  ASSERT_NE(record(0), nullptr);
  ASSERT_NE(record(1), nullptr);
  EXPECT_EQ(record(0)->mode, PKCommandSettingsDataToolLayerMove::kByAmount);
  EXPECT_NEAR(record(0)->x, d.x * mm, 1e-6);
  EXPECT_NEAR(record(0)->y, d.y * mm, 1e-6);
  EXPECT_EQ(record(1)->mode, PKCommandSettingsDataToolLayerMove::kToPosition);
  EXPECT_NEAR(record(1)->x, (before.left + 2 * d.x) * mm, 1e-6);
  EXPECT_NEAR(record(1)->y, (before.top + 2 * d.y) * mm, 1e-6);
}

// Arrow presses in turn move by the preference's step each; releasing the
// last arrow key closes one undo step. Other keys are not taken.
TEST_F(LayerMoveToolTest, ArrowKeysMoveByTheStepAndMakeOneUndoStep) {
  pwtest::TestPageWindow& w = OpenLayers();
  const int s = KxLength(pkGetAppHost()->GetNudgeDistance(0), KxLength::kUnitMillimeter).GetAsPixel(600.0);
  const int t = KxLength(pkGetAppHost()->GetNudgeDistance(1), KxLength::kUnitMillimeter).GetAsPixel(600.0);
  ASSERT_GT(s, 0);
  EXPECT_EQ(w.view.OnKeyDown(VK_LEFT, 0, 0, 1), 0);
  EXPECT_EQ(w.view.OnKeyDown(VK_DOWN, 0, 0, 1), 0);
  EXPECT_EQ(w.view.OnKeyDown(VK_DOWN, 0, 0, 1), 0);  // a repeat
  w.view.OnKeyDown(VK_LEFT, 0, 0, 0);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);  // an arrow key is still held
  w.view.OnKeyDown(VK_DOWN, 0, 0, 0);
  ExpectSquareAt(w, a, KxPoint(-s, 2 * t));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  ExpectSquareAt(w, a, KxPoint(0, 0));
  EXPECT_EQ(w.view.OnKeyDown('A', 0, 0, 1), 1);
  // Ctrl held: the press is refused.
  host.keysDown[VK_CONTROL] = 1;
  EXPECT_EQ(w.view.OnKeyDown(VK_RIGHT, 0, 0, 1), 1);
  w.view.OnKeyDown(VK_RIGHT, 0, 0, 0);
  ExpectSquareAt(w, a, KxPoint(0, 0));
}

// The arrow steps follow the screen in a turned view (5 mm at 600 dpi is
// 118 pixels).
TEST_F(LayerMoveToolTest, ArrowStepsFollowTheViewRotation) {
  ASSERT_EQ(KxLength(5.0, KxLength::kUnitMillimeter).GetAsPixel(600.0), 118);
  struct Case {
    int key;
    double degrees;
    KxPoint step;
  } cases[] = {
      {PKLayerMoveTool::kKeyLeft, 0, {-118, 0}},  {PKLayerMoveTool::kKeyUp, 0, {0, -118}},
      {PKLayerMoveTool::kKeyRight, 0, {118, 0}},  {PKLayerMoveTool::kKeyDown, 0, {0, 118}},
      {PKLayerMoveTool::kKeyLeft, 90, {0, 118}},  {PKLayerMoveTool::kKeyUp, 90, {-118, 0}},
      {PKLayerMoveTool::kKeyRight, 60, {59, -102}}, {PKLayerMoveTool::kKeyDown, 60, {102, 59}},
      {'A', 0, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PKLayerMoveTool::ArrowStep(c.key, 118, c.degrees), c.step) << c.key << " " << c.degrees;
}

}  // namespace
}  // namespace tooltest
