// The distortion filter commands on a page: OK in the dialog applies the filter as one
// undo step that undo takes back, Cancel leaves the layer exactly as it was, a layer that
// cannot be filtered is refused, and the settings record keeps and describes the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxString.h"
#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKEditContext.h"
#include "PKFPFiltering.h"
#include "PKFPDistortionFilterCommands.h"
#include "PKUndoManager.h"
#include "PkModalDriver.h"

namespace cmdtest {
namespace {

struct FilterCommandTest : ::testing::Test {
  CommandPage page;
  PKLayer* layer = nullptr;

  void SetUp() override {
    layer = CreateLayer(kLayerRasterV3, 1, page.doc->GetPageInfo());
    static_cast<PKBitmapLayer*>(layer)->CreateImage(1200, 1600, 8, 600.0, "grey");
    page.doc->GetLayers().InsertLayer(layer, 1, 0);
    page.doc->GetLayers().SetCurrentIndex(1);
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < 1600; y += 3)
      for (int x = 0; x < 1200; x += 2) {
        image->MoveCursor(x, y);
        image->Set8BitColor(uint8_t((x ^ y) & 255));
      }
  }
  std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> out;
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < 1600; y += 7)
      for (int x = 0; x < 1200; x += 5) {
        image->MoveCursor(x, y);
        out.push_back(image->Get8BitColor());
      }
    return out;
  }
  PKCommandContext Context() {
    PKCommandContext c;
    c.document = page.doc.get();
    c.currentLayer = layer;
    c.undoManager = page.doc->GetUndoManager();
    return c;
  }
  int Undos() { return page.doc->GetUndoManager()->GetUndoCount(); }
};

TEST_F(FilterCommandTest, OkAppliesOneUndoStepAndCancelLeavesTheLayer) {
  const std::vector<uint8_t> before = Pixels();
  PKFPSpiralFilterCommand command;
  PKCommandContext context = Context();
  {
    PkModalDriver driver;
    int ticks = 0;
    driver.Then([&ticks](HWND) { return ++ticks > 5; }).Press(IDCANCEL);
    EXPECT_EQ(command.Execute(&context), 0);
  }
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(Undos(), 0);

  {
    PkModalDriver driver;
    int ticks = 0;
    driver.Then([&ticks](HWND) { return ++ticks > 5; }).Press(IDOK);
    ASSERT_EQ(command.Execute(&context), 1);
  }
  const std::vector<uint8_t> after = Pixels();
  EXPECT_NE(after, before);
  ASSERT_EQ(Undos(), 1);
  // The record keeps the parameters the run used.
  auto* record = dynamic_cast<PKFPSpiralFilterSettingsData*>(command.GetSettings());
  ASSERT_NE(record, nullptr);
  PKFPParamReader r(record->GetParams());
  EXPECT_EQ(r.GetFilterId(), 10115u);
  ASSERT_TRUE(r.Find(1, kPKFPFixed));
  EXPECT_EQ(r.GetInt(), 180 * 65536);

  PKEditContext edit;
  edit.document = page.doc.get();
  page.doc->GetUndoManager()->Undo(&edit);
  EXPECT_EQ(Pixels(), before);
  page.doc->GetUndoManager()->Redo(&edit);
  EXPECT_EQ(Pixels(), after);

  // The recorded parameters replay without the dialog to the same pixels.
  page.doc->GetUndoManager()->Undo(&edit);
  PKFPParam block;
  block.CopyFrom(record->GetParams());
  PKFPFilterRecord current(page.doc.get(), layer);
  ASSERT_EQ(command.Run(block, PKFPFilterCommand::kModeRun), 1);
  EXPECT_EQ(Pixels(), after);
}

TEST_F(FilterCommandTest, OnlyDrawableRasterLayersAreFiltered) {
  PKFPWaveformFilterCommand command;
  PKCommandContext context = Context();
  context.currentLayer = nullptr;
  EXPECT_EQ(command.Execute(&context), 0);
  PKLayer* vector = CreateLayer(kLayerVector, 1, page.doc->GetPageInfo());
  context.currentLayer = vector;
  EXPECT_EQ(command.IsEnabled(&context), 0);
  delete vector;
}

TEST(FilterSettingsRecord, SerializesTheBlockAndDescribesIt) {
  PKFPWaveformFilterSettingsData record;
  PKFPParam block;
  {
    PKFPSetParam w(&block, 10119);
    w.AddPair(1, 1, 2);
    w.AddPair(2, 2, 1);
    w.AddInt(3, 4);
    w.AddFixed(4, 10 * 65536);
    w.AddFixed(5, 40 * 65536);
  }
  record.StoreParams(block);
  KxArchiveMem out(KxArchive::kSaving, 0);
  record.Serialize(out);
  // The header, the length, then one section of the block's bytes.
  const Bytes written = BytesOf(out);
  ASSERT_EQ(written.size(), size_t(2 + 4 + 4 + block.GetLength()));
  EXPECT_EQ(0, memcmp(written.data() + 10, block.GetData(), size_t(block.GetLength())));
  PKFPWaveformFilterSettingsData back;
  back.Serialize(*Loading(written));
  ASSERT_EQ(back.GetParams().GetLength(), block.GetLength());
  EXPECT_EQ(0, memcmp(back.GetParams().GetData(), block.GetData(), size_t(block.GetLength())));
  EXPECT_EQ(back.GetLineCount(), 6);
  EXPECT_EQ(back.NeedsDialog(), 0);
  KxString line;
  back.Describe(line, 1);
  EXPECT_NE(std::string(line.GetStr()).find('4'), std::string::npos);
  back.Describe(line, 2);
  EXPECT_NE(std::string(line.GetStr()).find("10.0"), std::string::npos);
  EXPECT_NE(std::string(line.GetStr()).find("40.0"), std::string::npos);
  back.Describe(line, 3);  // amplitudes missing: empty
  EXPECT_STREQ(line.GetStr(), "");
  PKFPWaveformFilterSettingsData empty;
  EXPECT_EQ(empty.NeedsDialog(), 1);
}

}  // namespace
}  // namespace cmdtest

namespace cmdtest {
namespace {

TEST_F(FilterCommandTest, CloudDrawsAtOnceAndItsRecordReplaysTheSameCloud) {
  PKFPCloudFilterCommand command;
  EXPECT_EQ(command.HasDialog(), 0);
  PKCommandContext context = Context();
  ASSERT_EQ(command.Execute(&context), 1);
  EXPECT_EQ(Undos(), 1);
  const std::vector<uint8_t> first = Pixels();
  // The record holds the seed the run used: the same cloud comes again from it.
  PKFPParam block;
  block.CopyFrom(command.GetSettings()->GetParams());
  PKFPParamReader r(block);
  ASSERT_TRUE(r.Find(1, kPKFPInteger));
  PKEditContext edit;
  edit.document = page.doc.get();
  page.doc->GetUndoManager()->Undo(&edit);
  PKFPFilterRecord record(page.doc.get(), layer);
  ASSERT_EQ(command.Run(block, PKFPFilterCommand::kModeRun), 1);
  EXPECT_EQ(Pixels(), first);
  // Editing a cloud step's settings has nothing to edit.
  EXPECT_EQ(command.Run(block, PKFPFilterCommand::kModeDialogOnly), 0);
}

}  // namespace
}  // namespace cmdtest
