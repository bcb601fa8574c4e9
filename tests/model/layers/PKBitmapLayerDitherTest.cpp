// Dithered composition: the work image's way back from white and down to 1,
// 2 and 8 bits, and the composition with reverse layers and tone settings.
#include <memory>

#include "PkImage.h"
#include "PkFakeLayerRenderer.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKToneLayer.h"

using namespace PKTOOL;
using namespace layertest;
using pktest::FakeLayerRenderer;

namespace {

using Image = PkImagePtr;

// The result stands in both for a work image (16 or 32 bits) and for a conversion target (1, 2 or
// 8 bits). EnsurePool comes first because the pixels are taken from the shared virtual memory.
Image MakeImage(int depth, int width, int height) {
  EnsurePool();
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, 600);
  image->SetClearColor(uint32_t{0xFFFFFF});
  return image;
}

// The address points straight into the image's pixels, so the caller holds a KxVOffscreenAutoLock
// for as long as it uses the pointer. Moving the cursor is a side effect: a later call on the same
// image starts from its own x and y.
uint8_t* Pixel(KxVOffscreen* image, int x, int y) {
  image->MoveCursor(x, y);
  return image->GetCurrentAddress();
}

// Fills every pixel of a work image with (alpha, grey) or (b0, b1, b2, alpha).
void FillWork(KxVOffscreen* work, int alpha, int b0, int b1 = -1, int b2 = -1) {
  // The second argument is 1 because pixels are written here; the helpers and tests that just read
  // pass 0.
  KxVOffscreenAutoLock lock(work, 1);
  for (int y = 0; y < work->GetHeight(); ++y)
    for (int x = 0; x < work->GetWidth(); ++x) {
      uint8_t* p = Pixel(work, x, y);
      // The alpha byte changes ends with the depth: first of two at 16 bits, last of four at 32.
      // The -1 defaults of b1 and b2 serve the 16-bit calls, which never look at them.
      if (work->GetBitCount() == 16) {
        p[0] = static_cast<uint8_t>(alpha);
        p[1] = static_cast<uint8_t>(b0);
      } else {
        p[0] = static_cast<uint8_t>(b0);
        p[1] = static_cast<uint8_t>(b1);
        p[2] = static_cast<uint8_t>(b2);
        p[3] = static_cast<uint8_t>(alpha);
      }
    }
}

// Takes its own lock, so callers need none. The value is the raw one of the depth: 0 or 1 at 1
// bit, 0 transparent, 2 white and 3 black at 2 bits, and the amount of ink, 255 for full black, at
// 8 bits.
int Read(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    default: return image->Get8BitColor();
  }
}

// Expected pixels are worked out from the library's own pattern, so the tests fix how alpha and
// grey are decided at a position and not the pattern's numbers.
int Dither(int v, int x, int y) { return KxVOffscreen::GetDitherValue255(v, x, y); }

}  // namespace

TEST(UncompositeFromWhite, RestoresStraightColoursAndKeepsAlpha) {
  struct Case { int alpha, c, expected; };
  // The 16384 below is (255 - 191) x 256. By the same rule alpha 1 with colour 254 gives 255 - 256
  // = -1, which is why 0 is expected there.
  const Case cases[] = {
      {0, 37, 37},                                    // no coverage: untouched
      {255, 0, 0}, {255, 128, 128}, {255, 254, 254},  // opaque: unchanged
      {127, 191, 126},                                // 255 - 16384 / 127, truncated
      {127, 0, 0}, {1, 254, 0},                       // below 0: kept at 0
  };
  for (const Case& k : cases) {
    Image work = MakeImage(16, 3, 2);
    FillWork(work.get(), k.alpha, k.c);
    PKBitmapLayer::UncompositeFromWhite(work.get());
    KxVOffscreenAutoLock lock(work.get(), 0);
    // (2, 1) is the last pixel of the 3 x 2 image, so a loop that stops a column or row early is
    // noticed.
    const uint8_t* p = Pixel(work.get(), 2, 1);
    EXPECT_EQ(p[0], k.alpha) << k.alpha << "/" << k.c;
    EXPECT_EQ(p[1], k.expected) << k.alpha << "/" << k.c;
  }
  // 32 bits: each colour byte alike, alpha kept.
  Image work = MakeImage(32, 2, 2);
  // One pixel holds three outcomes: 191 goes down to 126, white stays white at partial coverage,
  // and 0 would fall below zero and is held there.
  FillWork(work.get(), 127, 191, 255, 0);
  PKBitmapLayer::UncompositeFromWhite(work.get());
  KxVOffscreenAutoLock lock(work.get(), 0);
  const uint8_t* p = Pixel(work.get(), 1, 1);
  EXPECT_EQ(p[0], 126);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 127);
}

TEST(ConvertCompositeToDepth, TransparentWorkPixelsStayEmpty) {
  for (int depth : {1, 2, 8}) {
    Image work = MakeImage(16, 20, 3);
    // Grey 0 would be full ink if alpha were ignored: at 8 bits 255 instead of (255 - 0) x 0 / 255
    // = 0.
    FillWork(work.get(), 0, 0);  // alpha 0, black: still nothing there
    Image out = MakeImage(depth, 20, 3);
    PKBitmapLayer::ConvertCompositeToDepth(out.get(), work.get());
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Read(out.get(), x, 2), 0) << depth << " x " << x;
  }
}

// Widths of 13 and 7 end rows inside a group of eight, so the packing of the
// last, short group is exercised together with whole groups.
TEST(ConvertCompositeToDepth, DithersOpaqueAndHalfTransparentGreyByPosition) {
  for (int width : {13, 7}) {
    for (int workDepth : {16, 32}) {
      struct Case { int alpha, grey; };
      // The pairs reach the different branches of the 2-bit rule: opaque mid-grey is dithered, a
      // translucent grey above 128 turns white, one at or below 128 turns black, and an opaque
      // grey of 3 or less is black without asking the pattern.
      for (const Case k : {Case{255, 128}, Case{128, 200}, Case{128, 100}, Case{255, 2}, Case{200, 60}}) {
        Image work = MakeImage(workDepth, width, 16);
        if (workDepth == 16) FillWork(work.get(), k.alpha, k.grey);
        else FillWork(work.get(), k.alpha, k.grey, k.grey, k.grey);
        // All three conversions read the same work image, so one that altered it would spoil the
        // results of the next.
        Image one = MakeImage(1, width, 16), two = MakeImage(2, width, 16), eight = MakeImage(8, width, 16);
        PKBitmapLayer::ConvertCompositeToDepth(one.get(), work.get());
        PKBitmapLayer::ConvertCompositeToDepth(two.get(), work.get());
        PKBitmapLayer::ConvertCompositeToDepth(eight.get(), work.get());
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < width; ++x) {
            const int a = k.alpha, g = k.grey;
            // Two decisions at the same position: the pattern for alpha must cover the pixel, and
            // the pattern for grey must not make it white.
            const int ink = Dither(a, x, y) != 0 && Dither(g, x, y) != 1;
            int two_bit = 3;
            if (Dither(a, x, y) == 0) two_bit = 0;
            else if ((a != 255 && g > 128) || (a == 255 && g > 3 && Dither(g, x, y) == 1)) two_bit = 2;
            ASSERT_EQ(Read(one.get(), x, y), ink) << width << " " << workDepth << " " << a << "/" << g << " @" << x << "," << y;
            ASSERT_EQ(Read(two.get(), x, y), two_bit) << width << " " << workDepth << " " << a << "/" << g << " @" << x << "," << y;
            // Eight bits need no pattern: alpha 128 with grey 200 gives 55 x 128 / 255 = 27 at
            // every position.
            ASSERT_EQ(Read(eight.get(), x, y), (255 - g) * a / 255);
          }
      }
    }
  }
}

TEST(ConvertCompositeToDepth, MidGreyFollowsTheDitherPattern) {
  // The opaque mid-grey of the 2-bit result is white exactly where the
  // pattern sets the pixel: both values occur in one 16 x 16 cell.
  Image work = MakeImage(16, 16, 16);
  FillWork(work.get(), 255, 128);
  Image two = MakeImage(2, 16, 16);
  PKBitmapLayer::ConvertCompositeToDepth(two.get(), work.get());
  int white = 0, black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) (Read(two.get(), x, y) == 2 ? white : black)++;
  // Grey 128 is about half of 255, so roughly 128 of the 256 pixels are expected on either side;
  // 100 leaves room for a pattern that is not exactly even.
  EXPECT_GT(white, 100);
  EXPECT_GT(black, 100);
  EXPECT_EQ(white + black, 256);
}

TEST(ConvertCompositeToDepth, RefusesImagesOfDifferentSize) {
  Image work = MakeImage(16, 10, 10);
  Image out = MakeImage(8, 11, 10);
  EXPECT_EQ(CodeOf([&] { PKBitmapLayer::ConvertCompositeToDepth(out.get(), work.get()); }), 0x20010008);
}

namespace {

// Composes layers whose drawing is faked: what reaches the work image is the Paint entry
// registered for a layer, not the pixels of its own image. The layers point to the page, which is
// declared before them and therefore outlives them.
class DitheredCompose : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  PKBitmapLayer* Add(uint32_t type, const KxRect& paint, int alpha = 255, int grey = 0) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    layer->CreateImage(64, 64, 8, 600, "layer");
    {
      KxVOffscreenAutoLock lock(layer->GetImage(), 1);
      layer->GetImage()->MoveCursor(0, 0);
      layer->GetImage()->Set8BitColor(255);
    }
    layers.emplace_back(layer);
    // The entry is keyed by the raw pointer. It stays valid when the vector grows, since that
    // moves the owning pointers and not the layers.
    renderer.paints[layer] = FakeLayerRenderer::Paint{paint, alpha, grey, 1};
    return layer;
  }
  std::vector<PKLayer*> List() {
    std::vector<PKLayer*> out;
    for (auto& l : layers) out.push_back(l.get());
    return out;
  }
  PKPageInfo page{600, 32, 32};  // 32 x 32 at 600 dpi, positions at 1200 dpi
  FakeLayerRenderer renderer{false};  // hidden layers draw nothing
  std::vector<std::unique_ptr<PKLayer>> layers;
};

}  // namespace

TEST_F(DitheredCompose, ReverseLayerInvertsWhatLiesUnderItAndIsNotDrawnItself) {
  // Bottom: black ink over x < 16; top: a reverse layer over y < 8.
  Add(kLayerRaster, KxRect(0, 0, 16, 32));
  PKLayer* reverse = Add(kLayerReverse, KxRect(0, 0, 32, 8));
  std::vector<PKLayer*> list = List();
  std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  // The arguments after the list are its length, the depth and resolution of the result, its name,
  // and a flag that is 0 to leave hidden layers out and 1 to draw them too.
  target->ComposeLayersDithered(list.data(), 2, 8, 600, "merged", 0);
  ASSERT_NE(target->GetImage(), nullptr);
  // The reverse layer drew only into the 8-bit mask.
  int reverseCalls = 0;
  for (const auto& c : renderer.calls) {
    if (c.layer != reverse) continue;
    ++reverseCalls;
    EXPECT_EQ(c.destinationDepth, 8);
  }
  EXPECT_EQ(reverseCalls, 1);
  EXPECT_EQ(Read(target->GetImage(), 4, 20), 255);   // ink, outside the reverse area
  EXPECT_EQ(Read(target->GetImage(), 20, 20), 0);    // empty, outside
  EXPECT_EQ(Read(target->GetImage(), 20, 4), 255);   // empty under the reverse area: black
  EXPECT_EQ(Read(target->GetImage(), 4, 4), 0);      // ink under it: white
  EXPECT_EQ(target->GetPosition(), KxPoint(0, 0));
}

TEST_F(DitheredCompose, DrawsWorkPixelsThroughUncompositeAndDither) {
  // Half-covering light grey: 8 bits give (255 - g') x a / 255 with g' the
  // uncomposited grey.
  Add(kLayerRaster, KxRect(0, 0, 32, 32), 127, 191);
  std::vector<PKLayer*> list = List();
  std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  target->ComposeLayersDithered(list.data(), 1, 8, 600, "merged", 0);
  // (255 - 126) x 127 / 255 is 64. Without the way back from white the grey would still be 191 and
  // the result 31.
  EXPECT_EQ(Read(target->GetImage(), 10, 10), (255 - 126) * 127 / 255);
  std::unique_ptr<PKBitmapLayer> two(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  two->ComposeLayersDithered(list.data(), 1, 2, 600, "merged", 0);
  for (int x = 0; x < 16; ++x) {
    // This tells the two greys apart as well: an unconverted 191 is above 128 and would give
    // white, 2, at the covered pixels.
    const int expected = Dither(127, x, 3) == 0 ? 0 : 3;  // g' = 126 is not above 128: black
    EXPECT_EQ(Read(two->GetImage(), x, 3), expected) << x;
  }
}

TEST_F(DitheredCompose, ForceVisibleDrawsHiddenLayersAndSettingsComeBack) {
  PKLayer* hidden = Add(kLayerRaster, KxRect(0, 0, 32, 32));
  hidden->SetVisible(0);
  // Own and inherited visibility are both cleared, so forcing just one of them would not pass the
  // checks on the recorded call.
  hidden->SetInheritedVisible(0);
  hidden->SetColorMode(1);
  std::vector<PKLayer*> list = List();
  std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  target->ComposeLayersDithered(list.data(), 1, 1, 600, "merged", 0);
  // The empty list also matters further down: calls[0] is then sure to come from the second,
  // forced composition.
  EXPECT_TRUE(renderer.calls.empty());
  target->ComposeLayersDithered(list.data(), 1, 1, 600, "merged", 1);
  ASSERT_FALSE(renderer.calls.empty());
  EXPECT_EQ(renderer.calls[0].visible, 1);
  EXPECT_EQ(renderer.calls[0].inheritedVisible, 1);
  EXPECT_EQ(renderer.calls[0].colorMode, 0);
  EXPECT_EQ(hidden->IsVisible(), 0);
  EXPECT_EQ(hidden->GetInheritedVisible(), 0);
  EXPECT_EQ(hidden->GetColorMode(), 1);
  EXPECT_EQ(Read(target->GetImage(), 5, 5), 1);
}

TEST_F(DitheredCompose, ToneSettingsForEightBitsAreRestoredAlsoWhenDrawingFails) {
  auto* tone = static_cast<PKToneLayer*>(Add(kLayerTone, KxRect(0, 0, 32, 32)));
  // The failing layer comes after the tone in the list, so the composition breaks off when the
  // tone's settings have already been changed and must be put back on the way out.
  PKLayer* failing = Add(kLayerRaster, KxRect(0, 0, 32, 32));
  std::vector<PKLayer*> list = List();
  std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, &page)));
  renderer.throwOn = failing;
  // The display word reads 1 at the end even if nobody touched it; the growing counter is what
  // shows that the settings were really changed in between.
  const int before = tone->GetCacheInvalidations();
  EXPECT_EQ(CodeOf([&] { target->ComposeLayersDithered(list.data(), 2, 8, 600, "merged", 0); }), 0x20010008);
  EXPECT_EQ(target->GetImage(), nullptr);
  EXPECT_EQ(tone->GetDisplayWord(0), 1);
  EXPECT_GT(tone->GetCacheInvalidations(), before);  // set for the drawing, and again when restored

  renderer.throwOn = nullptr;
  // The same target and list are used again: a failed composition leaves no image behind and does
  // not hinder the next one.
  target->ComposeLayersDithered(list.data(), 2, 8, 600, "merged", 0);
  ASSERT_NE(target->GetImage(), nullptr);
  EXPECT_EQ(tone->GetDisplayWord(0), 1);
}

TEST_F(DitheredCompose, TargetOfSixteenBitsIsDrawnDirectly) {
  Add(kLayerRaster, KxRect(0, 0, 32, 32), 255, 40);
  std::vector<PKLayer*> list = List();
  std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  target->ComposeLayersDithered(list.data(), 1, 16, 600, "merged", 0);
  ASSERT_FALSE(renderer.calls.empty());
  // The destination is what proves the direct drawing. The bytes alone could not, because an
  // opaque grey of 40 would come through the way back from white unchanged.
  EXPECT_EQ(renderer.calls[0].destination, target->GetImage());
  KxVOffscreenAutoLock lock(target->GetImage(), 0);
  const uint8_t* p = Pixel(target->GetImage(), 3, 3);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 40);
}
