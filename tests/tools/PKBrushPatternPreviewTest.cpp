// Brush patterns on screen (plain and smoothed, with and without a background,
// faded by opacity) and patterns captured from a layer.
#include <gtest/gtest.h>

#include <memory>

#include "BrushTestImages.h"
#include "KxGdi.h"
#include "PKBrushPattern.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PkGdiCanvas.h"

using namespace PKTOOL;
using namespace brushtest;

namespace {

// A 2-bit pattern: black left half, white right half, 8 x 4.
PKBrushPattern HalfPattern() {
  PKBrushPattern p;
  auto image = MakeImage(2, 8, 4);
  FillRect(image.get(), 0, 0, 4, 4, 3);
  FillRect(image.get(), 4, 0, 8, 4, 2);
  p.SetImage(image.release());
  return p;
}

TEST(BrushPatternPreview, PlainColoursByPatternValue) {
  PKBrushPattern pattern = HalfPattern();
  GdiCanvas canvas(20, 10, RGB(1, 2, 3));
  KxGdi gdi(canvas.dc);
  PKBrushPatternStamp stamp;
  stamp.x = 10;
  stamp.y = 5;
  KxRect out;
  ASSERT_EQ(pattern.DrawPreview(out, gdi, 0, stamp, KxRect(), 0, 0), 1);
  EXPECT_EQ(canvas.at(7, 4), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(12, 4), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(2, 4), RGB(1, 2, 3));  // outside the stamp
  // Half opacity fades black toward white: 255 - (255 x 128 >> 8).
  stamp.opacity = 127;
  pattern.DrawPreview(out, gdi, 0, stamp, KxRect(), 0, 0);
  EXPECT_EQ(canvas.at(7, 4), RGB(128, 128, 128));
}

TEST(BrushPatternPreview, EightBitValuesShadeTheBackgroundAndBlankShowsIt) {
  PKBrushPattern pattern;
  auto image = MakeImage(8, 3, 1);
  Put(image.get(), 0, 0, 255);
  Put(image.get(), 1, 0, 128);
  pattern.SetImage(image.release());
  PKBrushPatternStamp stamp;
  stamp.x = 5;
  stamp.y = 5;
  GdiCanvas canvas(10, 10, RGB(9, 9, 9));
  KxGdi gdi(canvas.dc);
  KxRect out;
  // Without a background the blank pixel is left alone.
  pattern.DrawPreview(out, gdi, 0, stamp, KxRect(), 0x00C8C8C8u, 0);
  EXPECT_EQ(canvas.at(4, 5), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(5, 5), RGB(99, 99, 99));  // 200 x 127 >> 8
  EXPECT_EQ(canvas.at(6, 5), RGB(9, 9, 9));
  pattern.DrawPreview(out, gdi, 0, stamp, KxRect(), 0xFFC8C8C8u, 0);
  EXPECT_EQ(canvas.at(6, 5), RGB(200, 200, 200));
}

TEST(BrushPatternPreview, SmoothingAveragesFiveAndSkipsEdgesWithoutBackground) {
  PKBrushPattern pattern = HalfPattern();
  PKBrushPatternStamp stamp;
  stamp.x = 10;
  stamp.y = 5;
  GdiCanvas canvas(20, 10, RGB(50, 50, 50));
  KxGdi gdi(canvas.dc);
  KxRect out;
  pattern.DrawPreview(out, gdi, 0, stamp, KxRect(), 0, 1);
  // Pattern column 3 of row 1: black, with white to its right: 255 / 5.
  EXPECT_EQ(canvas.at(9, 4), RGB(51, 51, 51 + 0));
  // Row 0 touches the pattern's edge: no background, so nothing drawn there.
  EXPECT_EQ(canvas.at(9, 3), RGB(50, 50, 50));
}

class CaptureTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(600.0, 64, 64);
    layer = doc.AddLayer(64, 64, 8, 600.0, nullptr, kLayerRaster, -1);
    doc.GetLayers().InsertLayer(layer, 0, -1);
    doc.GetLayers().SetCurrentLayer(0, 0, 0);
  }
  PKPageDocument doc;
  PKLayer* layer = nullptr;
};

TEST_F(CaptureTest, TakesTheLayersInkedExtent) {
  FillRect(layer->GetImage(), 10, 12, 14, 15, 200);
  PKBrushPattern pattern;
  ASSERT_EQ(pattern.CaptureFromLayer(&doc), 1);
  KxVOffscreen* image = pattern.GetHeldImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetBitCount(), 8);
  // The layer's extent runs in whole blocks or pixels; the ink lies inside it.
  const Ink ink = InkOf(image);
  EXPECT_EQ(ink.Width(), 4);
  EXPECT_EQ(ink.Height(), 3);
  EXPECT_EQ(Get(image, ink.left, ink.top), 200u);
}

TEST_F(CaptureTest, AreaWithoutInkGivesAnEmptyImage) {
  PKBrushPattern pattern;
  ASSERT_EQ(pattern.CaptureFromLayer(&doc), 1);
  ASSERT_NE(pattern.GetHeldImage(), nullptr);
  EXPECT_EQ(pattern.GetHeldImage()->GetWidth(), 0);
  EXPECT_EQ(pattern.GetHeldImage()->GetHeight(), 0);
}

TEST_F(CaptureTest, SelectionLimitsTheCapture) {
  FillRect(layer->GetImage(), 0, 0, 64, 64, 90);
  PKSelectArea* selection = doc.GetSelectArea();
  ASSERT_NE(selection, nullptr);
  selection->CreateLayers(nullptr, &doc, 64, 64, 600.0);
  KxVOffscreen* mask = selection->GetLayer()->GetImage();
  FillRect(mask, 20, 20, 25, 23, 1);
  selection->UpdateBounds(KxRect(20, 20, 25, 23));
  PKBrushPattern pattern;
  ASSERT_EQ(pattern.CaptureFromLayer(&doc), 1);
  KxVOffscreen* image = pattern.GetHeldImage();
  EXPECT_EQ(image->GetWidth(), 5);
  EXPECT_EQ(image->GetHeight(), 3);
  EXPECT_EQ(InkOf(image).count, 15);
}

}  // namespace
