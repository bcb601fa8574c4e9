#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "KxAlert.h"
#include "PKBrushAirbrushParam.h"
#include "PKBrushColorParam.h"
#include "PKBrushGeneralParam.h"
#include "PKDoItem.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKToolParam.h"
#include "PKToolParamFactory.h"
#include "PKToolParamParts.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "ToolTestSupport.h"
#include "../model/vector/VectorTestSupport.h"

namespace tooltest {
namespace {

// The rectangle of layer pixels a test stroke can touch.
const KxRect kArea(0, 0, 1200, 1600);

class DrawToolTest : public ToolViewTest {
protected:
  PKUndoManager* Undo(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager(); }
  KxVOffscreen* Image(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer()->GetImage(); }
  // The layer pixels the stamps of the tool cover (page and layer share the
  // grid at 600 dpi).
  std::set<std::pair<int, int>> Covered() const {
    std::set<std::pair<int, int>> out;
    for (const KxPoint& p : stamp.stamped)
      for (int y = p.y - 2; y < p.y + 3; ++y)
        for (int x = p.x - 2; x < p.x + 3; ++x) out.insert({x, y});
    return out;
  }
  KxRect Bounds() const {
    KxRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (const KxPoint& p : stamp.stamped) r.UnionRect(r, KxRect(p.x - 4, p.y - 4, p.x + 5, p.y + 5));
    return r;
  }
};

// A stroke through the page edit view draws the stamps into 1, 2 and 8-bit
// layers with the value each depth takes for opaque black, ends in one undo
// item, and undo and redo put back exactly the pixels before and after.
TEST_F(DrawToolTest, StrokeDrawsEachDepthAndUndoesExactly) {
  struct Case {
    int depth;
    uint32_t ink;
  };
  for (const Case c : {Case{1, KxVOffscreen::cbNotTransmit1Bit}, Case{2, KxVOffscreen::cbBlack2Bit}, Case{8, 255}}) {
    SCOPED_TRACE(c.depth);
    stamp.stamped.clear();
    toolHost.undoTime = 0;
    pwtest::TestPageWindow& w = OpenWithDepth(c.depth);
    ASSERT_EQ(Image(w)->GetBitCount(), c.depth);
    const std::vector<uint32_t> before = ReadPixels(Image(w), kArea);

    Stroke(w, {{100, 100}, {104, 102}, {112, 106}, {130, 120}});
    ASSERT_GE(stamp.stamped.size(), 2u);
    const KxRect bounds = Bounds();
    const std::set<std::pair<int, int>> covered = Covered();
    const std::vector<uint32_t> drawn = ReadPixels(Image(w), bounds);
    size_t i = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x, ++i)
        ASSERT_EQ(drawn[i], covered.count({x, y}) ? c.ink : 0u) << x << "," << y;

    ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
    EXPECT_FALSE(stamp.IsItemOpen());
    const std::vector<uint32_t> after = ReadPixels(Image(w), kArea);
    ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
    EXPECT_EQ(ReadPixels(Image(w), kArea), before);
    ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
    EXPECT_EQ(ReadPixels(Image(w), kArea), after);
    windows.clear();
  }
}

// Strokes within the undo delay of the previous release join its item; a
// stroke after the delay opens a new one; a delay of 0 closes every stroke.
TEST_F(DrawToolTest, UndoDelayGroupsQuickStrokes) {
  struct Case {
    double undoTime;
    uint64_t gap;
    int items;
  };
  for (const Case c : {Case{0.2, 100, 1}, Case{0.2, 300, 2}, Case{0.0, 100, 2}}) {
    SCOPED_TRACE(c.gap);
    FakeUndoClock::Reset();
    toolHost.undoTime = c.undoTime;
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    Stroke(w, {{100, 100}, {120, 100}});
    if (c.undoTime > 0) {
      EXPECT_TRUE(stamp.IsItemOpen());
      ASSERT_FALSE(FakeUndoClock::armed.empty());
      EXPECT_EQ(FakeUndoClock::armed.back(), 200);
    }
    Advance(w, c.gap);
    Stroke(w, {{100, 200}, {120, 200}});
    Advance(w, 1000);
    EXPECT_FALSE(stamp.IsItemOpen());
    EXPECT_EQ(Undo(w)->GetUndoCount(), c.items);
    windows.clear();
  }
}

// The input's own times decide, not the timer: on a busy machine the release
// and the next press are taken together before the timer can fire, and a
// press that came later than the delay still opens an item of its own.
TEST_F(DrawToolTest, APressLaterThanTheDelayOpensItsOwnItemBeforeTheTimerFires) {
  // The time of the last message taken becomes now.
  auto takeMessage = [] {
    MSG m;
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 7, 0, 0));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE));
  };
  struct Case {
    double undoTime;
    int gapMs;
    int items;
  };
  // The first case's delay leaves room for a slow first stroke (its release
  // is taken with the message before it).
  for (const Case c : {Case{2.0, 40, 1}, Case{0.2, 350, 2}}) {
    SCOPED_TRACE(c.gapMs);
    FakeUndoClock::Reset();
    toolHost.undoTime = c.undoTime;
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    takeMessage();
    Stroke(w, {{100, 100}, {120, 100}});
    ASSERT_TRUE(stamp.IsItemOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
    takeMessage();
    Stroke(w, {{100, 200}, {120, 200}});  // the fake timer has not fired
    Advance(w, 5000);  // closes the last item whatever the delay
    EXPECT_EQ(Undo(w)->GetUndoCount(), c.items);
    windows.clear();
  }
}

// Undo right after a stroke, before the delay ran out, closes the open item
// first and then takes the whole stroke back.
TEST_F(DrawToolTest, UndoBeforeTheDelayClosesAndUndoesTheStroke) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  const std::vector<uint32_t> before = ReadPixels(Image(w), kArea);
  Stroke(w, {{100, 100}, {140, 110}});
  ASSERT_TRUE(stamp.IsItemOpen());
  ASSERT_EQ(Undo(w)->GetUndoCount(), 0);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_FALSE(stamp.IsItemOpen());
  EXPECT_EQ(ReadPixels(Image(w), kArea), before);
  EXPECT_EQ(Undo(w)->GetRedoCount(), 1);
}

// An item deferred on one page is closed on that page when its timer fires
// after another page came to the top: the other page keeps no history.
TEST_F(DrawToolTest, DeferredItemClosesOnItsOwnPage) {
  pwtest::TestPageWindow& first = OpenWithDepth(8);
  Stroke(first, {{100, 100}, {140, 110}});
  ASSERT_TRUE(stamp.IsItemOpen());
  const std::vector<uint32_t> drawn = ReadPixels(Image(first), KxRect(0, 0, 200, 200));
  pwtest::TestPageWindow& second = OpenWithDepth(8);
  ASSERT_NE(second.view.GetDocument(), first.view.GetDocument());
  stamp.view = nullptr;  // the page windows hand the tools the top view as it changes
  Advance(first, 1000);
  EXPECT_FALSE(stamp.IsItemOpen());
  EXPECT_EQ(Undo(first)->GetUndoCount(), 1);
  EXPECT_EQ(Undo(second)->GetUndoCount(), 0);
  ASSERT_EQ(first.view.GetDocument()->Undo(), 1);
  EXPECT_NE(ReadPixels(Image(first), KxRect(0, 0, 200, 200)), drawn);
  ASSERT_EQ(first.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(ReadPixels(Image(first), KxRect(0, 0, 200, 200)), drawn);
}

// A tool deleted while its item waits for the undo delay closes the item
// first: the stroke is one undo step, and the page's undo manager no longer
// reaches the deleted tool when it next closes pending drawing.
TEST_F(DrawToolTest, DeletedToolLeavesItsItemAndTheUndoManager) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  const std::vector<uint32_t> before = ReadPixels(Image(w), kArea);
  auto owned = std::make_unique<StampTool>();
  host.tool = owned.get();
  toolHost.selected = owned.get();
  Stroke(w, {{100, 100}, {140, 110}});
  ASSERT_TRUE(owned->IsItemOpen());
  const std::vector<uint32_t> drawn = ReadPixels(Image(w), kArea);
  host.tool = &stamp;
  toolHost.selected = &stamp;
  owned.reset();
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(Image(w), kArea), before);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(ReadPixels(Image(w), kArea), drawn);
  // A stroke that drew nothing new leaves no item, and its tool is still
  // forgotten by the manager when it goes.
  auto idle = std::make_unique<StampTool>();
  host.tool = idle.get();
  toolHost.selected = idle.get();
  toolHost.undoTime = 0;
  Stroke(w, {{100, 100}, {140, 110}});
  host.tool = &stamp;
  toolHost.selected = &stamp;
  idle.reset();
  EXPECT_EQ(Undo(w)->FinishPendingDraw(1), 0);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
}

// The hit test of vector lines: the nearest point of a stroke within the
// radius, or with preferEnds a stroke's end when one is near, answered in
// the form the search point was given.
TEST_F(DrawToolTest, FindVectorLineNearFindsPointsAndEnds) {
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  PKPageDocument* doc = new PKPageDocument;
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  paper->SetName("DummyLayer");
  doc->GetLayers().InsertLayer(paper, 1, 0);
  PKLayer* raster = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);  // below the strokes
  doc->GetLayers().InsertLayer(raster, 1, -1);
  PKLayer* layer = doc->AddLayer(0, 0, 2, 600.0, nullptr, kLayerVector, -1);
  doc->GetLayers().InsertLayer(layer, 1, -1);
  doc->GetLayers().SetCurrentLayerByPointer(layer, 0, 0);
  pwtest::TestPageWindow& w = Open(doc);
  ASSERT_EQ(w.view.GetCurrentLayer(), layer);
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  ASSERT_NE(vector, nullptr);
  // Page pixels (150, 150) to (450, 150): 8 vector units a pixel at 600 dpi.
  vectortest::AddPolyline(vector->DataBase(), {{1200, 1200}, {3600, 1200}});
  stamp.view = &w.view;
  const int radius = static_cast<int>(std::ceil(10 * w.view.GetZoomScale()));  // 10 page pixels
  struct Case {
    KxPoint page;
    int preferEnds, found;
    KxPoint hit;
  } cases[] = {{{300, 155}, 0, 1, {300, 150}}, {{300, 155}, 1, 1, {300, 150}}, {{155, 153}, 1, 1, {150, 150}},
               {{155, 153}, 0, 1, {155, 150}}, {{300, 180}, 0, 0, {300, 180}}, {{470, 150}, 1, 0, {470, 150}}};
  for (const Case& c : cases) {
    KxPoint view(0, 0), page = c.page;
    ASSERT_EQ(stamp.FindVectorLineNear(radius, c.preferEnds, view, &page, nullptr), c.found)
        << c.page.x << "," << c.page.y << " " << c.preferEnds;
    EXPECT_NEAR(page.x, c.hit.x, 1) << c.page.x << "," << c.page.y;
    EXPECT_NEAR(page.y, c.hit.y, 1) << c.page.x << "," << c.page.y;
  }
  KxPoint units(1208, 1260), unused(0, 0);
  ASSERT_EQ(stamp.FindVectorLineNear(radius, 0, unused, nullptr, &units), 1);
  EXPECT_EQ(units, KxPoint(1208, 1200));
  // The view point form goes through the page and back.
  KxPoint view = w.view.PageToWindowPoint(300, 155);
  ASSERT_EQ(stamp.FindVectorLineNear(radius, 0, view, nullptr, nullptr), 1);
  EXPECT_EQ(view, w.view.PageToWindowPoint(300, 150));
}

// A stroke that changes no pixel (the same stroke again) leaves no item.
TEST_F(DrawToolTest, StrokeThatChangesNothingLeavesNoItem) {
  toolHost.undoTime = 0;
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  Stroke(w, {{100, 100}, {140, 110}});
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  Stroke(w, {{100, 100}, {140, 110}});
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_EQ(stamp.GetPendingContext(), nullptr);
}

// Only active, visible, unlocked layers of a drawable type admit a stroke.
TEST_F(DrawToolTest, CanStartFollowsLayerStateAndType) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  stamp.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  struct Case {
    uint32_t type;
    int answer;
  };
  for (const Case c : {Case{kLayerRaster, 1}, Case{5, 1}, Case{kLayerTone, 1}, Case{kLayerVector, 1},
                       Case{kLayerColor, 1}, Case{kLayerMask, 1}, Case{kLayerReverse, 1}, Case{kLayerSelectArea, 1},
                       Case{kLayerText, 0}, Case{kLayerRuler, 0}, Case{kLayerFolder, 0}, Case{kLayerGuide, 0}}) {
    layer->SetTypeCode(c.type);
    EXPECT_EQ(stamp.CanStart(), c.answer) << std::hex << c.type;
  }
  layer->SetTypeCode(kLayerRaster);
  layer->SetVisible(0);
  EXPECT_EQ(stamp.CanStart(), 0);
  layer->SetVisible(1);
  layer->SetLocked(1);
  EXPECT_EQ(stamp.CanStart(), 0);
  layer->SetLocked(0);
  EXPECT_EQ(stamp.CanStart(), 1);
}

// A press the current layer refuses says why, once per press, and draws
// nothing: a group or folder, a hidden layer, a locked one, a kind that takes
// no drawing. A layer that takes the drawing says nothing.
int g_refusals = 0;
int CountRefusal(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_refusals;
  return IDOK;
}

TEST_F(DrawToolTest, APressTheLayerRefusesSaysWhyAndDrawsNothing) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  stamp.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  const KxAlertSink previous = KxAlert::SetAlertSink(&CountRefusal);
  struct Case {
    const char* what;
    uint32_t type;
    int visible, locked;
    uint32_t alert;
  } cases[] = {
      {"group", kLayerGroup, 1, 0, PKDrawTool::kAlertGroupLayer},
      {"panel group", kLayerPanel, 1, 0, PKDrawTool::kAlertGroupLayer},
      {"folder", kLayerFolder, 1, 0, PKDrawTool::kAlertGroupLayer},
      {"hidden group", kLayerGroup, 0, 0, PKDrawTool::kAlertGroupLayer},
      {"hidden", kLayerRaster, 0, 0, PKDrawTool::kAlertHiddenLayer},
      {"locked", kLayerRaster, 1, 1, PKDrawTool::kAlertLockedLayer},
      {"text", kLayerText, 1, 0, PKDrawTool::kAlertNoDrawingLayer},
      {"ruler", kLayerRuler, 1, 0, PKDrawTool::kAlertNoDrawingLayer},
      {"raster", kLayerRaster, 1, 0, 0},
      {"vector", kLayerVector, 1, 0, 0},
  };
  for (const Case& c : cases) {
    layer->SetTypeCode(c.type);
    layer->SetVisible(c.visible);
    layer->SetLocked(c.locked);
    EXPECT_EQ(PKDrawTool::RefusalAlert(layer), c.alert) << c.what;
    if (!c.alert) {
      EXPECT_EQ(stamp.CanStart(), 1) << c.what;  // the press is the tool's: nothing to explain
      continue;
    }
    g_refusals = 0;
    stamp.stamped.clear();
    const KxPoint at = w.view.PageToWindowPoint(300, 300);
    w.view.OnLButtonDown(at.x, at.y, 0);
    w.view.OnLButtonUp(at.x, at.y);
    EXPECT_EQ(g_refusals, 1) << c.what;
    EXPECT_TRUE(stamp.stamped.empty()) << c.what;
  }
  // A layer that takes the drawing: the press draws and nothing is said.
  layer->SetTypeCode(kLayerRaster);
  layer->SetVisible(1);
  layer->SetLocked(0);
  g_refusals = 0;
  Stroke(w, {{300, 300}, {320, 300}});
  EXPECT_EQ(g_refusals, 0);
  EXPECT_FALSE(stamp.stamped.empty());
  stamp.FinishPendingDraw(1);
  KxAlert::SetAlertSink(previous);
  EXPECT_EQ(PKDrawTool::RefusalAlert(nullptr), 0u);
}

// The option commands step the record's parts within their ranges; a
// command whose part or flag bit the record lacks is passed on (1).
TEST_F(DrawToolTest, OptionCommandsStepTheRecord) {
  std::unique_ptr<PKToolParam> record(CreateToolParam(15));
  ASSERT_NE(record, nullptr);
  record->SetToolKind(15);
  stamp.SetParam(record.get());
  PKBrushGeneralParam* general = GetRecordGeneralParam(record.get());
  PKBrushAirbrushParam* airbrush = GetRecordAirbrushParam(record.get());
  PKBrushColorParam* color = GetRecordColorParam(record.get());
  ASSERT_TRUE(general && airbrush && color);
  general->brushSize.Set(2.0, KxLength::kUnitMillimeter, 0);
  EXPECT_EQ(stamp.OnToolCommand(51124), 0);
  EXPECT_NEAR(general->brushSize.GetAs(KxLength::kUnitMillimeter), 1.9, 1e-9);
  general->brushSize.Set(2.0, KxLength::kUnitMillimeter, 0);
  EXPECT_EQ(stamp.OnToolCommand(51117), 0);
  EXPECT_NEAR(general->brushSize.GetAs(KxLength::kUnitMillimeter), 2.5, 1e-9);
  airbrush->density = 16;
  EXPECT_EQ(stamp.OnToolCommand(51115), 0);
  EXPECT_EQ(airbrush->density, 16);
  color->opacity = 1;
  EXPECT_EQ(stamp.OnToolCommand(51119), 0);
  EXPECT_EQ(color->opacity, 1);
  general->flags |= PKBrushGeneralParam::kTapers;
  const int before = general->taperInOn;
  EXPECT_EQ(stamp.OnToolCommand(51106), 0);
  EXPECT_NE(general->taperInOn, before);
  general->flags &= ~PKBrushGeneralParam::kTapers;
  EXPECT_EQ(stamp.OnToolCommand(51106), 1);
  EXPECT_EQ(stamp.OnToolCommand(51110), 1);
  stamp.SetParam(nullptr);
}

// The size steps of the option commands, with their ranges.
TEST(DrawToolSteps, BrushAndSpraySizes) {
  struct Case {
    double (*step)(double, int);
    double from;
    int up;
    double to;
  };
  const Case cases[] = {
      {PKDrawTool::StepBrushSize, 2.0, 0, 1.9},   {PKDrawTool::StepBrushSize, 2.0, 1, 2.5},
      {PKDrawTool::StepBrushSize, 0.1, 0, 0.1},   {PKDrawTool::StepBrushSize, 9.5, 1, 10.0},
      {PKDrawTool::StepBrushSize, 1.5, 1, 1.6},   {PKDrawTool::StepBrushSize, 5.0, 0, 4.5},
      {PKDrawTool::StepBrushSize, 5.0, 1, 6.0},   {PKDrawTool::StepBrushSize, 1.9999999999999, 1, 2.5},
      {PKDrawTool::StepSpraySize, 20.0, 0, 19.0}, {PKDrawTool::StepSpraySize, 20.0, 1, 25.0},
      {PKDrawTool::StepSpraySize, 1.0, 0, 1.0},   {PKDrawTool::StepSpraySize, 95.0, 1, 100.0},
      {PKDrawTool::StepSpraySize, 50.0, 0, 45.0}, {PKDrawTool::StepSpraySize, 50.0, 1, 60.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.step(c.from, c.up), c.to, 1e-9) << c.from << " up " << c.up;
}

// A ruler change ends in one ruler undo item that takes the objects back and
// forward; a change begun while another is open closes the open one with its
// own layer's objects; a change that made a ruler layer ends in an item that
// removes the layer again.
TEST_F(DrawToolTest, RulerChangesEndInOneUndoItemEach) {
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  PKPageDocument* doc = w.view.GetDocument();
  auto addRuler = [&](int objects) {
    auto* layer = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    EXPECT_NE(layer, nullptr);
    // Into the array the page's view works on, as the program adds layers.
    doc->GetActiveLayerArray()->InsertLayer(layer, 1, -1);
    for (int i = 0; i < objects; ++i) layer->AddRulerObject(static_cast<uint32_t>(i));
    return layer;
  };
  PKRulerLayer* ruler = addRuler(0);
  PKRulerLayer* other = addRuler(3);
  stamp.view = &w.view;
  PKUndoManager* undo = Undo(w);
  const int start = undo->GetUndoCount();

  stamp.BeginRulerChange(ruler);
  EXPECT_TRUE(stamp.IsItemOpen());
  ruler->AddRulerObject(2);
  stamp.EndRulerChange(ruler, 0);
  EXPECT_FALSE(stamp.IsItemOpen());
  ASSERT_EQ(undo->GetUndoCount(), start + 1);
  EXPECT_EQ(undo->GetUndoItem(0)->GetKindCode(), PKDoItem::kKindRuler);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(ruler->CountRulerObjects(), 0);
  ASSERT_EQ(doc->Redo(), 1);
  ASSERT_EQ(ruler->CountRulerObjects(), 1);
  EXPECT_EQ(ruler->GetRulerObject(0)->GetKind(), kRulerConcentrate);

  stamp.BeginRulerChange(ruler);
  ruler->AddRulerObject(5);
  stamp.BeginRulerChange(other);
  other->AddRulerObject(kRulerParallelV3);
  stamp.EndRulerChange(other, 0);
  ASSERT_EQ(undo->GetUndoCount(), start + 3);
  ASSERT_EQ(doc->Undo(), 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(ruler->CountRulerObjects(), 1);
  EXPECT_EQ(other->CountRulerObjects(), 3);
  ASSERT_EQ(doc->Redo(), 1);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(ruler->CountRulerObjects(), 2);
  EXPECT_EQ(other->CountRulerObjects(), 4);

  stamp.BeginRulerChange(ruler);
  PKRulerLayer* made = addRuler(1);
  const int madeId = made->GetId();
  stamp.EndRulerChange(made, 1);
  ASSERT_EQ(undo->GetUndoCount(), start + 4);
  EXPECT_EQ(undo->GetUndoItem(0)->GetKindCode(), PKDoItem::kKindRestoreLayer);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(doc->GetLayers().FindById(madeId), nullptr);

  // A tool that draws nothing wraps its ruler change the same way.
  PKTool plain;
  plain.view = &w.view;
  const int before = ruler->CountRulerObjects();
  plain.BeginRulerChange(ruler);
  EXPECT_TRUE(plain.IsItemOpen());
  ruler->AddRulerObject(1);
  plain.EndRulerChange(ruler, 0);
  EXPECT_FALSE(plain.IsItemOpen());
  EXPECT_EQ(undo->GetUndoItem(0)->GetKindCode(), PKDoItem::kKindRuler);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(ruler->CountRulerObjects(), before);
}

}  // namespace
}  // namespace tooltest
