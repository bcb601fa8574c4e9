// Output previews of a page edit view: mode 1 follows the page's print
// settings, mode 2 the application's export settings, both for the raster
// layers' output rules and for the crop-mark layer's marks.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmap.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKLayerOutputRules.h"
#include "PKLayerRenderer.h"
#include "PKOutputDefaults.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKServices.h"
#include "PKPageWindowBase.h"
#include "PKTombowLayer.h"
#include "PkOutputDefaultsGuard.h"

using namespace PKTOOL;

namespace {

// An edit view at one page pixel per window pixel with a 32-bit display bitmap.
struct BitmapView : PKPageEditViewBase {
  PKBitmap bitmap;
  BitmapView() { bitmap.Create(220, 300, 32); }
  PKBitmap* GetDisplayBitmap() const override { return const_cast<PKBitmap*>(&bitmap); }
};

// Records the colours a raster layer is drawn in.
struct RecordingRenderer : PKLayerRenderer {
  struct Call {
    int colorMode;
    uint32_t mainColor;
  };
  std::vector<Call> calls;
  RecordingRenderer()
      : m_wiring(pkServicesChanged([this](PKServices& s) { s.layerRenderer = this; })) {}
  void DrawLayer(PKBitmapLayer& layer, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {
    calls.push_back({layer.GetColorMode(), layer.GetMainColor()});
  }
  void DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* d, KxVOffscreen*, PKPageViewBase* v,
                         const PKDrawRequest& r) override {
    DrawLayer(layer, d, v, r);
  }
  PKServicesScope m_wiring;
};


class OutputPreview : public ::testing::Test {
protected:
  void SetUp() override {
    if (!kxGetVirtualMemory()) pktest::EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(25.4);  // A4 at one pixel per millimetre
    window = std::make_unique<PKPageWindowBase>(&doc, &view);
    // The page's print settings: draft layers in light cyan, crop marks in
    // light cyan, colour output, no basic frame.
    PKPrintSettings print;
    print.Details.OutputDraft = 1;
    print.Details.ColorName = 1;
    print.Details.OutputTombow = 1;
    print.Details.ColorTombow = 1;
    print.Details.OutputEdge = 0;
    print.Details.Color = 2;
    doc.SetOutputSettings(print);
    // The application's export settings: no draft layers, only the basic
    // frame, monochrome.
    PKOutputSettings exported;
    exported.Details.OutputDraft = 0;
    exported.Details.OutputTombow = 0;
    exported.Details.OutputEdge = 1;
    exported.Details.Color = 0;
    PKPageDocument::StoreDefaultOutputSettings(exported);
  }
  void TearDown() override {
    window.reset();
  }

  pktest::PkOutputDefaultsGuard saved;  // the defaults come back after the test
  PKPageDocument doc;
  BitmapView view;
  std::unique_ptr<PKPageWindowBase> window;
};

TEST_F(OutputPreview, RasterLayersFollowThePagesOrTheApplicationsSettings) {
  RecordingRenderer renderer;
  PKBitmapLayer draft;
  draft.CreateImage(16, 16, 8, 25.4, "draft");
  draft.SetPageInfo(doc.GetPageInfo());
  draft.SetOutputAttribute(2);
  draft.SetMainColor(0xFF123456u);
  PkImagePtr page(KxVOffscreen::CreateOffscreen(32));
  page->Create(kxGetVirtualMemory(), 16, 16, 25.4);
  PKDrawRequest request;
  request.right = request.bottom = 16;

  view.outputPreviewMode = 1;
  draft.DrawForOutput(page.get(), &view, request);
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].colorMode, 1);
  EXPECT_EQ(renderer.calls[0].mainColor, kOutputLightCyan);

  view.outputPreviewMode = 2;  // the export settings leave draft layers out
  draft.DrawForOutput(page.get(), &view, request);
  EXPECT_EQ(renderer.calls.size(), 1u);

  view.outputPreviewMode = 0;  // ordinary display: the layer's own colours
  PKLayerOutputRules rules;
  EXPECT_EQ(view.GetLayerOutputRules(rules), 0);
  draft.DrawForOutput(page.get(), &view, request);
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[1].mainColor, 0xFF123456u);
}

TEST_F(OutputPreview, CropMarksFollowThePagesOrTheApplicationsSettings) {
  std::unique_ptr<PKTombowLayer> marks(static_cast<PKTombowLayer*>(CreateLayer(kLayerTombow, -1, doc.GetPageInfo())));
  marks->SetPageInfo(doc.GetPageInfo());
  marks->Setup("marks");
  // Finish frame (14, 20)-(196, 277) mm with a 5 mm bleed; basic frame top at 39 mm.
  const int armX = 6, armY = 20, frameX = 90, frameY = 39;

  view.outputPreviewMode = 1;
  marks->DrawOverlayOnView(&view);
  EXPECT_EQ(view.bitmap.GetPixel(armX, armY), kOutputLightCyan);
  EXPECT_EQ(view.bitmap.GetPixel(frameX, frameY), 0u);

  view.bitmap.Create(220, 300, 32);
  view.outputPreviewMode = 2;
  marks->DrawOverlayOnView(&view);
  EXPECT_EQ(view.bitmap.GetPixel(armX, armY), 0u);
  EXPECT_EQ(view.bitmap.GetPixel(frameX, frameY), kOutputBlack);
}

}  // namespace
