// What the page renderer asks of the page views: the floating preview of a
// selection transform, drawn only while the transform runs at preview
// quality, and the view's incremental-draw flag.
#include "PageWindowFixture.h"
#include "PKPageRenderHost.h"
#include "PKSelectArea.h"
#include "PKTransform.h"

using namespace pwtest;

namespace {

TEST_F(PageWindowTest, RenderHostShowsTheFloatingPreviewOnlyAtPreviewQuality) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKPageRenderHost host;
  EXPECT_EQ(host.GetTransformPreviewLayer(&w.view), nullptr);  // no transform
  EXPECT_EQ(host.GetTransformPreviewLayer(nullptr), nullptr);

  PKSelectArea* area = doc->GetSelectArea();
  if (!area->GetImage()) area->CreateLayers(nullptr, doc, 1200, 1600, 600.0);
  ASSERT_NE(area->GetImage(), nullptr);
  area->GetImage()->RectFill(KxRect(100, 100, 200, 200), 0, 0xFF000000u);
  area->UpdateBounds(nullptr);
  ASSERT_EQ(area->BeginTransform(1, 0, 1, nullptr), 1);
  PKLayer* floating = CreateLayer(kLayerRaster, 2, doc->GetPageInfo());
  area->GetTransform()->SetWorkLayer(floating);
  EXPECT_EQ(host.GetTransformPreviewLayer(&w.view), nullptr);  // the layers themselves are redrawn
  area->transformQuality = 1;
  EXPECT_EQ(host.GetTransformPreviewLayer(&w.view), floating);
  area->EndTemporary(0);
  EXPECT_EQ(host.GetTransformPreviewLayer(&w.view), nullptr);
  area->transformQuality = 0;

  EXPECT_EQ(host.GetIncrementalDraw(&w.view), 0);
  w.view.incremental = 1;
  EXPECT_EQ(host.GetIncrementalDraw(&w.view), 1);
}

}  // namespace
