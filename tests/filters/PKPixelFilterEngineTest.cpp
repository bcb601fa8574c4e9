// The pixel filter engine: its tables against hand-worked entries, the table
// application by source and target depth (the threshold a placement uses to
// make a 2-bit layer from a colour picture), the ordered dither's pattern,
// error diffusion and automatic brightness and contrast.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKPixelFilterEngine.h"

using namespace PKTOOL;

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

Image Make(int depth, int w, int h) {
  pktest::EnsurePool();
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), w, h, 600.0);
  return image;
}

using Table = std::array<uint8_t, 256>;

template <class Result>
Table Build(const _ADJUSTPARAM& p, Result (PKPixelFilterEngine::*make)(uint8_t*)) {
  PKPixelFilterEngine engine(p);
  Table t{};
  if constexpr (std::is_void_v<Result>) {
    (engine.*make)(t.data());
  } else {
    EXPECT_EQ((engine.*make)(t.data()), 1);
  }
  return t;
}

_ADJUSTPARAM Identity() {
  _ADJUSTPARAM p;
  PKPixelFilter::MakeIdentityTable(p.curve);
  return p;
}

TEST(PixelFilterTables, HandWorkedEntries) {
  _ADJUSTPARAM p = Identity();
  // No contrast or brightness (or values out of range) and an identity curve: identity.
  for (int outOfRange : {0, 128, -128}) {
    p.contrast = p.brightness = outOfRange;
    const Table t = Build(p, &PKPixelFilterEngine::MakeBrightnessContrastTable);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i) << outOfRange;
  }
  // Contrast 10 stretches 10..245 over 0..255; brightness 20 lightens by 20.
  p.contrast = 10;
  p.brightness = 0;
  Table t = Build(p, &PKPixelFilterEngine::MakeBrightnessContrastTable);
  EXPECT_EQ(t[10], 0);
  EXPECT_EQ(t[245], 255);
  EXPECT_EQ(t[128], 128);
  p.contrast = 0;
  p.brightness = 20;
  t = Build(p, &PKPixelFilterEngine::MakeBrightnessContrastTable);
  EXPECT_EQ(t[20], 0);
  EXPECT_EQ(t[255], 235);
  EXPECT_EQ(t[100], 80);

  struct Threshold {
    int t, zeroUpTo;
  };
  for (const Threshold& c : {Threshold{255, 255}, Threshold{0, 0}, Threshold{127, 127}, Threshold{-1, -1}}) {
    p.threshold = c.t;
    t = Build(p, &PKPixelFilterEngine::MakeThresholdTable);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i <= c.zeroUpTo ? 0 : 255) << c.t << " " << i;
  }

  struct Posterize {
    int levels;
    std::vector<std::pair<int, int>> ranges;  // last entry of each output
  };
  for (const Posterize& c : {Posterize{4, {{64, 0}, {128, 85}, {192, 170}, {255, 255}}},
                             Posterize{3, {{86, 0}, {171, 127}, {255, 255}}}, Posterize{1, {{128, 0}, {255, 255}}},
                             Posterize{2, {{128, 0}, {255, 255}}}}) {
    p.levelsCount = c.levels;
    t = Build(p, &PKPixelFilterEngine::MakePosterizeTable);
    int from = 0;
    for (auto [last, value] : c.ranges) {
      for (int i = from; i <= last; ++i) ASSERT_EQ(t[i], value) << c.levels << " " << i;
      from = last + 1;
    }
  }
  p.levelsCount = 50;
  const Table twenty = Build(p, &PKPixelFilterEngine::MakePosterizeTable);
  p.levelsCount = 20;
  EXPECT_EQ(twenty, Build(p, &PKPixelFilterEngine::MakePosterizeTable));

  p.levelInput[0] = 255;    // white
  p.levelInput[1] = 127.5;  // mid
  p.levelInput[2] = 0;      // black
  p.levelOutput[0] = 0;     // bright
  p.levelOutput[1] = 127;   // mid
  p.levelOutput[2] = 255;   // dark
  t = Build(p, &PKPixelFilterEngine::MakeLevelsTable);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 0);
  EXPECT_EQ(t[2], 1);
  EXPECT_EQ(t[128], 127);
  EXPECT_EQ(t[254], 253);
  EXPECT_EQ(t[255], 255);

  // The dark line runs up to brightness 126 and the bright one from 127,
  // wherever the mid point lies: with the mid point at 64 the dark line goes
  // on past it (brightness 100 gives 12, not the bright line's 81).
  p.levelInput[1] = 64;
  p.levelOutput[1] = 100;
  t = Build(p, &PKPixelFilterEngine::MakeLevelsTable);
  EXPECT_EQ(t[255 - 100], 12);
  EXPECT_EQ(t[255 - 126], 0);
  EXPECT_EQ(t[255 - 127], 67);
}

// Runs of bins above the threshold; a run ends only after 30 bins at or below
// it, so a gap of 29 keeps one run and a gap of 30 makes a second one.
TEST(PixelFilterTables, HistogramRangeRunsAndGaps) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> filled;  // bins first..last counted 5
    int low, high, found, wide;
  } cases[] = {
      {"empty", {}, 255, 0, 1, 1},
      {"a gap of 29 bins inside one run", {{10, 69}, {100, 104}}, 10, 105, 1, 1},
      {"a gap of 30 bins ends the run; the short second run is left out", {{10, 69}, {101, 105}}, 10, 70, 1, 1},
      {"two long runs", {{10, 69}, {120, 139}}, 10, 140, 1, 1},
      {"one narrow run: the filled bins, not wide", {{100, 120}}, 100, 120, 0, 0},
      {"three runs far apart", {{0, 20}, {80, 100}, {160, 180}}, 0, 181, 1, 1},
  };
  for (const Case& c : cases) {
    uint32_t counts[256] = {};
    for (auto [first, last] : c.filled)
      for (int j = first; j <= last; ++j) counts[j] = 5;
    int low = -1, high = -1, found = -1, wide = -1;
    EXPECT_EQ(AnalyseHistogramRange(counts, low, high, 1, found, wide), 1) << c.what;
    EXPECT_EQ(low, c.low) << c.what;
    EXPECT_EQ(high, c.high) << c.what;
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_EQ(wide, c.wide) << c.what;
  }
}

uint32_t At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 2: return image->Get2BitColor();
    case 8: return image->Get8BitColor();
    default: return image->Get32BitColor();
  }
}

void Put(KxVOffscreen* image, int x, int y, uint32_t colour) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  image->Set32BitColor(colour);
}

// A colour picture made 2-bit through the threshold table, as a placement
// commits it: dark colours black, light ones white, every pixel written.
TEST(PixelFilterApply, ThresholdMakesTwoBitBlackAndWhiteFromColour) {
  Image colour = Make(24, 8, 4);
  colour->RectFill(KxRect(0, 0, 8, 4), 0, 0xFFFFFFFFu);
  Put(colour.get(), 1, 1, 0xFF203040u);  // dark blue
  Put(colour.get(), 2, 1, 0xFFC0C0C0u);  // light grey
  Image layer = Make(2, 8, 4);
  _ADJUSTPARAM p;
  p.threshold = 127;
  PKPixelFilterEngine engine(p);
  Table t{};
  engine.MakeThresholdTable(t.data());
  engine.ApplyTable(layer.get(), KxRect(0, 0, 8, 4), colour.get(), t.data());
  EXPECT_EQ(At(layer.get(), 1, 1), uint32_t(KxVOffscreen::cbBlack2Bit));
  EXPECT_EQ(At(layer.get(), 2, 1), uint32_t(KxVOffscreen::cbWhite2Bit));
  EXPECT_EQ(At(layer.get(), 7, 3), uint32_t(KxVOffscreen::cbWhite2Bit));
}

TEST(PixelFilterApply, DepthRulesAbsentBlocksAndClearPixels) {
  _ADJUSTPARAM p;
  p.threshold = 100;
  PKPixelFilterEngine engine(p);
  Table t{};
  engine.MakeThresholdTable(t.data());
  Table inverse{};
  for (int i = 0; i < 256; ++i) inverse[i] = uint8_t(255 - i);

  // 8-bit target over a source without blocks: table[0] everywhere.
  Image empty = Make(8, 300, 20);
  Image grey = Make(8, 300, 20);
  engine.ApplyTable(grey.get(), KxRect(0, 0, 300, 20), empty.get(), inverse.data());
  EXPECT_EQ(At(grey.get(), 0, 0), 255u);
  EXPECT_EQ(At(grey.get(), 299, 19), 255u);

  // 8-bit source into 32 bits: ink becomes black with the table's alpha, no ink leaves the target.
  Image density = Make(8, 4, 1);
  {
    KxVOffscreenAutoLock lock(density.get(), 1);
    density->MoveCursor(0, 0);
    density->Set8BitColor(200);
  }
  Image rgba = Make(32, 4, 1);
  Put(rgba.get(), 1, 0, 0x80112233u);
  engine.ApplyTable(rgba.get(), KxRect(0, 0, 4, 1), density.get(), t.data());
  EXPECT_EQ(At(rgba.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(At(rgba.get(), 1, 0), 0x80112233u);

  // 32-bit source: alpha 0 leaves the target, others map each channel, alpha kept.
  Image source = Make(32, 2, 1);
  Put(source.get(), 0, 0, 0x00FFFFFFu);
  Put(source.get(), 1, 0, 0x40000000u);
  Image out = Make(32, 2, 1);
  Put(out.get(), 0, 0, 0xFF123456u);
  engine.ApplyTable(out.get(), KxRect(0, 0, 2, 1), source.get(), inverse.data());
  EXPECT_EQ(At(out.get(), 0, 0), 0xFF123456u);
  EXPECT_EQ(At(out.get(), 1, 0), 0x40FFFFFFu);

  // A chain applies its tables one after the other.
  const uint8_t* both[] = {inverse.data(), t.data()};
  Image chained = Make(8, 4, 1);
  engine.ApplyTableChain(chained.get(), KxRect(0, 0, 4, 1), density.get(), both, 2);
  EXPECT_EQ(At(chained.get(), 0, 0), 0u);  // 200 -> 55 -> no ink
}

TEST(PixelFilterBinarise, OrderedDitherPatternAndTransparency) {
  Image grey = Make(32, 8, 8);
  // Density 128 (level 8): ranks 1 to 8 of every cell get ink; fully opaque.
  grey->RectFill(KxRect(0, 0, 8, 8), 0, 0xFF7F7F7Fu);
  Put(grey.get(), 7, 7, 0x00FFFFFFu);  // transparent white
  Image out = Make(2, 8, 8);
  PKPixelFilterEngine engine{_ADJUSTPARAM()};
  engine.OrderedDither(out.get(), KxRect(0, 0, 8, 8), grey.get());
  constexpr int kRank[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};
  int black = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint32_t v = At(out.get(), x, y);
      EXPECT_EQ(v, kRank[x][y] <= 8 ? uint32_t(KxVOffscreen::cbBlack2Bit) : uint32_t(KxVOffscreen::cbWhite2Bit))
          << x << "," << y;
      black += v == KxVOffscreen::cbBlack2Bit;
    }
  EXPECT_EQ(black, 8);
  EXPECT_EQ(At(out.get(), 7, 7), 0u);
}

TEST(PixelFilterBinarise, ErrorDiffusionKeepsTheMeanDensity) {
  struct Case {
    uint8_t density;
    int minInk, maxInk;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{255, 1024, 1024}, Case{128, 450, 574}}) {
    Image image = Make(8, 32, 32);
    {
      KxVOffscreenAutoLock lock(image.get(), 1);
      for (int y = 0; y < 32; ++y) {
        image->MoveCursor(0, y);
        for (int x = 0; x < 32; ++x) {
          image->Set8BitColor(c.density == 0 ? 1 : c.density);  // density 1 keeps the block
          image->NextCursorX();
        }
      }
    }
    if (c.density == 0) {
      KxVOffscreenAutoLock lock(image.get(), 1);
      image->MoveCursor(0, 0);
      image->Set8BitColor(0);
    }
    Image out = Make(8, 32, 32);
    PKPixelFilterEngine engine{_ADJUSTPARAM()};
    engine.ErrorDiffuse(image.get(), out.get());
    int ink = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ink += At(out.get(), x, y) == 255;
    EXPECT_GE(ink, c.minInk) << int(c.density);
    EXPECT_LE(ink, c.maxInk) << int(c.density);
  }
}

TEST(PixelFilterAuto, UniformAreaGivesNoChangeAndARangeGivesAStretch) {
  Image flat = Make(8, 64, 64);
  flat->RectFill(KxRect(0, 0, 64, 64), 0, 0xFF808080u);
  PKPixelFilterEngine engine{_ADJUSTPARAM()};
  int32_t brightness = -1, contrast = -1;
  ASSERT_EQ(engine.AutoBrightnessContrast(flat.get(), KxRect(0, 0, 64, 64), &brightness, &contrast), 1);
  EXPECT_EQ(contrast, 0);
  EXPECT_EQ(brightness, 0);

  // Densities spread evenly over 60..187: the range found is narrower than
  // the full one, so the contrast stretches it.
  Image ramp = Make(8, 128, 64);
  {
    KxVOffscreenAutoLock lock(ramp.get(), 1);
    for (int y = 0; y < 64; ++y) {
      ramp->MoveCursor(0, y);
      for (int x = 0; x < 128; ++x) {
        ramp->Set8BitColor(uint8_t(60 + x));
        ramp->NextCursorX();
      }
    }
  }
  ASSERT_EQ(engine.AutoBrightnessContrast(ramp.get(), KxRect(0, 0, 128, 64), &brightness, &contrast), 1);
  EXPECT_GT(contrast, 0);
}

}  // namespace
