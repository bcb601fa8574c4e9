// The type change of a ruler layer: its rulers drawn as lines into a new
// drawing layer (the ruler layer going or staying) or into the drawing or
// vector layer that holds it, each one undo step; a layer without rulers, a
// cancel and a locked ruler layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "PKDoItem.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

class RulerDialogs : public PKCommandDialogHost {
public:
  int RunRulerChangeDialog(int32_t, int holderDrawable, int keepForced, PKRulerChangeDialogValues& values) override {
    asked.push_back({holderDrawable, keepForced});
    if (answer != IDOK) return answer;
    values = result;
    return IDOK;
  }
  std::vector<std::pair<int, int>> asked;
  PKRulerChangeDialogValues result;
  int answer = IDOK;
};

int Pixel(PKLayer* layer, int x, int y) {
  KxVOffscreen* image = layer->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get2BitColor();
}

int StrokeCount(PKLayer* layer) {
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  if (!vector) return -1;
  const PKVectorPacket& store = vector->DataBase().Store();
  int count = 0;
  for (int s = store.GetFirstStroke(); s != 0; s = store.NextStroke(s)) ++count;
  return count;
}

class RulerTypeChangeTest : public CommandRunTest<RulerDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    dialogs.result.target = kUiKindRasterV3;
    dialogs.result.resolution = 600;
    dialogs.result.name = "lines";
    dialogs.result.lineWidth = KxLength(0.5, KxLength::kUnitMillimeter, 9600.0);  // 12 pixels at 600 dpi
    dialogs.result.keepSource = 0;
  }
  // A horizontal ruler 1/2 inch down, from 1/4 to 1 inch across (ruler units).
  static void AddLine(PKRulerLayer* layer) {
    const KxPointD points[] = {{2400, 4800}, {9600, 4800}};
    layer->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight);
  }
  PKRulerLayer* AddRulerLayer() {
    auto* layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page.doc->GetPageInfo()));
    layer->Initialize("rulers");
    page.doc->InsertLayer(layer, -1, 0);
    return layer;
  }
  void MakeCurrent(PKLayer* layer) {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    list->SetCurrentLayerByPointer(layer, 1, 0);
    for (int i = 0; i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(list->GetLayer(i) == layer);
    page.view.SyncLayerArray();
  }
  // A drawing layer of the type holding an attached ruler layer with one ruler.
  PKRulerLayer* HeldRulers(uint32_t type, PKLayer*& holder) {
    holder = page.doc->AddLayer(0, 0, 2, 600.0, "drawing", type, type == kLayerVector ? -1 : 1);
    page.doc->InsertLayer(holder, -1, 1);
    auto* rulers = static_cast<PKRulerLayer*>(holder->CreateAttachedRuler(kLayerRuler));
    page.doc->GetActiveLayerArray()->InsertLayer(rulers, 1, page.doc->GetActiveLayerArray()->IndexOf(holder));
    AddLine(rulers);
    MakeCurrent(rulers);
    return rulers;
  }
  std::string LastStepName() {
    return pkAnsiToUtf8(page.doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr());
  }
  PKLayer* Find(const char* name) {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i)
      if (list->GetLayer(i)->GetName() == name) return list->GetLayer(i);
    return nullptr;
  }
};

}  // namespace

TEST_F(RulerTypeChangeTest, RulersBecomeLinesOfANewDrawingLayerAsOneStep) {
  for (int keep : {0, 1}) {
    PKRulerLayer* rulers = AddRulerLayer();
    AddLine(rulers);
    MakeCurrent(rulers);
    dialogs.result.keepSource = keep;
    const int steps = Steps();
    ASSERT_EQ(Run(kNumLayerTypeChange), 1) << keep;
    PKLayer* lines = Find("lines");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetTypeCode(), kLayerRasterV3);
    EXPECT_EQ(page.doc->GetActiveLayerArray()->GetCurrentLayer(), lines);
    // The line 11.8 pixels wide about y 300 (rows 295 to 305), from x 150 to 600.
    for (int y : {295, 300, 305}) EXPECT_EQ(Pixel(lines, 400, y), 3) << y;
    for (int y : {294, 306}) EXPECT_EQ(Pixel(lines, 400, y), 0) << y;
    EXPECT_EQ(Pixel(lines, 100, 300), 0);
    EXPECT_EQ(Find("rulers") != nullptr, keep == 1);
    EXPECT_EQ(Steps(), steps + 1);

    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Find("lines"), nullptr);
    PKRulerLayer* back = dynamic_cast<PKRulerLayer*>(Find("rulers"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetObjectCount(), 1);
    page.doc->RemoveLayer(back, 1);
  }
}

TEST_F(RulerTypeChangeTest, TheHolderTakesTheLinesAsItsOwnStep) {
  PKLayer* holder = nullptr;
  PKRulerLayer* rulers = HeldRulers(kLayerRasterV3, holder);
  dialogs.result.target = 257;
  const int steps = Steps();
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);  // nothing recorded: the holder keeps the step
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].first, 1);
  EXPECT_EQ(Pixel(holder, 400, 300), 3);
  EXPECT_EQ(rulers->GetObjectCount(), 1);
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "尺子栅格化");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Pixel(holder, 400, 300), 0);
}

TEST_F(RulerTypeChangeTest, AVectorHolderTakesTheRulersAsStrokesThatUndoTakesBack) {
  // Vector layers keep their strokes in the vector engine, as in the program.
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  PKLayer* holder = nullptr;
  HeldRulers(kLayerVector, holder);
  dialogs.result.target = 257;
  const int steps = Steps();
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].first, 1);  // the holder is offered
  EXPECT_EQ(StrokeCount(holder), 1);
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "尺子栅格化");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(StrokeCount(holder), 0);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(StrokeCount(holder), 1);
}

// The new vector layer takes the rulers as strokes. An attached ruler layer
// that goes leaves its holder showing no rulers as layers; undo brings back
// the rulers, the holder's setting and removes the strokes' layer.
TEST_F(RulerTypeChangeTest, RulersBecomeStrokesOfANewVectorLayer) {
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  PKLayer* holder = nullptr;
  const int rulersId = HeldRulers(kLayerRasterV3, holder)->GetId();
  holder->SetRulerAsLayer(1);
  dialogs.result.target = kUiKindVector;
  dialogs.result.resolution = 300;  // the page's resolution is taken for a vector layer
  const int steps = Steps();
  ASSERT_EQ(Run(kNumLayerTypeChange), 1);
  PKLayer* lines = Find("lines");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetTypeCode(), kLayerVector);
  EXPECT_EQ(lines->GetResolution(), 600.0);
  EXPECT_EQ(StrokeCount(lines), 1);
  EXPECT_EQ(page.doc->GetActiveLayerArray()->GetCurrentLayer(), lines);
  EXPECT_EQ(page.doc->GetLayers().FindById(rulersId), nullptr);
  EXPECT_EQ(holder->GetRulerAsLayer(), 0);
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "转换图层");

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Find("lines"), nullptr);
  auto* back = dynamic_cast<PKRulerLayer*>(page.doc->GetLayers().FindById(rulersId));
  EXPECT_EQ(holder->GetRulerAsLayer(), 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetObjectCount(), 1);
}

TEST_F(RulerTypeChangeTest, NothingHappensWithoutRulersOrOnCancelAndALockedLayerStays) {
  PKRulerLayer* rulers = AddRulerLayer();
  MakeCurrent(rulers);
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  EXPECT_TRUE(dialogs.asked.empty());  // no rulers: not even asked

  AddLine(rulers);
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  EXPECT_EQ(Find("lines"), nullptr);

  dialogs.answer = IDOK;
  rulers->SetLocked(1);
  ASSERT_EQ(Run(kNumLayerTypeChange), 1);
  EXPECT_EQ(dialogs.asked.back().second, 1);  // the keep box forced
  EXPECT_NE(Find("rulers"), nullptr);
  EXPECT_NE(Find("lines"), nullptr);
}
