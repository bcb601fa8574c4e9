// Resampling draws and the routines for two-tone, 1-bit and 8-bit destinations.
#include "PKResampleDraw.h"

#include "LayerDrawFixture.h"
#include "PKRasterV3Layer.h"

using namespace PKTOOL;
using pktest::Image;

namespace {

using Routine = void (*)(PKBitmapLayer&, KxVOffscreen*, KxVOffscreen*, const PKDrawRequest&);

class Resample : public pktest::LayerDrawFixture {
protected:
  // A 600 dpi layer of `depth` whose first block exists.
  Image art(int depth, int w = 64, int h = 64) {
    Image image = make(depth, w, h, 600);
    fillValue(image.get(), KxRect(0, 0, w, h), 0);
    return image;
  }
  // A 32-bit destination holding `blank` everywhere.
  Image colourPage(double res, uint32_t blank, int w = 64, int h = 64) {
    Image page = make(32, w, h, res);
    fillValue(page.get(), KxRect(0, 0, w, h), blank);
    return page;
  }
  static PKDrawRequest overwriting(int right, int bottom) {
    PKDrawRequest r = request(right, bottom);
    r.overwrite = 1;
    return r;
  }
};

}  // namespace

// At 450 dpi a 600 dpi layer has k = 4/3 and a 2 x 2 box. Destination (0, 0) sees layer
// pixels (0..1, 0..1): two inked, two empty; destination (1, 0) sees (1..2, 0..1), one inked.
TEST_F(Resample, OneBitBoxAverage) {
  struct Case {
    uint32_t before;
    int overwrite;
    uint32_t at0, at1;
  } cases[] = {
      // alpha (256 x (255 - 510 / 4)) >> 8 = 128, and 64 for one sample of four.
      {0x00FFFFFF, 1, 0x80000000, 0x40000000},
      // Blended over white paper: z = 128 (64), each channel 255 - 127 (63), alpha 255 - 126 (190).
      {0x00FFFFFF, 0, 0x81808080, 0x41C0C0C0},
      // Fully covered pixels are left alone, also by an overwriting draw.
      {0xFF123456, 1, 0xFF123456, 0xFF123456},
  };
  for (const Case& c : cases) {
    PKBitmapLayer layer;
    Image image = art(1);
    fillValue(image.get(), KxRect(0, 0, 2, 1), 1);
    attach(layer, std::move(image));
    Image page = colourPage(450, c.before);
    PKDrawRequest rq = request(8, 8);
    rq.overwrite = c.overwrite;
    Resample1Bit(layer, page.get(), nullptr, rq);
    EXPECT_EQ(word(page.get(), 0, 0), c.at0) << std::hex << c.before << " " << c.overwrite;
    EXPECT_EQ(word(page.get(), 1, 0), c.at1) << std::hex << c.before << " " << c.overwrite;
    EXPECT_EQ(word(page.get(), 0, 2), c.before);  // layer rows 2..3 hold no ink
  }
}

TEST_F(Resample, OneBitInkColourAndMask) {
  PKBitmapLayer layer;
  Image image = art(1);
  fillValue(image.get(), KxRect(0, 0, 64, 64), 1);
  attach(layer, std::move(image));
  layer.SetColorMode(1);
  layer.SetMainColor(0x000000FF);  // red; its alpha byte plays no part
  Image page = colourPage(450, 0);
  Image mask = make(8, 64, 64, 450);
  fillValue(mask.get(), KxRect(0, 0, 64, 64), 0);
  fillValue(mask.get(), KxRect(1, 0, 2, 1), 3);  // odd: the colour is inverted there
  Resample1Bit(layer, page.get(), mask.get(), overwriting(8, 8));
  EXPECT_EQ(word(page.get(), 0, 0), 0xFF0000FFu);
  EXPECT_EQ(word(page.get(), 1, 0), 0xFFFFFF00u);
}

// A fully inked box has alpha 255: black ink is black at every pixel, ink of grey 255
// white at every pixel.
TEST_F(Resample, OneBitIntoTwoTone) {
  for (uint32_t main : {0x000000u, 0xFFFFFFu}) {
    PKBitmapLayer layer;
    Image image = art(1);
    fillValue(image.get(), KxRect(0, 0, 64, 64), 1);
    attach(layer, std::move(image));
    layer.SetColorMode(1);
    layer.SetMainColor(main);
    Image out = make(2, 48, 48, 450);
    Resample1Bit(layer, out.get(), nullptr, request(40, 40));
    const int expected = main ? 2 : 3;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(value2(out.get(), x, y), expected) << x << "," << y;
    EXPECT_EQ(value2(out.get(), 40, 0), 0);  // outside the request
  }
}

TEST_F(Resample, CoveredPixelsAreSkipped) {
  struct Case {
    Routine routine;
    int layerDepth;
    uint32_t ink;
    int dstDepth;
    uint32_t covered;
  } cases[] = {
      {Resample1Bit, 1, 1, 32, 0xFF123456},  {Resample2Bit, 2, 3, 32, 0xFF123456},
      {Resample8Bit, 8, 255, 32, 0xFF123456}, {ResampleColour, 32, 0xFF0000FF, 32, 0xFF123456},
      {SampleToTwoTone, 1, 1, 2, 2},          {Resample1Bit, 1, 1, 2, 2},
  };
  for (const Case& c : cases) {
    PKBitmapLayer layer;
    Image image = art(c.layerDepth);
    fillValue(image.get(), KxRect(0, 0, 64, 64), c.ink);
    attach(layer, std::move(image));
    Image page = make(c.dstDepth, 48, 48, 450);
    fillValue(page.get(), KxRect(0, 0, 48, 48), c.covered);
    fillValue(page.get(), KxRect(4, 0, 5, 1), 0);  // one open pixel shows the routine draws
    const uint32_t before = word(page.get(), 0, 0);
    c.routine(layer, page.get(), nullptr, request(48, 48));
    EXPECT_EQ(word(page.get(), 0, 0), before) << c.layerDepth << " into " << c.dstDepth;
    EXPECT_NE(word(page.get(), 4, 0), 0u) << c.layerDepth << " into " << c.dstDepth;
  }
}

TEST_F(Resample, TwoBitColourTable) {
  struct Case {
    uint8_t pixel;
    int colourMode, drawMain, drawSub;
    uint32_t main, sub;
    uint32_t expected;  // overwritten word at (0, 0); 0x00FFFFFF = nothing drawn
  } cases[] = {
      {2, 1, 1, 0, 0x000000, 0x00FF00, 0x00FFFFFF},  // white without draw-sub is transparent
      {2, 1, 1, 1, 0x000000, 0x00FF00, 0xFF00FF00},  // the sub colour
      {3, 1, 1, 1, 0x000000, 0x00FF00, 0x00FFFFFF},  // a main word of 0 is transparent too
      {3, 1, 1, 1, 0x000080, 0x00FF00, 0xFF000080},
      {3, 1, 0, 1, 0x000080, 0x00FF00, 0x00FFFFFF},
      {3, 0, 1, 1, 0x000080, 0x00FF00, 0xFF000000},  // black outside colour mode
      {2, 0, 1, 1, 0x000080, 0x00FF00, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    PKBitmapLayer layer;
    Image image = art(2);
    fillValue(image.get(), KxRect(0, 0, 64, 64), c.pixel);
    attach(layer, std::move(image));
    layer.SetColorMode(c.colourMode);
    layer.SetDrawMainColor(c.drawMain);
    layer.SetDrawSubColor(c.drawSub);
    layer.SetMainColor(c.main);
    layer.SetSubColor(c.sub);
    Image page = colourPage(450, 0x00FFFFFF);
    Resample2Bit(layer, page.get(), nullptr, overwriting(8, 8));
    EXPECT_EQ(word(page.get(), 0, 0), c.expected)
        << int(c.pixel) << " mode " << c.colourMode << " main " << c.drawMain << " sub " << c.drawSub;
  }
}

TEST_F(Resample, EightBitAlphaByReduction) {
  struct Case {
    bool v3;
    int method, threshold;
    uint32_t expected;
  } cases[] = {
      {false, 0, 0, 0x4B000000},  // 300 x 256 / 256 / 4 = 75
      {true, 0, 0, 0x4B000000},
      {true, 1, 80, 0x00000000},  // mean 75 below the threshold
      {true, 1, 70, 0xFF000000},
  };
  for (const Case& c : cases) {
    PKRasterV3Layer v3;
    PKBitmapLayer plain;
    PKBitmapLayer& layer = c.v3 ? static_cast<PKBitmapLayer&>(v3) : plain;
    v3.SetSubtractiveMethod(c.method, c.threshold);
    Image image = art(8);
    fill(image.get(), KxRect(0, 0, 2, 1), [](int x, int) { return x ? 200u : 100u; });
    attach(layer, std::move(image));
    Image page = colourPage(450, 0x00FFFFFF);
    Resample8Bit(layer, page.get(), nullptr, overwriting(8, 8));
    EXPECT_EQ(word(page.get(), 0, 0), c.expected) << c.v3 << " " << c.method << " " << c.threshold;
  }
}

// Alpha is averaged over every sample read, colour only over the samples that have alpha.
TEST_F(Resample, ColourAveragesAlphaAndColourApart) {
  for (int overwrite : {1, 0}) {
    PKBitmapLayer layer;
    Image image = art(32);
    fill(image.get(), KxRect(0, 0, 2, 1), [](int x, int) { return x ? 0xFF00FF00u : 0xFF0000FFu; });
    attach(layer, std::move(image));
    Image page = colourPage(450, 0x00FFFFFF);
    PKDrawRequest rq = request(8, 8);
    rq.overwrite = overwrite;
    ResampleColour(layer, page.get(), nullptr, rq);
    // Overwrite: alpha 510 / 4, colour (127, 127, 0). Blend: w = 256 x 510 / 4 >> 8 = 127.
    EXPECT_EQ(word(page.get(), 0, 0), overwrite ? 0x7F007F7Fu : 0x8081C0C0u);
  }
}

TEST_F(Resample, SampleToTwoToneTakesTheNearestPixel) {
  PKBitmapLayer layer;
  Image image = make(2, 64, 64, 300);
  fillValue(image.get(), KxRect(0, 0, 64, 64), 0);
  fillValue(image.get(), KxRect(0, 0, 1, 1), 3);
  fillValue(image.get(), KxRect(1, 0, 2, 1), 2);
  attach(layer, std::move(image));
  Image out = make(2, 64, 64, 450);  // k = 2/3: destination x 0, 1 -> layer 0; x 2 -> layer 1
  Image mask = make(8, 64, 64, 450);
  fillValue(mask.get(), KxRect(0, 0, 64, 64), 0);
  fillValue(mask.get(), KxRect(1, 0, 3, 1), 1);
  SampleToTwoTone(layer, out.get(), mask.get(), request(8, 8));
  EXPECT_EQ(value2(out.get(), 0, 0), 3);
  EXPECT_EQ(value2(out.get(), 1, 0), 2);  // black, exchanged by the mask
  EXPECT_EQ(value2(out.get(), 2, 0), 3);  // white, exchanged
  EXPECT_EQ(value2(out.get(), 0, 1), 3);  // destination row 1 still samples layer row 0
  EXPECT_EQ(value2(out.get(), 0, 2), 0);
}

TEST_F(Resample, EqualResolutionTwoToneCopies) {
  // Layer row 0: ink at x 0..3 (1-bit) or black, white, black, white (2-bit). Mask bytes
  // 1, 3, 2, 0, 1 at x 0..4. Destination (5, 0) is already white.
  struct Case {
    Routine routine;
    int depth;
    int expected[6];
  } cases[] = {
      {Copy1BitToTwoTone, 1, {2, 2, 3, 3, 0, 2}},  // odd mask: ink becomes white
      {Copy2BitToTwoTone, 2, {2, 3, 3, 2, 0, 2}},  // odd mask: black and white exchange
  };
  for (const Case& c : cases) {
    PKBitmapLayer layer;
    Image image = art(c.depth);
    fill(image.get(), KxRect(0, 0, 6, 1), [&](int x, int) -> uint32_t {
      if (x > 3 && x != 5) return 0;
      return c.depth == 1 ? 1 : (x % 2 ? 2 : 3);
    });
    attach(layer, std::move(image));
    Image out = make(2, 64, 64, 600);
    fillValue(out.get(), KxRect(5, 0, 6, 1), 2);
    Image mask = make(8, 64, 64, 600);
    const int bytes[6] = {1, 3, 2, 0, 1, 0};
    fill(mask.get(), KxRect(0, 0, 6, 1), [&](int x, int) { return uint32_t(bytes[x]); });
    c.routine(layer, out.get(), mask.get(), request(64, 64));
    for (int x = 0; x < 6; ++x) EXPECT_EQ(value2(out.get(), x, 0), c.expected[x]) << c.depth << " x " << x;
  }
}

TEST_F(Resample, EightBitToTwoToneUsesTheMainColoursRedByte) {
  struct Case {
    uint32_t main;
    int expected;
  } cases[] = {{0x000000, 3}, {0x0000FF, 2}, {0xFFFF00, 3}};
  for (const Case& c : cases) {
    PKBitmapLayer layer;
    Image image = art(8);
    fillValue(image.get(), KxRect(0, 0, 1, 1), 255);
    attach(layer, std::move(image));
    layer.SetMainColor(c.main);
    Image out = make(2, 64, 64, 600);
    Draw8BitToTwoTone(layer, out.get(), nullptr, request(64, 64));
    EXPECT_EQ(value2(out.get(), 0, 0), c.expected) << std::hex << c.main;
    EXPECT_EQ(value2(out.get(), 1, 0), 0);
  }
}

TEST_F(Resample, PlainImagesAtTheLayerOffset) {
  // Position 6 high-resolution pixels = 3 layer pixels: layer (0, 0) and (5, 1) land on
  // (3, 0) and (8, 1), across a byte of the 1-bit image.
  PKBitmapLayer layer;
  Image image = art(1);
  fillValue(image.get(), KxRect(0, 0, 1, 1), 1);
  fillValue(image.get(), KxRect(5, 1, 6, 2), 1);
  attach(layer, std::move(image));
  layer.SetPosition(6, 0);
  Image bits = make(1, 64, 64, 600);
  DrawInto1BitImage(layer, bits.get(), request(64, 64));
  EXPECT_EQ(bit(bits.get(), 3, 0), 1);
  EXPECT_EQ(bit(bits.get(), 8, 1), 1);
  EXPECT_EQ(bit(bits.get(), 0, 0), 0);
  EXPECT_EQ(bit(bits.get(), 5, 1), 0);
  Image bytes = make(8, 64, 64, 600);
  fillValue(bytes.get(), KxRect(0, 0, 64, 64), 200);
  DrawInto8BitImage(layer, bytes.get(), request(64, 64));
  EXPECT_EQ(value8(bytes.get(), 3, 0), 0);  // a set bit writes 0
  EXPECT_EQ(value8(bytes.get(), 8, 1), 0);
  EXPECT_EQ(value8(bytes.get(), 0, 0), 200);
  // The request rectangle limits the copy.
  Image clipped = make(1, 64, 64, 600);
  PKDrawRequest rq = request(64, 64);
  rq.left = 4;
  DrawInto1BitImage(layer, clipped.get(), rq);
  EXPECT_EQ(bit(clipped.get(), 3, 0), 0);
  EXPECT_EQ(bit(clipped.get(), 8, 1), 1);
}

TEST_F(Resample, DepthsWithoutAPlainKernelDrawNothing) {
  PKBitmapLayer layer;
  Image image = art(32);
  fillValue(image.get(), KxRect(0, 0, 64, 64), 0xFF000000);
  attach(layer, std::move(image));
  Image bytes = make(8, 64, 64, 600);
  fillValue(bytes.get(), KxRect(0, 0, 64, 64), 7);
  DrawInto8BitImage(layer, bytes.get(), request(64, 64));
  EXPECT_EQ(value8(bytes.get(), 0, 0), 7);
}
