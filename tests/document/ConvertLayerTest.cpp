// Converting a page's layer into a layer of another kind.
#include <gtest/gtest.h>

#include <memory>

#include "PKConvertLayerInfo.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKRulerLayer.h"
#include "PKToneLayer.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

int CountSet(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 0);
  int n = 0;
  for (int y = 0; y < image->GetHeight(); ++y) {
    image->MoveCursor(0, y);
    for (int x = 0; x < image->GetWidth(); ++x, image->NextCursorX()) n += image->Get8BitColor() != 0;
  }
  return n;
}

class ConvertLayerTest : public PageTest {
protected:
  PKLayer* Inked(uint32_t type, int bits, const KxRect& ink) {
    PKLayer* layer = AddRaster(type, bits);
    layer->GetImage()->RectFill(ink, 0, 0xFF000000u);
    return layer;
  }
  PKLayer* Tone(uint32_t colour) {
    auto* tone = static_cast<PKToneLayer*>(AddRaster(kLayerTone, 1));
    tone->GetImage()->RectFill(KxRect(0, 0, 100, 100), 0, 0xFF000000u);
    tone->SetToneColor(colour);
    return tone;
  }
  _CONVERTLAYERINFO Info(PKLayer* source, uint32_t type, int depth = 8, int flag = 0) {
    _CONVERTLAYERINFO info;
    info.source = source;
    info.type = type;
    info.depth = depth;
    info.resolution = 600;
    info.rasterFlag = flag;
    info.name = "converted";
    return info;
  }
};

TEST_F(ConvertLayerTest, SourceIsDrawnOpaqueAndKeepsItsSettings) {
  PKLayer* source = Inked(kLayerRasterV3, 2, KxRect(100, 200, 300, 260));
  source->SetOpacity(128);
  const int before = doc->GetLayers().GetCount();
  std::unique_ptr<PKLayer> mask(doc->ConvertLayer(Info(source, kLayerMask)));
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->GetTypeCode(), static_cast<uint32_t>(kLayerMask));
  EXPECT_EQ(mask->GetName(), "converted");
  ASSERT_TRUE(mask->GetImage());
  EXPECT_EQ(mask->GetImage()->GetBitCount(), 1);
  EXPECT_EQ(CountSet(mask->GetImage()), 200 * 60);  // every ink pixel, none half-drawn
  EXPECT_EQ(source->GetOpacity(), 128);
  EXPECT_EQ(doc->GetLayers().GetCount(), before);  // not inserted

  std::unique_ptr<PKLayer> raster(doc->ConvertLayer(Info(source, kLayerRasterV3, 8)));
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->GetImage()->GetBitCount(), 8);
  EXPECT_EQ(raster->GetOpacity(), 128);  // same role: the source's opacity
}

TEST_F(ConvertLayerTest, WhiteToneBecomesAWhiteDrawingAndStaysWhite) {
  PKLayer* tone = Tone(0xFFFFFFu);
  std::unique_ptr<PKLayer> raster(doc->ConvertLayer(Info(tone, kLayerRaster, 8, 1)));
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->GetMainColor() & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(raster->GetColorMode(), 1);
  EXPECT_EQ(static_cast<PKToneLayer*>(tone)->GetToneColor(), 0xFFFFFFu);
  // A coloured tone keeps the result's own colour.
  PKLayer* black = Tone(0x000000u);
  std::unique_ptr<PKLayer> plain(doc->ConvertLayer(Info(black, kLayerRaster, 8, 1)));
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->GetMainColor() & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(ConvertLayerTest, GreyToneOfAGroupLeavesTheGroupsToneDisplayAlone) {
  auto* group = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, doc->GetPageInfo()));
  group->CreateGroupImage(1200, 1600, 32, 600.0, "g", 0);
  auto* tone = static_cast<PKToneLayer*>(CreateLayer(kLayerTone, 1, doc->GetPageInfo()));
  tone->CreateImage(1200, 1600, 1, 600.0, "t");
  tone->SetDisplayWord(0, 3);
  group->AddChildOnTop(tone);
  doc->GetLayers().InsertLayer(group, 1, -1);
  _CONVERTLAYERINFO info = Info(group, kLayerTone);
  info.mode = 7;
  std::unique_ptr<PKLayer> grey(doc->ConvertLayer(info));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetTypeCode(), static_cast<uint32_t>(kLayerTone));
  EXPECT_EQ(grey->GetImage()->GetBitCount(), 8);
  EXPECT_EQ(tone->GetDisplayWord(0), 3);
}

TEST_F(ConvertLayerTest, ARulerTargetIsANewRulerLayerOfWhatTheSourceGives) {
  // A drawing layer has no strokes to run rulers along: an empty ruler layer.
  PKLayer* source = Inked(kLayerRasterV3, 2, KxRect(0, 0, 10, 10));
  source->SetOpacity(100);
  const int before = doc->GetLayers().GetCount();
  std::unique_ptr<PKLayer> made(doc->ConvertLayer(Info(source, kLayerRuler)));
  ASSERT_TRUE(made);
  auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
  ASSERT_NE(rulers, nullptr);
  EXPECT_EQ(made->GetTypeCode(), static_cast<uint32_t>(kLayerRuler));
  EXPECT_EQ(made->GetName(), "converted");
  EXPECT_EQ(rulers->GetObjectCount(), 0);
  EXPECT_EQ(source->GetOpacity(), 100);
  EXPECT_EQ(doc->GetLayers().GetCount(), before);  // not inserted
}

TEST_F(ConvertLayerTest, TypesItDoesNotMakeGiveNothing) {
  PKLayer* source = Inked(kLayerRasterV3, 2, KxRect(0, 0, 10, 10));
  source->SetOpacity(100);
  for (uint32_t type : {uint32_t(kLayerGuide), uint32_t(kLayerGroup), uint32_t(12345)}) {
    EXPECT_EQ(doc->ConvertLayer(Info(source, type)), nullptr) << type;
    EXPECT_EQ(source->GetOpacity(), 100);
  }
}

}  // namespace
