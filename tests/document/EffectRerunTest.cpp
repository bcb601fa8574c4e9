// Running a layer's filter plug-in again from the page: a run that changed
// the layer is one undo step, anything else leaves the history as it was.
#include <gtest/gtest.h>

#include "KxException.h"
#include "PKBitmapLayer.h"
#include "PKLPIModule.h"
#include "PKLayerArray.h"
#include "PKUndoManager.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// A plug-in that inks a square of the layer and answers as told.
class InkingModule : public PKLPIModule {
public:
  enum Outcome { kRan, kRefused, kThrows };
  explicit InkingModule(Outcome outcome) : m_outcome(outcome) {}
  int32_t GetKindWord() const override { return 0x54455354; }
  uint32_t GetFlags() const override { return 0; }
  int ReadSettings(KxArchive&, KxHandle&) override { return 1; }
  int RunOnLayer(PKBitmapLayer* layer, int) override {
    ++runs;
    layer->GetImage()->RectFill(KxRect(100, 100, 164, 164), 0, 0xFF000000u);
    layer->UpdateExtent();
    if (m_outcome == kThrows) throw KxException(0x2001000B, 0xFFFFFFFFu);
    return m_outcome == kRan ? 1 : 0;
  }
  int runs = 0;

private:
  Outcome m_outcome;
};

class EffectRerunTest : public PageTest {};

TEST_F(EffectRerunTest, AChangingRunIsOneUndoStepAndOtherRunsRecordNothing) {
  const struct {
    InkingModule::Outcome outcome;
    bool recorded;
  } cases[] = {{InkingModule::kRan, true}, {InkingModule::kRefused, false}, {InkingModule::kThrows, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    PageTest::TearDown();
    PageTest::SetUp();
    auto* layer = dynamic_cast<PKBitmapLayer*>(AddRaster(kLayerRasterV3, 2));
    ASSERT_NE(layer, nullptr);
    const int id = layer->GetId();
    InkingModule module(c.outcome);
    layer->SetEffectPlugIn(&module);
    const int undos = doc->GetUndoManager()->GetUndoCount();

    EXPECT_NO_THROW(doc->RerunEffectPlugIn(layer));
    EXPECT_EQ(module.runs, 1);
    ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), undos + (c.recorded ? 1 : 0));
    if (!c.recorded) {
      layer->SetEffectPlugIn(nullptr);
      continue;
    }
    ASSERT_EQ(doc->Undo(), 1);
    PKLayer* restored = doc->GetLayers().FindById(id);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->GetContentRect().IsRectEmpty());
    ASSERT_EQ(doc->Redo(), 1);
    PKLayer* redone = doc->GetLayers().FindById(id);
    ASSERT_NE(redone, nullptr);
    EXPECT_FALSE(redone->GetContentRect().IsRectEmpty());
    // The module is not owned by the layer; the restored copies may name it.
    for (int i = 0; i < doc->GetLayers().GetCount(); ++i)
      if (auto* raster = dynamic_cast<PKBitmapLayer*>(doc->GetLayers().GetLayer(i))) raster->SetEffectPlugIn(nullptr);
  }
}

}  // namespace
