// The pixel filter engine bound to a page edit view: the page's selection
// narrows the table application, the chain, the ordered dither and the error
// diffusion (which still spreads its error over unselected pixels); a threshold
// above the table is clamped; the builders' progress captions; the dither's
// inversion and plain threshold; levels and threshold tables against an outside
// reference (ImageMagick's -level and -threshold on the same grey picture), and
// posterize against its definition for every level count.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../model/selection/SelectionFixture.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKPixelFilterEngine.h"
#include "PkPdfTools.h"
#include "FilterTestImages.h"
#include "PkScratchFolder.h"

namespace seltest {

namespace {

using filtertest::Get;

using filtertest::Fill;

class PixelFilterTarget : public SelectionTest {
protected:
  void SetUp() override {
    SelectionTest::SetUp();
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    layer = Raster(kWidth, kHeight, 8, 600.0);
  }
  void TearDown() override {
    window.reset();
    layer.reset();
    SelectionTest::TearDown();
  }
  // An engine bound to the view with the test's layer as target.
  PKPixelFilterEngine Bound() {
    PKPixelFilterEngine engine{_ADJUSTPARAM()};
    engine.BindTarget(1);
    engine.view = &view;
    engine.layer = layer.get();
    return engine;
  }
  KxVOffscreen* Ink() const { return layer->GetImage(); }

  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
  std::unique_ptr<PKLayer> layer;
};

// An L-shaped selection: its bounds hold a corner that is not selected.
TEST_F(PixelFilterTarget, SelectionNarrowsTheTableAndTheChain) {
  Set(KxRect(100, 100, 140, 120));
  Set(KxRect(100, 120, 110, 160));
  uint8_t table[256];
  std::fill(std::begin(table), std::end(table), 200);
  const uint8_t* chain[] = {table, table};
  for (int chained : {0, 1}) {
    Fill(Ink(), KxRect(0, 0, kWidth, kHeight), 7);
    PKPixelFilterEngine engine = Bound();
    if (chained)
      engine.ApplyTableChain(Ink(), KxRect(0, 0, kWidth, kHeight), Ink(), chain, 2);
    else
      engine.ApplyTable(Ink(), KxRect(0, 0, kWidth, kHeight), Ink(), table);
    EXPECT_EQ(Get(Ink(), 100, 100), 200) << chained;
    EXPECT_EQ(Get(Ink(), 139, 119), 200) << chained;
    EXPECT_EQ(Get(Ink(), 105, 150), 200) << chained;
    EXPECT_EQ(Get(Ink(), 130, 150), 7) << chained;  // inside the bounds, not selected
    EXPECT_EQ(Get(Ink(), 99, 100), 7) << chained;
    EXPECT_EQ(Get(Ink(), 300, 300), 7) << chained;
  }
  // Ignoring the selection, or without a view, the whole rectangle.
  for (int bound : {0, 1}) {
    Fill(Ink(), KxRect(0, 0, kWidth, kHeight), 7);
    PKPixelFilterEngine engine = Bound();
    if (bound)
      engine.ignoreSelection = 1;
    else
      engine.BindTarget(1);
    engine.ApplyTable(Ink(), KxRect(0, 0, kWidth, kHeight), Ink(), table);
    EXPECT_EQ(Get(Ink(), 130, 150), 200) << bound;
    EXPECT_EQ(Get(Ink(), 300, 300), 200) << bound;
  }
  // A selection being transformed is not in force.
  Fill(Ink(), KxRect(0, 0, kWidth, kHeight), 7);
  area->transformState = 1;
  Bound().ApplyTable(Ink(), KxRect(0, 0, kWidth, kHeight), Ink(), table);
  EXPECT_EQ(Get(Ink(), 300, 300), 200);
  area->transformState = 0;
}

// The error diffuses over the whole content; only selected pixels are written,
// so they match the same pixels of a run without selection.
TEST_F(PixelFilterTarget, ErrorDiffusionWritesOnlyTheSelectionButSpreadsEverywhere) {
  Fill(Ink(), KxRect(0, 0, 64, 64), 128);
  std::unique_ptr<PKLayer> whole = Raster(kWidth, kHeight, 8, 600.0);
  Fill(whole->GetImage(), KxRect(0, 0, 64, 64), 128);
  PKPixelFilterEngine{_ADJUSTPARAM()}.ErrorDiffuse(whole->GetImage(), nullptr);
  Set(KxRect(32, 0, 64, 64));
  Bound().ErrorDiffuse(Ink(), nullptr);
  int differs = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (x < 32)
        ASSERT_EQ(Get(Ink(), x, y), 128) << x << "," << y;
      else
        differs += Get(Ink(), x, y) != Get(whole->GetImage(), x, y);
    }
  EXPECT_EQ(differs, 0);
}

TEST_F(PixelFilterTarget, OrderedDitherSkipsUnselectedGreyPixels) {
  Fill(Ink(), KxRect(0, 0, 16, 16), 255);
  Set(KxRect(0, 0, 8, 16));
  std::unique_ptr<PKLayer> out = Raster(kWidth, kHeight, 2, 600.0);
  Bound().OrderedDither(out->GetImage(), 0, 0, 16, 16, Ink(), 0, 0, 0, 1);
  EXPECT_EQ(Get(out->GetImage(), 3, 3), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(Get(out->GetImage(), 12, 3), 0);
}

TEST(PixelFilterTables, ThresholdAboveTheTableIsClampedAndCaptionsAreSet) {
  _ADJUSTPARAM p;
  PKPixelFilter::MakeIdentityTable(p.curve);
  for (int t : {255, 256, 300, 100000}) {
    p.threshold = t;
    PKPixelFilterEngine engine(p);
    uint8_t table[256];
    engine.MakeThresholdTable(table);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 0) << t << " " << i;
    EXPECT_EQ(engine.captionId, 15408u);
  }
  PKPixelFilterEngine engine(p);
  uint8_t table[256];
  engine.MakeBrightnessContrastTable(table);
  EXPECT_EQ(engine.captionId, 15403u);
  engine.captionId = 7;
  engine.MakeLevelsTable(table);
  EXPECT_EQ(engine.captionId, 7u);  // the levels builder leaves it
  engine.MakePosterizeTable(table);
  EXPECT_EQ(engine.captionId, 15408u);
  engine.showProgress = engine.ignoreSelection = 1;
  engine.BindTarget(1);
  EXPECT_EQ(engine.captionId, 0u);
  EXPECT_EQ(engine.showProgress, 0);
  EXPECT_EQ(engine.ignoreSelection, 0);
  EXPECT_EQ(engine.view, nullptr);
}

TEST(PixelFilterBinarise, InversionAndPlainThreshold) {
  pktest::EnsurePool();
  auto make = [](int depth) {
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
    image->Create(kxGetVirtualMemory(), 4, 1, 600.0);
    return std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>(image, KxVOffscreen::DeleteOffscreen);
  };
  auto colour = make(32);
  {
    KxVOffscreenAutoLock lock(colour.get(), 1);
    const uint32_t words[4] = {0x00FFFFFFu /* transparent white */, 0xFF000000u, 0xFFFFFFFFu, 0xFFF0F0F0u};
    for (int x = 0; x < 4; ++x) {
      colour->MoveCursor(x, 0);
      colour->Set32BitColor(words[x]);
    }
  }
  struct Case {
    int invert, dither;
    int expected[4];
  };
  // Light grey (density 15, level 1): the dither inks one cell in 16 (not x = 3
  // on row 0), the plain threshold inks any grey that is not white.
  for (const Case& c : {Case{0, 1, {0, 3, 2, 2}}, Case{1, 1, {3, 0, 3, 3}}, Case{0, 0, {0, 3, 2, 3}},
                        Case{1, 0, {3, 0, 3, 0}}}) {
    auto out = make(2);
    PKPixelFilterEngine{_ADJUSTPARAM()}.OrderedDither(out.get(), 0, 0, 4, 1, colour.get(), 0, 0, c.invert, c.dither);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(out.get(), x, 0), c.expected[x]) << c.invert << c.dither << " " << x;
  }
  // A 1-bit target gets black and transparent only.
  auto one = make(1);
  PKPixelFilterEngine{_ADJUSTPARAM()}.OrderedDither(one.get(), 0, 0, 4, 1, colour.get(), 0, 0, 0, 0);
  EXPECT_EQ(Get(one.get(), 1, 0), 1);
  EXPECT_EQ(Get(one.get(), 2, 0), 0);
}

// A grey level as ImageMagick's percentage of its quantum range.
std::string Percent(double level) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g%%", level / 2.55);
  return text;
}

// Levels with the mid point halfway (a straight line from black to white) and
// the threshold table, applied to every grey level, against ImageMagick on the
// same levels (brightness = 255 - density). ImageMagick rounds where the table
// truncates, and the table's two lines meet at the mid output 127 rather than
// 127.5: levels agree within 2, the threshold exactly.
TEST(PixelFilterReference, LevelsAndThresholdMatchImageMagick) {
  if (!pktest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not available";
  pktest::EnsurePool();
  KxVOffscreen* raw = KxVOffscreen::CreateOffscreen(8);
  raw->Create(kxGetVirtualMemory(), 256, 1, 600.0);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> density(raw, KxVOffscreen::DeleteOffscreen);
  std::string grey(256, '\0');
  {
    KxVOffscreenAutoLock lock(raw, 1);
    for (int b = 0; b < 256; ++b) {
      raw->MoveCursor(b, 0);
      raw->Set8BitColor(uint8_t(255 - b));
      grey[size_t(b)] = char(b);
    }
  }
  // A folder of this run's own: runs side by side must not share the files.
  const pktest::ScratchFolder scratch("levels");
  const std::string dir = scratch.Path() + "/";
  const std::string in = dir + "levels_in.gray";
  std::ofstream(in, std::ios::binary) << grey;
  struct Case {
    const char* name;
    double black, white;  // levels inputs (brightness)
    int threshold;        // -1: levels
    std::string magick;
    int tolerance;
  };
  const Case cases[] = {
      {"levels 40..220", 40, 220, -1, "-level " + Percent(40) + "," + Percent(220), 2},
      {"levels 10..128", 10, 128, -1, "-level " + Percent(10) + "," + Percent(128), 2},
      // Density above t inks: brightness below 255 - t is black.
      {"threshold 100", 0, 0, 100, "-threshold " + std::to_string((254 - 100) * 257 + 128), 0},
      {"threshold 0", 0, 0, 0, "-threshold " + std::to_string(254 * 257 + 128), 0},
  };
  for (const Case& c : cases) {
    _ADJUSTPARAM p;
    uint8_t table[256];
    PKPixelFilterEngine engine(p);
    if (c.threshold < 0) {
      engine.params.levelInput[0] = c.white;
      engine.params.levelInput[1] = (c.black + c.white) / 2;
      engine.params.levelInput[2] = c.black;
      engine.params.levelOutput[0] = 0;
      engine.params.levelOutput[1] = 127;
      engine.params.levelOutput[2] = 255;
      engine.MakeLevelsTable(table);
    } else {
      engine.params.threshold = c.threshold;
      engine.MakeThresholdTable(table);
    }
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> out(raw->CreateSameSizeOffscr(), KxVOffscreen::DeleteOffscreen);
    engine.ApplyTable(out.get(), KxRect(0, 0, 256, 1), raw, table);
    const std::string result = dir + "levels_out.gray";
    std::string log;
    ASSERT_EQ(pktest::RunTool("convert -depth 8 -size 256x1 gray:'" + in + "' " + c.magick + " -depth 8 gray:'" + result + "'",
                              &log),
              0)
        << log;
    std::ifstream file(result, std::ios::binary);
    std::string theirs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(theirs.size(), 256u) << c.name;
    int worst = 0;
    for (int b = 0; b < 256; ++b) {
      const int ours = 255 - Get(out.get(), b, 0);
      worst = std::max(worst, std::abs(ours - int(uint8_t(theirs[size_t(b)]))));
    }
    EXPECT_LE(worst, c.tolerance) << c.name;
  }
}

// Posterize against a reference worked out here from the definition, not against
// ImageMagick: its -posterize takes each value to the nearest of the n levels (bands
// half as wide at both ends: n = 4 turns 43..127 into 85), while this posterize cuts the
// input into n bands of equal width 256 / n. Entry i lies after the thresholds
// j x 256 / n (j >= 1) that are at most i - 1 and takes level k x 255 / (n - 1) for k of
// them; every level count from 1 (taken as 2) to 25 (taken as 20), through ApplyTable on
// a picture of every density.
TEST(PixelFilterReference, PosterizeBandsOfEqualWidthForEveryLevelCount) {
  pktest::EnsurePool();
  KxVOffscreen* raw = KxVOffscreen::CreateOffscreen(8);
  raw->Create(kxGetVirtualMemory(), 256, 1, 600.0);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> density(raw, KxVOffscreen::DeleteOffscreen);
  {
    KxVOffscreenAutoLock lock(raw, 1);
    for (int d = 0; d < 256; ++d) {
      raw->MoveCursor(d, 0);
      raw->Set8BitColor(uint8_t(d));
    }
  }
  for (int asked = 1; asked <= 25; ++asked) {
    const int n = std::clamp(asked, 2, 20);
    _ADJUSTPARAM p;
    p.levelsCount = asked;
    PKPixelFilterEngine engine(p);
    uint8_t table[256];
    engine.MakePosterizeTable(table);
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> out(raw->CreateSameSizeOffscr(), KxVOffscreen::DeleteOffscreen);
    engine.ApplyTable(out.get(), KxRect(0, 0, 256, 1), raw, table);
    std::set<int> levels;
    for (int d = 0; d < 256; ++d) {
      const int passed = d == 0 ? 0 : (d - 1) * n / 256;
      const int expected = passed * 255 / (n - 1);
      ASSERT_EQ(Get(out.get(), d, 0), expected) << "levels " << asked << ", density " << d;
      levels.insert(expected);
    }
    EXPECT_EQ(int(levels.size()), n) << asked;
    EXPECT_EQ(*levels.rbegin(), 255) << asked;  // the last band is full ink
  }
}

}  // namespace

}  // namespace seltest
