#include "PKToolPreview.h"

#include <gtest/gtest.h>

#include "../view/PageWindowFixture.h"
#include "KxLength.h"
#include "PKLayerFactory.h"

using namespace PKTOOL;

namespace {

class ToolPreviewTest : public pwtest::PageWindowTest {};

}  // namespace

TEST_F(ToolPreviewTest, SizeInMillimetresWithoutAPageWindow) {
  const KxLength size(2.7, KxLength::kUnitMillimeter);
  EXPECT_EQ(GetToolSizeForPreview(&size, 0), 2);
  EXPECT_EQ(GetToolSizeForPreview(nullptr, 0), 0);
  EXPECT_EQ(IsVectorLayerCurrent(), 0);
}

TEST_F(ToolPreviewTest, SizeInViewPixelsOfThePageWindow) {
  pwtest::TestPageWindow& window = Open();  // 600 dpi
  const KxLength size(0.1, KxLength::kUnitInch);
  window.view.SetZoom(0.5, nullptr, 1);
  EXPECT_EQ(GetToolSizeForPreview(&size, 1), 60);
  EXPECT_EQ(GetToolSizeForPreview(&size, 0), 30);
  window.view.SetZoom(2.0, nullptr, 1);
  EXPECT_EQ(GetToolSizeForPreview(&size, 0), 120);

  EXPECT_EQ(IsVectorLayerCurrent(), 0);  // the raster layer
  PKPageDocument* doc = window.GetPageDocument();
  PKLayer* vector = CreateLayer(kLayerVector, -1, doc->GetPageInfo());
  ASSERT_NE(vector, nullptr);
  doc->GetLayers().InsertLayer(vector, 1, -1);
  PKLayerArray* shown = window.view.GetLayerArray();
  shown->InsertLayer(vector, 1, -1);
  shown->SetCurrentLayerByPointer(vector, 0, 0);
  ASSERT_EQ(window.view.GetCurrentLayer(), vector);
  EXPECT_EQ(IsVectorLayerCurrent(), 1);
}
