// The ruler-cut tool driven through a page window's edit view: a drag across
// a frame of a frame-line layer (or of the frame-line ruler attached to a
// drawing layer) cuts it in two with the tool's interval between the pieces,
// as one undo step; the angle lock; when the tool cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "PKBitmapFolderLayer.h"
#include "PKFrameLineLayer.h"
#include "PKLayerTypes.h"
#include "PKRulerCutParam.h"
#include "PKRulerCutTool.h"
#include "PKRulerObject.h"
#include "PKToolFactory.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

constexpr double kUnits = 16.0;  // ruler units per page pixel at 600 dpi
using Poly = std::vector<KxPointD>;

class RulerCutTest : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    tool.kind = 28;
    param.horizontalInterval = KxLength(3.0, KxLength::kUnitMillimeter);
    param.verticalInterval = KxLength(5.0, KxLength::kUnitMillimeter);
    tool.SetParam(&param);
    host.tool = &tool;
    toolHost.selected = &tool;
    previousSink = KxAlert::SetAlertSink([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
  }
  void TearDown() override {
    KxAlert::SetAlertSink(previousSink);
    ToolViewTest::TearDown();
  }
  // The page of OpenWithDepth with a frame-line layer on top (current)
  // holding one frame from (100, 100) to (1100, 1500), page pixels.
  pwtest::TestPageWindow& OpenFrames() {
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    doc = w.GetPageDocument();
    frames = static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, doc->GetPageInfo()));
    frames->Initialize("frames");
    AddFrame(frames);
    doc->GetLayers().InsertLayer(frames, 1, -1);
    doc->GetLayers().SetCurrentLayer(doc->GetLayers().GetCount() - 1, 0, 0);
    w.view.LoadLayerArray(0);
    tool.view = &w.view;
    return w;
  }
  static void AddFrame(PKFrameLineLayer* layer) {
    while (layer->GetObjectCount()) layer->RemoveObject(layer->GetObjectAt(0));
    const Poly p{{100 * kUnits, 100 * kUnits}, {1100 * kUnits, 100 * kUnits}, {1100 * kUnits, 1500 * kUnits},
                 {100 * kUnits, 1500 * kUnits}};
    layer->AddRulerFromPoints(p.data(), int(p.size()), 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
  }
  void DragTo(pwtest::TestPageWindow& w, KxPoint p) {
    host.cursor = POINT{p.x, p.y};
    PKPenPacket packet{};
    packet.x = p.x;
    packet.y = p.y;
    packet.pressure = 1.0;
    w.view.OnPenPackets(&packet, 1);
  }
  void Drag(pwtest::TestPageWindow& w, KxPoint from, KxPoint to) {
    const KxPoint a = w.view.PageToWindowPoint(from.x, from.y), b = w.view.PageToWindowPoint(to.x, to.y);
    w.view.OnLButtonDown(a.x, a.y, 0);
    DragTo(w, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    DragTo(w, b);
    w.view.OnLButtonUp(b.x, b.y);
  }
  static std::vector<Poly> Frames(const PKFrameLineLayer* layer) {
    std::vector<Poly> out;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      Poly p;
      const PKRulerObject* o = layer->GetObjectAt(k);
      for (int i = 0; i < o->GetVertexCount(); ++i) p.push_back(o->GetVertex(i));
      out.push_back(p);
    }
    return out;
  }
  static double MinX(const Poly& p) {
    double v = p[0].x;
    for (const KxPointD& q : p) v = std::min(v, q.x);
    return v;
  }
  static double MaxX(const Poly& p) {
    double v = p[0].x;
    for (const KxPointD& q : p) v = std::max(v, q.x);
    return v;
  }
  int UndoCount() const { return doc->GetUndoManager()->GetUndoCount(); }

  PKRulerCutTool tool;
  PKRulerCutParam param;
  PKPageDocument* doc = nullptr;
  PKFrameLineLayer* frames = nullptr;
  KxAlertSink previousSink = nullptr;
};

// A vertical drag through the frame leaves two frames the horizontal interval
// apart, one undo step; undo gives the frame back as it was, redo the pieces.
TEST_F(RulerCutTest, ADragAcrossAFrameCutsItWithTheIntervalAsOneUndoStep) {
  pwtest::TestPageWindow& w = OpenFrames();
  const std::vector<Poly> before = Frames(frames);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(tool.CanStart(), 1);
  const int undo = UndoCount();
  Drag(w, {600, 20}, {600, 1580});
  std::vector<Poly> pieces = Frames(frames);
  ASSERT_EQ(pieces.size(), 2u);
  std::sort(pieces.begin(), pieces.end(), [](const Poly& a, const Poly& b) { return MinX(a) < MinX(b); });
  const double gap = KxLength(3.0, KxLength::kUnitMillimeter).GetAsPixel(9600.0);
  const double slack = kUnits * (2 / w.view.GetZoomScale() + 1);
  EXPECT_NEAR(MinX(pieces[1]) - MaxX(pieces[0]), gap, slack);
  EXPECT_NEAR((MinX(pieces[1]) + MaxX(pieces[0])) / 2, 600 * kUnits, slack);
  EXPECT_NEAR(MinX(pieces[0]), 100 * kUnits, 1e-6);
  EXPECT_NEAR(MaxX(pieces[1]), 1100 * kUnits, 1e-6);
  ASSERT_EQ(UndoCount(), undo + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Frames(frames), before);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(Frames(frames).size(), 2u);
}

// A drag that crosses no frame changes nothing and leaves no undo step; nor
// does a click.
TEST_F(RulerCutTest, ADragThatCrossesNoFrameLeavesNoStep) {
  pwtest::TestPageWindow& w = OpenFrames();
  const int undo = UndoCount();
  Drag(w, {30, 20}, {60, 1580});
  Drag(w, {600, 600}, {600, 600});
  EXPECT_EQ(Frames(frames).size(), 1u);
  EXPECT_EQ(UndoCount(), undo);
}

// The view's stroke flag holds the selection outline back while the cut line
// is dragged, and is cleared by the release, after a cut, a drag that cut
// nothing and a click alike.
TEST_F(RulerCutTest, TheStrokeFlagLastsFromThePressToTheRelease) {
  pwtest::TestPageWindow& w = OpenFrames();
  const KxPoint a = w.view.PageToWindowPoint(600, 20), b = w.view.PageToWindowPoint(600, 1580);
  w.view.OnLButtonDown(a.x, a.y, 0);
  EXPECT_EQ(w.view.toolStroke, 1);
  DragTo(w, b);
  EXPECT_EQ(w.view.toolStroke, 1);
  w.view.OnLButtonUp(b.x, b.y);
  EXPECT_EQ(w.view.toolStroke, 0);
  ASSERT_EQ(Frames(frames).size(), 2u);
  Drag(w, {30, 20}, {60, 1580});
  EXPECT_EQ(w.view.toolStroke, 0);
  Drag(w, {600, 600}, {600, 600});
  EXPECT_EQ(w.view.toolStroke, 0);
}

// With Shift, or the angle lock, the cut runs at a multiple of 45 degrees:
// a slightly slanted drag cuts exactly vertically.
TEST_F(RulerCutTest, ShiftOrTheAngleLockCutsAtMultiplesOfFortyFiveDegrees) {
  for (int viaShift : {1, 0}) {
    pwtest::TestPageWindow& w = OpenFrames();
    host.keysDown[VK_SHIFT] = viaShift;
    param.angleLock = viaShift ? 0 : 1;
    Drag(w, {600, 20}, {700, 1580});
    host.keysDown[VK_SHIFT] = 0;
    param.angleLock = 0;
    const std::vector<Poly> pieces = Frames(frames);
    ASSERT_EQ(pieces.size(), 2u) << viaShift;
    // Every vertex of the cut edges lies on one of two vertical lines.
    for (const Poly& p : pieces) {
      std::vector<double> inner;
      for (const KxPointD& q : p)
        if (q.x > 100 * kUnits + 1 && q.x < 1100 * kUnits - 1) inner.push_back(q.x);
      ASSERT_EQ(inner.size(), 2u) << viaShift;
      EXPECT_NEAR(inner[0], inner[1], 1e-6) << viaShift;
    }
  }
}

// A drawing layer with a frame-line ruler attached: the ruler's frames are cut.
TEST_F(RulerCutTest, TheAttachedFrameLineRulerOfADrawingLayerIsCut) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  doc = w.GetPageDocument();
  PKLayer* ink = doc->NewLayer(2, 600.0, "ink", kLayerFrameLine, 1, 1);
  ASSERT_NE(ink, nullptr);
  ASSERT_NE(ink->GetTypeCode(), kLayerFrameLine);
  w.view.LoadLayerArray(0);
  w.view.viewLayers.SetCurrentLayerByPointer(ink, 0, 0);
  tool.view = &w.view;
  auto* attached = dynamic_cast<PKFrameLineLayer*>(tool.GetTargetLayer());
  ASSERT_NE(attached, nullptr);
  AddFrame(attached);
  ASSERT_EQ(tool.CanStart(), 1);
  const int undo = UndoCount();
  Drag(w, {20, 800}, {1180, 800});
  EXPECT_EQ(Frames(attached).size(), 2u);
  EXPECT_EQ(UndoCount(), undo + 1);
}

// The tool starts only on a visible, unlocked frame-line layer or holder.
TEST_F(RulerCutTest, ALockedHiddenOrFramelessLayerCannotStart) {
  pwtest::TestPageWindow& w = OpenFrames();
  frames->SetLocked(1);
  EXPECT_EQ(tool.CanStart(), 0);
  frames->SetLocked(0);
  frames->SetVisible(0);
  EXPECT_EQ(tool.CanStart(), 0);
  frames->SetVisible(1);
  EXPECT_EQ(tool.CanStart(), 1);
  w.view.viewLayers.SetCurrentLayerByPointer(doc->GetLayers().GetLayer(1), 0, 0);  // a plain raster layer
  EXPECT_EQ(tool.CanStart(), 0);
  Drag(w, {600, 20}, {600, 1580});
  EXPECT_EQ(Frames(frames).size(), 1u);
}

TEST(RulerCutFactory, KindTwentyEightIsTheRulerCutTool) {
  std::unique_ptr<PKTool> made(CreateToolObject(28));
  ASSERT_NE(dynamic_cast<PKRulerCutTool*>(made.get()), nullptr);
  EXPECT_EQ(made->GetOptionFlags(), PKTool::kOptAutoScroll | PKTool::kOptRubberBand);
}

}  // namespace
}  // namespace tooltest
