// The tone rasteriser: pixel blend, screens drawn into tiled images, the spectrum and ink
// coverage of a dot screen, block independence, and the noise functions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKToneRaster.h"
#include "PKToneRasteriser.h"
#include "PKToneWorkData.h"
#include "PkImage.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

namespace {

PkImagePtr Target(int depth, int width, int height) {
  PkImagePtr image = PkNewImage(depth, width, height);
  if (depth == 32) image->SetClearColor(uint32_t{0x00FFFFFF});
  if (depth == 24) image->SetClearColor(uint32_t{0xFFFFFF});
  if (depth == 16) image->SetClearColor(uint32_t{0x00FFFFFF});
  image->RectFill(KxRect(0, 0, width, height), 1, 0);
  return image;
}

PKToneDrawRecord RecordFor(KxVOffscreen* target, int outputKind = 0) {
  PKToneDrawRecord r;
  r.target = target;
  r.clip = KxRect(0, 0, target->GetWidth(), target->GetHeight());
  r.outputKind = outputKind;
  return r;
}

PKToneDrawParams DotScreen(int density, double lpi = 60.0, int angle = 45, int shape = 1) {
  PKToneDrawParams t;
  t.kind = 1;
  t.density = density;
  t.linesPerInch = lpi;
  t.angle = angle;
  t.dotShape = shape;
  return t;
}

// Ink of a 32-bit pixel 0..1 (1 - red / 255), or of a 16-bit pixel's grey.
std::vector<double> InkOf(KxVOffscreen* image) {
  const int w = image->GetWidth(), h = image->GetHeight(), depth = image->GetBitCount();
  std::vector<double> ink(static_cast<size_t>(w * h));
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = PkPixelAddress(image, x, y);
      const int v = !p ? 255 : depth == 16 ? p[1] : p[2];
      ink[static_cast<size_t>(y * w + x)] = 1.0 - v / 255.0;
    }
  return ink;
}

std::vector<uint8_t> Bytes(KxVOffscreen* image) {
  std::vector<uint8_t> out;
  KxVOffscreenAutoLock lock(image, 0);
  const int bytes = image->GetBitCount() / 8;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      const uint8_t* p = PkPixelAddress(image, x, y);
      for (int k = 0; k < bytes; ++k) out.push_back(p ? p[k] : 0xEE);
    }
  return out;
}

}  // namespace

TEST(ToneBlend, PixelRulesByDepth) {
  struct Case {
    int depth, a;
    uint32_t colour;
    bool direct, opposite;
    std::vector<uint8_t> before, after;
  } cases[] = {
      // Black at full opacity behind a clear white pixel: black, fully covered;
      // over a half-covered pixel it covers the rest.
      {32, 256, 0x000000, false, false, {255, 255, 255, 0}, {0, 0, 0, 255}},
      {32, 256, 0x000000, false, false, {255, 200, 255, 128}, {128, 73, 128, 255}},
      // Half opacity: half the room.
      {32, 128, 0x000000, false, false, {255, 255, 255, 0}, {130, 130, 130, 127}},
      // A red ink darkens green and blue only; reversed it darkens red only.
      {32, 256, 0x0000FF, false, false, {255, 255, 255, 0}, {0, 0, 255, 255}},
      {32, 256, 0x0000FF, false, true, {255, 255, 255, 0}, {255, 255, 0, 255}},
      // Covered pixels stay; opacity 1 changes nothing.
      {32, 256, 0x000000, false, false, {10, 20, 30, 255}, {10, 20, 30, 255}},
      {32, 1, 0x000000, false, false, {255, 255, 255, 0}, {255, 255, 255, 0}},
      // 16 bits: coverage, grey.
      {16, 256, 0x000000, false, false, {0, 255}, {255, 0}},
      {16, 256, 0x000000, false, true, {0, 255}, {255, 255}},
      // 24 bits and the direct path: a step toward the colour.
      {24, 256, 0x000000, false, false, {255, 255, 255}, {0, 0, 0}},
      {24, 129, 0xFFFFFF, false, false, {0, 0, 0}, {127, 127, 127}},
      {32, 256, 0x000000, true, true, {255, 255, 255, 7}, {0, 0, 0, 7}},
      // 2 bits: only transparent pixels take black (3) or white (2).
      {2, 256, 0x000000, false, false, {0x00}, {0xC0}},
      {2, 256, 0xFFFFFF, false, false, {0x00}, {0x80}},
      {2, 256, 0x000000, false, true, {0x00}, {0x80}},
      {2, 256, 0xFFFFFF, false, false, {0x40}, {0x40}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p = c.before;
    BlendToneBytes(p.data(), c.depth, 6, c.a, c.colour, c.direct, c.opposite);
    EXPECT_EQ(p, c.after) << "depth " << c.depth << " a " << c.a << " colour " << std::hex << c.colour;
  }
}

// A 60-line 30 % round dot at 600 dpi: its strongest frequency lies on the 45-degree
// diagonal at a period of 10 pixels, and it inks 30 % of the area.
TEST(ToneScreen, SixtyLineThirtyPercentSpectrumAndCoverage) {
  for (int outputKind : {0, 2}) {
    const int n = 252;  // 18 periods of the quantised (7, 7) screen
    PkImagePtr target = Target(32, n, n);
    PKToneDrawRecord record = RecordFor(target.get(), outputKind);
    PKToneWorkData work;
    ASSERT_EQ(DrawToneParams(DotScreen(30), record, &work, 0), 1);
    EXPECT_EQ(work.screenType, outputKind == 2 ? 8 : 9);
    const std::vector<double> ink = InkOf(target.get());
    double total = 0;
    for (double v : ink) total += v;
    EXPECT_NEAR(total / ink.size(), 0.30, 0.01) << "output kind " << outputKind;

    // Two-dimensional DFT, rows then columns.
    using C = std::complex<double>;
    std::vector<C> rows(static_cast<size_t>(n * n)), spectrum(static_cast<size_t>(n * n));
    std::vector<C> twiddle(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) twiddle[k] = std::polar(1.0, -2.0 * M_PI * k / n);
    for (int y = 0; y < n; ++y)
      for (int u = 0; u < n; ++u) {
        C sum = 0;
        for (int x = 0; x < n; ++x) sum += ink[static_cast<size_t>(y * n + x)] * twiddle[(u * x) % n];
        rows[static_cast<size_t>(y * n + u)] = sum;
      }
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < n; ++v) {
        C sum = 0;
        for (int y = 0; y < n; ++y) sum += rows[static_cast<size_t>(y * n + u)] * twiddle[(v * y) % n];
        spectrum[static_cast<size_t>(v * n + u)] = sum;
      }
    int bu = 0, bv = 0;
    double best = 0;
    for (int v = 0; v < n; ++v)
      for (int u = 0; u < n; ++u) {
        if (u == 0 && v == 0) continue;
        const double m = std::abs(spectrum[static_cast<size_t>(v * n + u)]);
        if (m > best) {
          best = m;
          bu = u;
          bv = v;
        }
      }
    const int fu = bu > n / 2 ? bu - n : bu, fv = bv > n / 2 ? bv - n : bv;
    const double period = n / std::hypot(fu, fv);
    EXPECT_NEAR(period, 10.0, 0.5) << fu << "," << fv;
    EXPECT_EQ(std::abs(fu), std::abs(fv)) << "peak off the diagonal: " << fu << "," << fv;
  }
}

// Drawn block by block, the screen is the same as drawn at once: the lattice carries
// across block edges and the work data is reused for every block.
TEST(ToneScreen, BlockByBlockEqualsOneDraw) {
  struct Case {
    PKToneDrawParams tone;
    int outputKind;
  };
  PKToneDrawParams gradationLike = DotScreen(45, 85.0, 15, 3);
  gradationLike.displayMode = 12;  // super cell of a dot screen
  PKToneDrawParams shapes = DotScreen(60, 20.0, 30, 1);
  shapes.displayMode = 10;
  PKToneDrawParams noise = DotScreen(40);
  noise.dotShape = 7;
  const Case cases[] = {{DotScreen(30), 0}, {DotScreen(55, 42.5, 20, 6), 2}, {gradationLike, 0}, {shapes, 0}, {noise, 0}};
  for (const Case& c : cases) {
    PkImagePtr whole = Target(32, 600, 300);
    PkImagePtr pieces = Target(32, 600, 300);
    PKToneDrawRecord record = RecordFor(whole.get(), c.outputKind);
    record.originX = 37;
    record.originY = -11;
    PKToneWorkData w1, w2;
    DrawToneParams(c.tone, record, &w1, 0);
    record.target = pieces.get();
    for (int y = 0; y < 300; y += 256)
      for (int x = 0; x < 600; x += 256) {
        record.clip = KxRect(x, y, std::min(x + 256, 600), std::min(y + 256, 300));
        DrawToneParams(c.tone, record, &w2, 0);
        EXPECT_EQ(w2.rebuild, 0);
      }
    EXPECT_EQ(Bytes(whole.get()), Bytes(pieces.get())) << "shape " << c.tone.dotShape << " mode " << c.tone.displayMode;
  }
}

// Every pixel of a dot screen takes the dot-image value of the one cell whose map, laid at
// its lattice point, covers it.
TEST(ToneScreen, DotsFollowTheLaidCellMaps) {
  PkImagePtr target = Target(32, 120, 90);
  PKToneDrawRecord record = RecordFor(target.get(), PKToneDrawRecord::kOutputTwoLevel);
  record.originX = 5;
  record.originY = 9;
  PKToneWorkData work;
  DrawToneParams(DotScreen(35, 55.0, 17), record, &work, 0);
  ASSERT_EQ(work.screenType, 8);
  const int a = work.vectorA, b = work.vectorB, W = work.geometry.width;
  const auto* labels = static_cast<const uint8_t*>(work.cellMap.Lock());
  const auto* dots = static_cast<const uint8_t*>(work.dotImage.Lock());
  std::vector<int> expect(120 * 90, -1);
  for (int row = -20; row <= 20; ++row)
    for (int col = -20; col <= 20; ++col) {
      const int X = 5 + a * col - b * row, Y = 9 + b * col + a * row;
      for (int i = 0; i < W; ++i)
        for (int j = 0; j < W; ++j) {
          const int x = X + j, y = Y + i;
          if (labels[i * W + j] == kToneCellOutside || x < 0 || y < 0 || x >= 120 || y >= 90) continue;
          expect[static_cast<size_t>(y * 120 + x)] = dots[i * W + j] != 255;
        }
    }
  work.cellMap.Unlock();
  work.dotImage.Unlock();
  const std::vector<double> ink = InkOf(target.get());
  for (int i = 0; i < 120 * 90; ++i) {
    ASSERT_NE(expect[i], -1);
    ASSERT_EQ(ink[i] > 0.5, expect[i] == 1) << "pixel " << i % 120 << "," << i / 120;
  }
}

TEST(ToneScreen, GreyDensityCrossAndCaller) {
  // A dot screen of density 0 drawn grey leaves every pixel as it was.
  for (int depth : {16, 32}) {
    PkImagePtr target = Target(depth, 64, 64);
    std::vector<uint8_t> before = Bytes(target.get());
    PKToneDrawParams tone = DotScreen(0);
    tone.displayMode = 2;
    DrawToneParams(tone, RecordFor(target.get()), nullptr, 0);
    EXPECT_EQ(Bytes(target.get()), before) << depth;
  }
  // Grey left to the caller for dot screens: nothing drawn, 0 returned.
  {
    PkImagePtr target = Target(32, 32, 32);
    std::vector<uint8_t> before = Bytes(target.get());
    PKToneDrawParams tone = DotScreen(50);
    tone.displayMode = 2;
    PKToneWorkData work;
    EXPECT_EQ(DrawToneParams(tone, RecordFor(target.get()), &work, 1), 0);
    EXPECT_EQ(work.rebuild, 0);
    EXPECT_EQ(Bytes(target.get()), before);
    // Drawn here otherwise: half grey everywhere.
    EXPECT_EQ(DrawToneParams(tone, RecordFor(target.get()), nullptr, 0), 1);
    EXPECT_NEAR(InkOf(target.get())[100], 0.5, 0.02);
  }
  // A full cross through the super cell inks every pixel.
  {
    PkImagePtr target = Target(32, 64, 64);
    PKToneDrawParams tone = DotScreen(100, 85.0, 30, 5);
    tone.displayMode = 12;
    DrawToneParams(tone, RecordFor(target.get()), nullptr, 0);
    for (double v : InkOf(target.get())) ASSERT_GT(v, 0.99);
  }
}

TEST(ToneScreen, ToneAreaSurroundAndTwoLevelTargets) {
  // Only the tone area's pixels are drawn; at 50 % the area is read every other pixel.
  PkImagePtr area = PkNewImage(1, 128, 128);
  area->RectFill(KxRect(0, 0, 64, 128), 0, 0xFF000000);
  for (double scale : {100.0, 50.0}) {
    PkImagePtr target = Target(32, 128, 128);
    PKToneDrawRecord record = RecordFor(target.get());
    record.toneArea = area.get();
    record.toneAreaRect = KxRect(0, 0, 128, 128);
    record.scalePercent = scale;
    PKToneDrawParams tone = DotScreen(100);
    DrawToneParams(tone, record, nullptr, 0);
    const std::vector<double> ink = InkOf(target.get());
    const int edge = scale == 100.0 ? 64 : 32;
    EXPECT_GT(ink[10 * 128 + edge - 1], 0.9) << scale;
    EXPECT_EQ(ink[10 * 128 + edge], 0.0) << scale;
    EXPECT_EQ(ink[100 * 128 + 127], 0.0) << scale;
  }
  // Output kind 1 paints the surroundings in the opposite colour first, then the dots.
  {
    PkImagePtr target = PkNewImage(24, 64, 64);
    target->SetClearColor(uint32_t{0x808080});
    target->RectFill(KxRect(0, 0, 64, 64), 1, 0);
    PKToneDrawRecord record = RecordFor(target.get(), PKToneDrawRecord::kOutputDirect);
    DrawToneParams(DotScreen(20), record, nullptr, 0);
    const std::vector<uint8_t> bytes = Bytes(target.get());
    int white = 0, dark = 0, untouched = 0;
    for (uint8_t v : bytes) {
      white += v >= 254;
      dark += v < 0x40;
      untouched += v == 0x80;
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(dark, 0);
    EXPECT_EQ(untouched, 0);
  }
  // A 2-bit target takes ink only where it was transparent: a second draw changes nothing.
  {
    PkImagePtr target = PkNewImage(2, 64, 64);
    PKToneDrawRecord record = RecordFor(target.get(), PKToneDrawRecord::kOutputTwoLevel);
    PKToneWorkData work;
    DrawToneParams(DotScreen(40), record, &work, 0);
    const std::vector<uint8_t> once = Bytes(target.get());
    DrawToneParams(DotScreen(40), record, &work, 0);
    EXPECT_EQ(Bytes(target.get()), once);
  }
}

TEST(ToneNoise, ScaleAndRepeatability) {
  float fx, fy, f0;
  GetNoiseScale(100, 0, 100.0f, 600, 0, &fx, &fy, &f0);
  const float h = fx;
  EXPECT_NEAR(h, 40 * 0.003921569f, 1e-6);
  EXPECT_FLOAT_EQ(fy, h);
  EXPECT_FLOAT_EQ(f0, 1.0f);
  // Stretch 10 halves the x frequency at angle 0 and acts on y at angle 100.
  GetNoiseScale(100, 10, 100.0f, 600, 0, &fx, &fy, &f0);
  EXPECT_FLOAT_EQ(fx, h / 2);
  EXPECT_FLOAT_EQ(fy, h);
  GetNoiseScale(100, 10, 100.0f, 600, 100, &fx, &fy, &f0);
  EXPECT_FLOAT_EQ(fx, h);
  EXPECT_FLOAT_EQ(fy, h / 2);
  // The frequencies stay within 0.002..0.998; both high takes 1.5 octaves.
  for (int size : {0, 1, 10, 100000}) {
    GetNoiseScale(size, 0, 100.0f, 600, 0, &fx, &fy, &f0);
    EXPECT_GE(fx, 0.002f);
    EXPECT_LE(fx, 0.998f);
  }
  GetNoiseScale(1, 0, 100.0f, 600, 0, &fx, &fy, &f0);
  EXPECT_FLOAT_EQ(f0, 1.5f);
  EXPECT_EQ(FractalNoise(3.3f, 1.2f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(FractalNoise(3.3f, 1.2f, 1.5f), GradientNoise(3.3f * 1.5f, 1.2f * 1.5f) / 1.5f);
  // Gradient noise is zero on the lattice and varies between.
  EXPECT_FLOAT_EQ(GradientNoise(2.0f, 7.0f), 0.0f);
  EXPECT_NE(GradientNoise(2.5f, 7.25f), 0.0f);

  // A noise tone draws the same pixels into two fresh targets, with about its density.
  PKToneDrawParams tone = DotScreen(30);
  tone.dotShape = 7;
  PkImagePtr one = Target(32, 200, 200), two = Target(32, 200, 200);
  DrawToneParams(tone, RecordFor(one.get(), 2), nullptr, 0);
  DrawToneParams(tone, RecordFor(two.get(), 2), nullptr, 0);
  EXPECT_EQ(Bytes(one.get()), Bytes(two.get()));
  double total = 0;
  for (double v : InkOf(one.get())) total += v;
  EXPECT_GT(total / 40000, 0.1);
  EXPECT_LT(total / 40000, 0.5);
}

// Image templates: masked source pixels are left out, white templates paint at full
// strength below 200 %, and reduced templates average their sub-samples.
TEST(ToneImageTemplate, MaskWhiteAndSubSamples) {
  PkImagePtr image = PkNewImage(24, 8, 8);
  image->SetClearColor(uint32_t{0});
  image->RectFill(KxRect(0, 0, 8, 8), 1, 0);  // black
  PkImagePtr mask = PkNewImage(8, 8, 8);
  // Columns 0 and 1 masked; in columns 2 and 3 every other pixel.
  {
    KxVOffscreenAutoLock lock(mask.get(), 1);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 2; ++x) {
        mask->MoveCursor(x, y);
        mask->Set8BitColor(255);
      }
      for (int x = 2; x < 4; ++x)
        if ((x + y) & 1) {
          mask->MoveCursor(x, y);
          mask->Set8BitColor(255);
        }
    }
  }
  PKToneDrawParams tone;
  tone.kind = 5;
  tone.toneImage = image.get();
  tone.maskImage = mask.get();
  tone.tileRect = KxRect(0, 0, 8, 8);
  const auto coverage = [](KxVOffscreen* t, int x, int y) {
    KxVOffscreenAutoLock lock(t, 0);
    return int(PkPixelAddress(t, x, y)[3]);
  };
  // Black at half opacity: unmasked pixels half covered, masked ones untouched.
  PkImagePtr target = Target(32, 16, 8);
  PKToneDrawRecord record = RecordFor(target.get());
  record.opacity = 128;
  PKToneDrawArea area;
  ASSERT_TRUE(PrepareToneDrawArea(record, area));
  DrawImageTone(tone, area, record);
  EXPECT_EQ(coverage(target.get(), 1, 3), 0);
  EXPECT_EQ(coverage(target.get(), 4, 3), 127);
  EXPECT_EQ(coverage(target.get(), 12, 3), 127);  // the tile repeats
  EXPECT_EQ(coverage(target.get(), 9, 3), 0);
  // White ignores the record's opacity below 200 %.
  tone.color = 0xFFFFFF;
  PkImagePtr white = Target(32, 16, 8);
  record.target = white.get();
  DrawImageTone(tone, area, record);
  EXPECT_EQ(coverage(white.get(), 0, 3), 0);
  EXPECT_EQ(coverage(white.get(), 4, 3), 254);
  // At 50 % each pixel averages two by two sub-samples: all masked stays untouched, one
  // unmasked is enough (the masked ones count as white).
  tone.color = 0;
  PkImagePtr reduced = Target(32, 8, 8);
  record.target = reduced.get();
  record.clip = KxRect(0, 0, 8, 8);
  record.scalePercent = 50.0;
  record.opacity = 256;
  ASSERT_TRUE(PrepareToneDrawArea(record, area));
  DrawImageTone(tone, area, record);
  EXPECT_EQ(coverage(reduced.get(), 0, 1), 0);
  EXPECT_EQ(coverage(reduced.get(), 1, 1), 128);  // grey (255 + 255 + 0 + 0) / 4
  EXPECT_EQ(coverage(reduced.get(), 2, 1), 255);
}

// A renderer that fails releases the work data and passes the failure on; the next draw
// builds it again.
TEST(ToneScreen, FailedDrawReleasesTheWorkData) {
  PkImagePtr target = Target(32, 64, 64);
  PKToneDrawParams tone = DotScreen(50, 85.0, 30, 2);
  tone.displayMode = 12;
  PKToneWorkData work;
  qzFailAllocationAfter(0);
  int code = 0;
  try {
    DrawToneParams(tone, RecordFor(target.get()), &work, 0);
  } catch (const KxException& e) {
    code = e.GetErrorCode();
  }
  qzFailAllocationAfter(-1);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(work.rebuild, 1);
  EXPECT_TRUE(work.thresholdTile.IsEmpty());
  EXPECT_EQ(DrawToneParams(tone, RecordFor(target.get()), &work, 0), 1);
  EXPECT_FALSE(work.thresholdTile.IsEmpty());
  EXPECT_EQ(work.rebuild, 0);
}

TEST(ToneSamplers, DarknessWrapAndShapePhases) {
  uint8_t identity[256], lighter[256];
  for (int i = 0; i < 256; ++i) {
    identity[i] = static_cast<uint8_t>(i);
    lighter[i] = static_cast<uint8_t>(std::min(255, i + 100));
  }
  EXPECT_EQ(DarknessOfColour(0xFFFFFF, 0, identity), 0);
  EXPECT_EQ(DarknessOfColour(0x000000, 0, identity), 4096);
  EXPECT_EQ(DarknessOfColour(0x808080, 0, identity), 4096 - (256 * 128) / 16);
  // Through a level map that lightens every byte; white stays white.
  EXPECT_EQ(DarknessOfColour(0x9B9B9B, 1, lighter), 0);
  EXPECT_EQ(DarknessOfColour(0x000000, 1, lighter), 4096 - (256 * 100) / 16);
  int x = -1, y = 7;
  WrapIntoRect(x, y, KxRect(0, 0, 5, 4));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 3);
  // Round spots: inside the disc first, then clipped to the inner square, then the paper
  // shrinking from the corners.
  EXPECT_EQ(GetCoverageSamples(1, 1607), 1);
  EXPECT_EQ(GetCoverageSamples(1, 2047), 2);
  EXPECT_EQ(GetCoverageSamples(1, 2486), 3);
  EXPECT_EQ(GetCoverageSamples(1, 2487), 4);
  EXPECT_EQ(GetCoverageSamples(2, 3072), 4);
  const double h = 10.0;
  EXPECT_TRUE(ToneShapeCovers(1, 1000, 25.0, 3.0, 3.0, h, 45));
  EXPECT_FALSE(ToneShapeCovers(1, 1000, 25.0, 4.0, 3.0, h, 45));
  EXPECT_FALSE(ToneShapeCovers(1, 2000, 200.0, 9.0, 4.0, h, 45));  // outside the inner square
  EXPECT_TRUE(ToneShapeCovers(1, 3000, 20.0, 5.0, 5.0, h, 45));    // 50 from every corner
  EXPECT_FALSE(ToneShapeCovers(1, 3000, 20.0, 9.0, 9.0, h, 45));   // next to a corner
  EXPECT_TRUE(ToneShapeCovers(4, 0, 2.0, 9.0, 1.0, h, 45));        // a band along the screen
  EXPECT_FALSE(ToneShapeCovers(4, 0, 2.0, 9.0, 1.0, h, 135));      // ... across it
  EXPECT_TRUE(ToneShapeCovers(5, 0, 2.0, 9.0, 1.0, h, 0));         // the cross is the square's rest
  EXPECT_FALSE(ToneShapeCovers(5, 0, 2.0, 1.0, 1.0, h, 0));
}

// Where the colour-switch image marks a pixel (bit 0), the opposite colour is drawn.
TEST(ToneScreen, ColourSwitchDrawsTheOppositeColour) {
  PkImagePtr target = Target(32, 64, 32);
  PkImagePtr reverse = PkNewImage(8, 64, 32);
  reverse->RectFill(KxRect(0, 0, 32, 32), 0, 0xFF000000 | 0xFEFEFE);  // 255 - 0xFE = 1
  PKToneDrawRecord record = RecordFor(target.get());
  record.colorSwitch = reverse.get();
  DrawToneParams(DotScreen(100), record, nullptr, 0);
  KxVOffscreenAutoLock lock(target.get(), 0);
  const uint8_t* left = PkPixelAddress(target.get(), 10, 10);
  EXPECT_EQ(left[3], 255);
  EXPECT_EQ(left[2], 255);
  const uint8_t* right = PkPixelAddress(target.get(), 50, 10);
  EXPECT_EQ(right[3], 255);
  EXPECT_LT(right[2], 5);
}

// A full-level screen inks every pixel of its cells, so a pixel left white is one the
// lattice walk did not reach: a black pattern turned either way, super cells of
// orders 2 to 4, an origin left of and above the clip, and bounds taken around that clip.
TEST(ToneLattice, WalkReachesEveryPixelAtAnyAngleAndOrder) {
  PkImagePtr pattern = PkNewImage(24, 16, 16);
  pattern->RectFill(KxRect(0, 0, 16, 16), 0, 0u);
  struct Case {
    double lpi;
    int order;
  };
  for (const Case c : {Case{60.0, 2}, Case{109.0, 3}, Case{150.0, 4}})
    for (int angle : {-75, -30, 0, 30, 60}) {
      PkImagePtr target = Target(32, 101, 77);
      PKToneDrawRecord record = RecordFor(target.get());
      record.clip = KxRect(13, 5, 97, 70);
      record.originX = -7;
      record.originY = -11;
      PKToneDrawParams tone;
      tone.kind = 3;
      tone.linesPerInch = c.lpi;
      tone.angle = angle;
      tone.toneImage = pattern.get();
      tone.tileRect = KxRect(0, 0, 16, 16);
      PKToneWorkData work;
      DrawToneParams(tone, record, &work, 0);
      ASSERT_EQ(work.screenType, PKToneWorkData::kScreenSuperCell);
      ASSERT_EQ(work.superCellOrder, c.order);
      ASSERT_EQ(work.vectorB < 0, angle < 0);
      const std::vector<double> ink = InkOf(target.get());
      int wrong = 0, fx = -1, fy = -1;
      for (int y = 0; y < 77; ++y)
        for (int x = 0; x < 101; ++x) {
          const bool inClip = x >= 13 && x < 97 && y >= 5 && y < 70;
          if ((ink[static_cast<size_t>(y * 101 + x)] > 0.9) != inClip && wrong++ == 0) {
            fx = x;
            fy = y;
          }
        }
      EXPECT_EQ(wrong, 0) << "lpi " << c.lpi << " angle " << angle << " first at " << fx << "," << fy;
    }
  // The bounds themselves: any sign of the vector; the first point a multiple of the order.
  const PKToneLatticeBounds b = GetRotatedBounds(KxRect(-40, -40, 40, 40), 0, 0, 8, -3, 3);
  EXPECT_EQ(b.firstColumn % 3, 0);
  EXPECT_EQ(b.firstRow % 3, 0);
  EXPECT_LE(b.firstColumn, -5 - 6);
  EXPECT_GE(b.lastColumn, 5 + 6);
  const PKToneLatticeBounds none = GetRotatedBounds(KxRect(0, 0, 10, 10), 0, 0, 0, 0, 1);
  EXPECT_EQ(none.lastColumn - none.firstColumn, 0);
}

// The tone area as the draw reads it row by row is the area of IsInsideDrawMask, pixel for
// pixel: 1- and 8-bit area images, reductions and free scales, a tone area offset.
TEST(ToneScreen, DrawMaskEdgesMatchIsInsideDrawMask) {
  for (int depth : {1, 8}) {
    PkImagePtr mask = PkNewImage(depth, 90, 70);
    const uint32_t ink = depth == 1 ? 0xFF000000u : 0x80u;
    mask->RectFill(KxRect(10, 7, 41, 30), 0, ink);
    mask->RectFill(KxRect(55, 33, 56, 60), 0, ink);  // one pixel wide
    mask->RectFill(KxRect(0, 69, 90, 70), 0, ink);   // the last row
    for (double scale : {100.0, 50.0, 75.0, 200.0}) {
      PkImagePtr target = Target(32, 180, 140);
      PKToneDrawRecord record = RecordFor(target.get());
      record.toneArea = mask.get();
      record.toneAreaRect = KxRect(0, 0, 90, 70);
      record.toneAreaOffsetX = 3;
      record.toneAreaOffsetY = -2;
      record.scalePercent = scale;
      PKToneDrawParams tone = DotScreen(100);
      tone.displayMode = 2;  // flat grey: every pixel of the area takes full ink
      DrawToneParams(tone, record, nullptr, 0);
      PKToneDrawArea area;
      ASSERT_TRUE(PrepareToneDrawArea(record, area));
      const std::vector<double> drawn = InkOf(target.get());
      int inside = 0;
      for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 180; ++x) {
          const bool in = x >= area.rect.left && x < area.rect.right && y >= area.rect.top && y < area.rect.bottom &&
                          IsInsideDrawMask(area, record, x, y);
          inside += in;
          ASSERT_EQ(drawn[static_cast<size_t>(y * 180 + x)] > 0.9, in)
              << "depth " << depth << " scale " << scale << " at " << x << "," << y;
        }
      EXPECT_GT(inside, 0);
    }
    // The rule itself at the edges: (x r, y r) less the offset at a reduction; truncated
    // x / s less the offset at a free scale.
    PKToneDrawRecord record;
    record.toneArea = mask.get();
    record.toneAreaOffsetX = 3;
    record.toneAreaOffsetY = -2;
    PKToneDrawArea half;
    half.reduction = 2;
    half.offsetX = 3;
    half.offsetY = -2;
    EXPECT_TRUE(IsInsideDrawMask(half, record, 7, 3));   // (11, 8)
    EXPECT_FALSE(IsInsideDrawMask(half, record, 6, 3));  // (9, 8)
    EXPECT_TRUE(IsInsideDrawMask(half, record, 29, 18)); // (55, 38)
    EXPECT_FALSE(IsInsideDrawMask(half, record, 30, 18)); // (57, 38)
    PKToneDrawArea free;
    free.reduction = 0;
    free.scale = 0.75;
    free.offsetX = 3;
    free.offsetY = -2;
    EXPECT_TRUE(IsInsideDrawMask(free, record, 10, 4));   // (13 - 3, 5 + 2) = (10, 7)
    EXPECT_FALSE(IsInsideDrawMask(free, record, 9, 4));   // (12 - 3, 7) = (9, 7)
    EXPECT_FALSE(IsInsideDrawMask(free, record, 10, 3));  // (10, 4 + 2) = (10, 6)
  }
}
