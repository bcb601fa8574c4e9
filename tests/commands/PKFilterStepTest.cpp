// Filters below the commands recording their undo steps through the wired
// recorder: the invert filter as one pixel step (undo and redo to the exact
// pixels, the views redrawn), and an effect line drawn between BeginUndo and
// CommitUndo as one step that keeps the layer whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerDump.h"
#include "PKBitmapLayer.h"
#include "PKCommandDialogHost.h"
#include "PKDoItem.h"
#include "PKFilter.h"
#include "PKFilterStep.h"
#include "PKInvertLayer.h"
#include "PKLayerArray.h"
#include "PKPageServices.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

std::string Utf8(const KxString& s) { return pkAnsiToUtf8(s.GetStr()); }

// Counts the page redraws.
struct RedrawCount : PKPageServices {
  void UpdatePageViews(PKPageDocument*, PageViewUpdate) override { ++redraws; }
  int redraws = 0;
};

// Draws a 3 x 3 mark into its target on each final render.
class MarkFilter : public PKFilter {
public:
  uint32_t GetKind() const override { return kConcentrateLine; }
  int ApplyOffset(double) override { return 1; }
  void Serialize(KxArchive&) override {}
  void GetName(KxString& out) const override { out = "mark"; }
  void Render(int preview, int flag) override {
    PKFilter::Render(preview, flag);
    GetTargetLayer()->GetImage()->RectFill(KxRect(0, 0, 3, 3), 0, 0xFF000000u);
  }
};

class FilterStepTest : public CommandRunTest<PKCommandDialogHost> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    grey = page.doc->AddLayer(0, 0, 8, 600.0, "grey", kLayerRaster, 1);
    page.doc->InsertLayer(grey, -1, 1);
    page.view.SyncLayerArray();
    KxVOffscreenAutoLock lock(grey->GetImage(), 1);
    for (int x = 0; x < 256; ++x) {
      grey->GetImage()->MoveCursor(x, 0);
      grey->GetImage()->Set8BitColor(uint8_t(x));
    }
    page.doc->BackupLayer(grey);
  }
  std::vector<int> Row(int y) {
    std::vector<int> out;
    for (int x = 0; x < 256; ++x) out.push_back(PixelValue(grey, x, y));
    return out;
  }
  std::string LastStepName() {
    PKDoItem* item = page.doc->GetUndoManager()->GetUndoItem(0);
    return item ? Utf8(item->GetName()) : "";
  }
  PKServicesScope steps{pkServicesChanged([](PKServices& s) { pkWireFilterSteps(s); })};
  PKLayer* grey = nullptr;
};

TEST_F(FilterStepTest, InvertIsOnePixelStepAndTheViewsAreRedrawn) {
  RedrawCount views;
  PKServicesScope redraw(pkServicesChanged([&](PKServices& s) { s.pageServices = &views; }));
  const std::vector<int> before = Row(0);
  ASSERT_EQ(InvertLayer(page.doc.get()), 1);
  EXPECT_EQ(views.redraws, 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "滤镜[阶调翻转]");
  for (auto [x, v] : {std::pair{0, 0}, {1, 254}, {128, 127}, {255, 0}}) EXPECT_EQ(PixelValue(grey, x, 0), v) << x;
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Row(0), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(PixelValue(grey, 1, 0), 254);

  // Inverting again gives the first pixels back, as a second step, but for
  // full ink: it became transparent, and transparent stays.
  ASSERT_EQ(InvertLayer(page.doc.get()), 1);
  std::vector<int> twice = before;
  twice[255] = 0;
  EXPECT_EQ(Row(0), twice);
  EXPECT_EQ(Steps(), 2);

  // Without a recorder the layer still inverts, with no step.
  PKServicesScope none(pkServicesChanged([](PKServices& s) { s.makeFilterStep = nullptr; }));
  ASSERT_EQ(InvertLayer(page.doc.get()), 1);
  EXPECT_EQ(PixelValue(grey, 1, 0), 254);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(FilterStepTest, AnEffectLineDrawnForGoodIsOneStepThatKeepsTheLayerWhole) {
  const std::vector<int> before = Row(0);
  const int count = page.doc->GetLayers().GetCount();
  const int32_t id = grey->GetId();
  MarkFilter lines;
  lines.Begin(static_cast<PKBitmapLayer*>(grey), nullptr, nullptr, KxRect(0, 0, 256, 4), 600);
  lines.BeginUndo(page.doc.get());
  lines.Render(0, 0);
  lines.CommitUndo();
  lines.End();
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "滤镜[mark]");
  EXPECT_EQ(PixelValue(grey, 1, 0), 255);

  ASSERT_EQ(page.doc->Undo(), 1);
  // The layer is put back from its file: find it again by its id.
  ASSERT_EQ(page.doc->GetLayers().GetCount(), count);
  grey = page.doc->GetLayers().FindById(id);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(Row(0), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  grey = page.doc->GetLayers().FindById(id);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(PixelValue(grey, 1, 0), 255);
  EXPECT_EQ(PixelValue(grey, 100, 0), 100);
}

}  // namespace
