// Converting a page's layer into a layer of another kind.
#include <gtest/gtest.h>

#include <memory>

#include "PKConvertLayerInfo.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKServices.h"
#include "PKToneLayer.h"
#include "PKVector.h"
#include "PKVectorLayer.h"
#include "PageTestSupport.h"
#include "PKRulerLayer.h"

namespace {

using namespace pagetest;

// Turns layers of a test page into other kinds through ConvertLayer and checks both the result and
// what is left of the source. Info packs the request, while Inked and Tone supply sources with
// known ink. The caller owns the returned layer, hence the unique_ptr around the results. They are
// judged by their settings, by their pixels (CountSet, BlackAt) or by their strokes
// (CountStrokes). The vector tests also need the vector engine wired and the page shown, and pass
// an array that receives the layers beyond the first.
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
    // The right and bottom edges of the ink are exclusive: KxRect(100, 200, 300, 260) gives 200 x
    // 60 = 12000 set pixels, the number the mask test expects.
    layer->GetImage()->RectFill(ink, 0, 0xFF000000u);
    return layer;
  }
  PKLayer* Tone(uint32_t colour) {
    auto* tone = static_cast<PKToneLayer*>(AddRaster(kLayerTone, 1));
    tone->GetImage()->RectFill(KxRect(0, 0, 100, 100), 0, 0xFF000000u);
    tone->SetToneColor(colour);
    return tone;
  }
  // Leaves mode and extraLayers as the struct has them; a test that needs either sets it on the
  // returned copy.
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
  // Info asks for depth 8 by default, yet a mask comes out with 1 bit.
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
  // Only the low 24 bits count, since the tone colour was given without a top byte.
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
  // The member gets a value of its own before the conversion, so a change left behind by drawing
  // the group shows in the last check.
  tone->SetDisplayWord(0, 3);
  group->AddChildOnTop(tone);
  doc->GetLayers().InsertLayer(group, 1, -1);
  _CONVERTLAYERINFO info = Info(group, kLayerTone);
  info.mode = 7;
  std::unique_ptr<PKLayer> grey(doc->ConvertLayer(info));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetTypeCode(), static_cast<uint32_t>(kLayerTone));
  // The depth follows the 8 in the request, neither the group's 32 bits nor the member tone's 1
  // bit.
  EXPECT_EQ(grey->GetImage()->GetBitCount(), 8);
  EXPECT_EQ(tone->GetDisplayWord(0), 3);
}

TEST_F(ConvertLayerTest, TypesItDoesNotMakeGiveNothing) {
  PKLayer* source = Inked(kLayerRasterV3, 2, KxRect(0, 0, 10, 10));
  source->SetOpacity(100);
  for (uint32_t type : {uint32_t(kLayerGuide), uint32_t(kLayerGroup), uint32_t(12345)}) {
    EXPECT_EQ(doc->ConvertLayer(Info(source, type)), nullptr) << type;
    // Checked after each refused type, so that a refusal that leaves the source altered is caught
    // too.
    EXPECT_EQ(source->GetOpacity(), 100);
  }
}

// Whether the layer's picture is black at a page pixel (base resolution).
bool BlackAt(PKPageDocument& page, PKLayer& layer, int x, int y) {
  // Layer positions are in high-resolution pixels, the image in base ones. With a base of 600 and
  // a high resolution of 1200 the factor is 0.5: a layer at x = 300 starts at page pixel 150, and
  // page pixel 200 is its column 50.
  const double toBase = page.GetPageInfo()->GetBaseResolution() / page.GetPageInfo()->GetHighResolution();
  const int lx = x - int(layer.GetPosition().x * toBase), ly = y - int(layer.GetPosition().y * toBase);
  KxVOffscreen* image = layer.GetImage();
  // A point outside the image, or a layer without one, counts as not black, so callers may probe
  // around the layer's edges.
  if (!image || lx < 0 || ly < 0 || lx >= image->GetWidth() || ly >= image->GetHeight()) return false;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(lx, ly);
  return image->Get2BitColor() == KxVOffscreen::cbBlack2Bit;
}

int CountStrokes(PKLayer& layer) {
  auto* strokes = dynamic_cast<PKVector*>(layer.GetVectorData());
  // A layer whose vector data is absent or of another class gives 0, the same as one without
  // strokes.
  return strokes ? strokes->DataBase().Store().CountStrokes() : 0;
}

class ConvertToVectorTest : public ConvertLayerTest {
protected:
  // As a fixture member it is made before SetUp runs and destroyed after TearDown, so the engine
  // stays wired for the whole test.
  PKServicesScope engine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
};

// Two lines 4 pixels wide become strokes whose picture covers the ink and
// stays on it; the source is traced opaque and keeps its own opacity, which
// the result takes over.
TEST_F(ConvertToVectorTest, ARasterLayersLinesBecomeStrokesThatCoverTheInk) {
  Show();
  // The first line is 300 x 4 and the second 4 x 400 pixels, 1200 + 1600 = 2800 pixels of ink.
  // They do not touch, so two strokes are expected.
  const KxRect lines[] = {KxRect(100, 200, 400, 204), KxRect(600, 300, 604, 700)};
  PKLayer* source = Inked(kLayerRasterV3, 2, lines[0]);
  source->GetImage()->RectFill(lines[1], 0, 0xFF000000u);
  source->SetOpacity(128);
  source->SetMainColor(0x2040C0u);
  _CONVERTLAYERINFO info = Info(source, kLayerVector);
  KxTArray<PKLayer*> extras;
  info.extraLayers = &extras;
  std::unique_ptr<PKLayer> made(doc->ConvertLayer(info));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetTypeCode(), static_cast<uint32_t>(kLayerVector));
  EXPECT_EQ(made->GetName(), "converted");
  EXPECT_EQ(extras.GetSize(), 0);
  EXPECT_EQ(CountStrokes(*made), 2);
  EXPECT_EQ(source->GetOpacity(), 128);
  // The opacity passes on between layers of the same role, so equal roles are the precondition of
  // the next check.
  ASSERT_EQ(made->GetRoleKind(), source->GetRoleKind());
  EXPECT_EQ(made->GetOpacity(), 128);
  EXPECT_EQ(made->GetMainColor() & 0xFFFFFFu, 0x2040C0u);

  int ink = 0, covered = 0, drawn = 0, onInk = 0;
  // The window reaches past both lines on every side, so strokes that stray nearby are counted in
  // drawn.
  for (int y = 150; y < 750; ++y)
    for (int x = 50; x < 650; ++x) {
      bool isInk = false, nearInk = false;
      for (const KxRect& r : lines) {
        isInk |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // Two pixels of slack around each line, used only for judging strays; isInk keeps the
        // exact edges.
        nearInk |= x >= r.left - 2 && x < r.right + 2 && y >= r.top - 2 && y < r.bottom + 2;
      }
      const bool black = BlackAt(*doc, *made, x, y);
      // The traced width may differ from the ink's by a pixel.
      bool nearStroke = black;
      // An ink pixel that is not black itself still counts as covered if one of its eight
      // neighbours is. For pixels off the ink isInk keeps this false without reading the image.
      for (int dy = -1; dy <= 1 && !nearStroke; ++dy)
        for (int dx = -1; dx <= 1 && !nearStroke; ++dx) nearStroke = isInk && BlackAt(*doc, *made, x + dx, y + dy);
      ink += isInk;
      covered += isInk && nearStroke;
      drawn += black;
      onInk += black && nearInk;
    }
  // With 2800 ink pixels at least 2716 must be covered, so up to 84 may be missed.
  EXPECT_GE(covered, ink * 97 / 100) << "the strokes leave the ink uncovered";
  // With nothing drawn this would hold as 0 >= 0; the coverage check above is what fails then.
  EXPECT_GE(onInk, drawn * 95 / 100) << "the strokes stray off the ink";

  // Without lines: a vector layer without strokes.
  PKLayer* empty = AddRaster(kLayerRasterV3, 2);
  std::unique_ptr<PKLayer> none(doc->ConvertLayer(Info(empty, kLayerVector)));
  ASSERT_TRUE(none);
  EXPECT_EQ(CountStrokes(*none), 0);
}

// More dots than one vector layer holds (13 x 1024 - 1 strokes): the rest go
// on in a further layer of the same name and look, over the same area; no
// stroke is lost.
TEST_F(ConvertToVectorTest, ALayerThatFillsSpillsIntoFurtherLayers) {
  Show();
  PKLayer* source = AddRaster(kLayerRasterV3, 2);
  source->SetMainColor(0x2040C0u);
  // 109 x 125 = 13625 dots against a limit of 13311 strokes leaves 314 for the second layer.
  // Changing either number must keep the total above one limit and within two, or the count of
  // extra layers no longer fits.
  constexpr int kAcross = 109, kDown = 125;
  {
    KxVOffscreen* image = source->GetImage();
    // The enclosing block ends this lock before ConvertLayer gets to the image.
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < kDown; ++y)
      for (int x = 0; x < kAcross; ++x) {
        // Single pixels 11 apart never touch, so each becomes a stroke of its own and strokes can
        // be counted against dots. The last one lies at (11 * 108 + 2, 11 * 124 + 2) = (1190,
        // 1366).
        image->MoveCursor(11 * x + 2, 11 * y + 2);
        image->Set2BitColor(KxVOffscreen::cbBlack2Bit);
      }
  }
  _CONVERTLAYERINFO info = Info(source, kLayerVector);
  KxTArray<PKLayer*> extras;
  info.extraLayers = &extras;
  std::unique_ptr<PKLayer> made(doc->ConvertLayer(info));
  ASSERT_TRUE(made);
  std::vector<std::unique_ptr<PKLayer>> owned;
  // The further layers belong to the caller as well. They are taken over before the next ASSERT,
  // which would leave the test early and leak them.
  for (PKLayer* layer : extras) owned.emplace_back(layer);
  ASSERT_EQ(extras.GetSize(), 1);
  PKLayer& more = *extras[0];
  EXPECT_EQ(more.GetTypeCode(), static_cast<uint32_t>(kLayerVector));
  EXPECT_EQ(more.GetName(), "converted");
  EXPECT_EQ(more.GetPosition(), made->GetPosition());
  EXPECT_EQ(more.GetMainColor() & 0xFFFFFFu, 0x2040C0u);
  // The first layer is filled right up to its limit before another is started.
  EXPECT_EQ(CountStrokes(*made), 13 * 1024 - 1);
  EXPECT_EQ(CountStrokes(*made) + CountStrokes(more), kAcross * kDown);
  // The last dot is drawn by the further layer.
  EXPECT_TRUE(BlackAt(*doc, more, 11 * (kAcross - 1) + 2, 11 * (kDown - 1) + 2));
  // Together with the check above this shows that the last dot moved to the further layer and was
  // not drawn twice.
  EXPECT_FALSE(BlackAt(*doc, *made, 11 * (kAcross - 1) + 2, 11 * (kDown - 1) + 2));
}

TEST_F(ConvertLayerTest, ARulerTargetIsANewRulerLayerOfWhatTheSourceGives) {
  // A drawing layer has no strokes to run rulers along: an empty ruler layer.
  PKLayer* source = Inked(kLayerRasterV3, 2, KxRect(0, 0, 10, 10));
  source->SetOpacity(100);
  const int before = doc->GetLayers().GetCount();
  std::unique_ptr<PKLayer> made(doc->ConvertLayer(Info(source, kLayerRuler)));
  // Unlike the refused types, a ruler target gives a layer even when the source has nothing to
  // offer it.
  ASSERT_TRUE(made);
  auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
  ASSERT_NE(rulers, nullptr);
  EXPECT_EQ(made->GetTypeCode(), static_cast<uint32_t>(kLayerRuler));
  EXPECT_EQ(made->GetName(), "converted");
  EXPECT_EQ(rulers->GetObjectCount(), 0);
  EXPECT_EQ(source->GetOpacity(), 100);
  EXPECT_EQ(doc->GetLayers().GetCount(), before);  // not inserted
}

}  // namespace
