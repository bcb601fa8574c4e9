// The line-and-tone conversion commands: the filter's conversion of the
// current layer's drawing (its checks, the part of the layer it takes and
// the placement it begins) and the file import's record and dialog switch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ActionStepsFixture.h"
#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFile2DRX.h"
#include "PKCommandFilter2DRX.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKTransformPaletteHost.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

class LineToneCommandTest : public ActionStepsTest<> {
protected:
  void SetUp() override {
    ActionStepsTest::SetUp();
    page.Show();
  }
  void TearDown() override {
    page.doc->SetTransformer(nullptr);
    ActionStepsTest::TearDown();
  }
  // A current layer of the depth with a square of grey ink (nothing for an empty rectangle).
  PKLayer* Drawing(int depth, const KxRect& square) {
    PKLayer* layer = page.doc->AddLayer(0, 0, depth, 600.0, "drawing", kLayerRasterV3, 1);
    EXPECT_NE(layer, nullptr);
    page.doc->InsertLayer(layer, -1, 0);
    if (!square.IsRectEmpty()) layer->GetImage()->RectFill(square, 0, 0xFF808080u);
    page.doc->GetLayers().SetCurrentIndex(page.doc->GetLayers().IndexOf(layer));
    page.view.SyncLayerArray();
    return layer;
  }
  int Run() {
    PKCommandContext context;
    context.document = page.doc.get();
    return admin.Execute(&context, PKCommandFilter2DRX::kNumber);
  }
  CommandPage page;
};

TEST_F(LineToneCommandTest, DrawnPartOfTheLayerFloatsUnderTheTransformForConversion) {
  PKLayer* layer = Drawing(8, KxRect(100, 200, 400, 350));
  ASSERT_EQ(page.doc->GetCurrentLayer(), layer);
  ASSERT_EQ(Run(), 1);
  EXPECT_TRUE(alerts.shown.empty());
  PKImageTransformer* job = page.doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->IsPlacing());
  EXPECT_EQ(job->kind, 2);
  EXPECT_EQ(job->mode, 2);
  EXPECT_EQ(job->sourceLayer, layer);
  // The copy holds the drawn part only, and the settings place it in millimetres.
  ASSERT_NE(job->sourceImage, nullptr);
  EXPECT_EQ(job->sourceImage->GetWidth(), 300);
  EXPECT_EQ(job->sourceImage->GetHeight(), 150);
  EXPECT_EQ(job->sourceImage->GetBitCount(), 8);
  EXPECT_NEAR(job->lineTone.ImageLeft, 100 * 25.4 / 600, 1e-6);
  EXPECT_NEAR(job->lineTone.ImageHeight, 150 * 25.4 / 600, 1e-6);
  EXPECT_EQ(job->lineTone.sourceImage, nullptr);
  // The step is recorded when the placement is committed, not here.
  EXPECT_EQ(set->GetAction(0)->GetCount(), 0);
}

// The transform palette as the placement opens it: the caption of each opening.
struct PaletteLog : PKTransformPaletteHost {
  std::vector<uint32_t> captions;
  void OpenTransformPalette(PKSelectArea*, PKPageDocument*, uint32_t caption) override { captions.push_back(caption); }
  void CloseTransformPalette() override {}
};

TEST_F(LineToneCommandTest, TheConversionIsPlacedInTheTransformPaletteAsALineAndToneImportIs) {
  PaletteLog palette;
  int result = 0;
  {
    PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.transformPalette = &palette; }));
    Drawing(8, KxRect(100, 200, 400, 350));
    result = Run();
  }
  ASSERT_EQ(result, 1);
  EXPECT_EQ(palette.captions, (std::vector<uint32_t>{7612u}));  // "图像的2DRX导入"
}

TEST_F(LineToneCommandTest, DrawingBeyondThePageIsClippedToIt) {
  // The layer moved left by 300 pixels of its own (its position counts in
  // pixels of the page's high resolution): the square's left part lies off the page.
  PKLayer* layer = Drawing(8, KxRect(100, 200, 400, 350));
  const int shift = int(300 * page.doc->GetPageInfo()->GetHighResolution() / 600);
  layer->MoveBy(KxPoint(-shift, 0));
  ASSERT_EQ(Run(), 1);
  PKImageTransformer* job = page.doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  ASSERT_NE(job->sourceImage, nullptr);
  EXPECT_EQ(job->sourceImage->GetWidth(), 100);
  EXPECT_EQ(job->sourceImage->GetHeight(), 150);
  EXPECT_NEAR(job->lineTone.ImageLeft, 300 * 25.4 / 600, 1e-6);
}

TEST_F(LineToneCommandTest, LayersItCannotConvertChangeNothing) {
  struct Case {
    int depth;
    KxRect square;
    size_t alerts;
  };
  // A 2-bit layer is refused in silence; an 8-bit layer with nothing drawn
  // (or drawn only off the page) says so.
  for (const Case& c : {Case{2, KxRect(10, 10, 50, 50), 0}, Case{8, KxRect(), 1}, Case{8, KxRect(1300, 10, 1350, 50), 1}}) {
    SCOPED_TRACE(c.depth);
    alerts.shown.clear();
    Drawing(c.depth, c.square);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(alerts.shown.size(), c.alerts);
    EXPECT_EQ(page.doc->GetTransformer(), nullptr);
  }
}

TEST_F(LineToneCommandTest, WithASelectionOnlyTheSelectedPixelsAreConverted) {
  // The layer lies 50 of its pixels right of the page's origin: its pixel x
  // is page pixel x + 50. The selection is a page rectangle over part of the square.
  PKLayer* layer = Drawing(8, KxRect(100, 200, 400, 350));
  layer->MoveBy(KxPoint(int(50 * page.doc->GetPageInfo()->GetHighResolution() / 600), 0));
  const KxRect selected(200, 250, 300, 300);
  page.Select(selected);
  ASSERT_EQ(Run(), 1);
  PKImageTransformer* job = page.doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  KxVOffscreen* copy = job->sourceImage;
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetWidth(), 300);  // the whole drawn part, masked, not cut
  ASSERT_EQ(copy->GetHeight(), 150);
  KxVOffscreenAutoLock lock(copy, 0);
  int wrong = 0, kept = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 300; ++x) {
      const int pageX = 100 + x + 50, pageY = 200 + y;
      const bool inside = pageX >= selected.left && pageX < selected.right && pageY >= selected.top &&
                          pageY < selected.bottom;
      copy->MoveCursor(x, y);
      const bool transparent = copy->Get8BitColor() == KxVOffscreen::cbTransmit8Bit;
      wrong += inside == transparent;
      kept += !transparent;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(kept, 100 * 50);
}

TEST(LineToneCommands, BothCommandsShareTheConversionRecordAndItsSwitches) {
  for (int32_t number : {PKCommandFile2DRX::kNumber, PKCommandFilter2DRX::kNumber}) {
    SCOPED_TRACE(number);
    std::unique_ptr<PKCommandBase> step(CreateCommand(number));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetNumber(), number);
    step->CreateSettingsRecord();
    EXPECT_NE(dynamic_cast<PKCommandSettingsData2DRX*>(step->GetSettings()), nullptr);
    EXPECT_EQ(step->CanEditSettings(), 0);
    EXPECT_EQ(step->HasDialog(), 1);
    EXPECT_EQ(step->EditSettings(), 1);
  }
}

}  // namespace
