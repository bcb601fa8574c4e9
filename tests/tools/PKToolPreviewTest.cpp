/*
 * Preview sizes and pen-head settings are compared with worked numbers, first with no page window
 * and then with one open at 600 dpi. The preview functions take no window argument, so opening one
 * through the fixture is what moves them from millimetres to view pixels. Zoom, current layer and
 * mirroring are then changed on that window's view to see the results follow.
 */
#include "PKToolPreview.h"

#include <gtest/gtest.h>

#include "../view/PageWindowFixture.h"
#include "KxLength.h"
#include "PKBrushParam.h"
#include "PKTool.h"
#include "PKWPenHeadCtrl.h"
#include "PKLayerFactory.h"

using namespace PKTOOL;

namespace {

class ToolPreviewTest : public pwtest::PageWindowTest {};

}  // namespace

TEST_F(ToolPreviewTest, SizeInMillimetresWithoutAPageWindow) {
  const KxLength size(2.7, KxLength::kUnitMillimeter);
  // The fraction is cut off, not rounded: 2.7 gives 2.
  EXPECT_EQ(GetToolSizeForPreview(&size, 0), 2);
  EXPECT_EQ(GetToolSizeForPreview(nullptr, 0), 0);
  EXPECT_EQ(IsVectorLayerCurrent(), 0);
}

TEST_F(ToolPreviewTest, SizeInViewPixelsOfThePageWindow) {
  pwtest::TestPageWindow& window = Open();  // 600 dpi
  const KxLength size(0.1, KxLength::kUnitInch);
  window.view.SetZoom(0.5, nullptr, 1);
  // 0.1 inch at 600 dpi is 60 pixels. With 1 as the second argument the zoom is left out; with 0
  // it is applied, giving 60 * 0.5 = 30 and later 60 * 2.0 = 120.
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
  // The view has a layer array of its own, so the layer goes into both the document's array and
  // this one before it can be made current here.
  shown->InsertLayer(vector, 1, -1);
  shown->SetCurrentLayerByPointer(vector, 0, 0);
  ASSERT_EQ(window.view.GetCurrentLayer(), vector);
  EXPECT_EQ(IsVectorLayerCurrent(), 1);
}

// The pen-head preview takes the tool's head (a polygon on a 30 x 30 extent,
// roundness as thickness, the direction), its opacity as 0-255 and the page
// view's mirroring; a null size or part leaves it as it is.
TEST_F(ToolPreviewTest, PenHeadPreviewFollowsTheToolAndThePage) {
  PKBrushParam record(15);
  record.color.opacity = 50;
  record.shape.headType = PKBrushShapeParam::kHeadPolygon;
  record.shape.polygonCount = 3;
  record.shape.polygon[0] = POINT{0, -15};
  record.shape.polygon[1] = POINT{15, 15};
  record.shape.polygon[2] = POINT{-15, 15};
  record.shape.roundness = 40;
  record.shape.orientation = 30.0;
  PKTool pen;
  pen.kind = 15;
  pen.SetParam(&record);
  PKWPenHeadCtrl ctrl;
  const KxLength size(2.7, KxLength::kUnitMillimeter);
  UpdatePenHeadCtrl(&ctrl, &pen, &size, 0, 0);
  EXPECT_EQ(ctrl.radius, 1);  // 2 pixels without a page window
  // Opacity 50 of 100 is 127.5 on the 0-255 scale, cut to 127.
  EXPECT_EQ(ctrl.density, 127);
  EXPECT_EQ(ctrl.headType, PKWPenHeadCtrl::kHeadPolygon);
  ASSERT_EQ(ctrl.polygon.GetCount(), 3);
  // Points are divided by the extent of 30, so 15 becomes 0.5 and -15 becomes -0.5.
  EXPECT_DOUBLE_EQ(ctrl.polygon[1].x, 0.5);
  EXPECT_DOUBLE_EQ(ctrl.polygon[0].y, -0.5);
  EXPECT_DOUBLE_EQ(ctrl.thickness, 0.4);
  EXPECT_DOUBLE_EQ(ctrl.direction, 60.0);
  EXPECT_EQ(ctrl.mirrorX, 0);

  pwtest::TestPageWindow& window = Open();  // 600 dpi
  window.view.SetRotation(2, 0, 1, 0);  // mirrored left to right
  const KxLength tenth(0.1, KxLength::kUnitInch);
  UpdatePenHeadCtrl(&ctrl, &pen, &tenth, 1, 0);
  // The tenth of an inch is 60 pixels across, and the radius is half of that.
  EXPECT_EQ(ctrl.radius, 30);
  EXPECT_EQ(ctrl.mirrorX, 1);
  EXPECT_EQ(ctrl.mirrorY, 0);

  // Opacity 50 would give 127 again, so a density still at 200 shows that the null size stopped
  // the opacity from being applied too.
  ctrl.density = 200;
  UpdatePenHeadCtrl(&ctrl, &pen, nullptr, 0, 0);
  SetPenHeadShape(&ctrl, nullptr, 0);
  EXPECT_EQ(ctrl.density, 200);
  EXPECT_EQ(ctrl.headType, PKWPenHeadCtrl::kHeadPolygon);
  // A round head drops the polygon type.
  record.shape.headType = PKBrushShapeParam::kHeadRound;
  SetPenHeadShape(&ctrl, &record.shape, 0);
  EXPECT_EQ(ctrl.headType, PKWPenHeadCtrl::kHeadCircle);
}
