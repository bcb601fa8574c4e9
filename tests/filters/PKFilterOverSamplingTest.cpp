// Oversampled effect lines: the factor each target resolution gets and the
// work layer the filter draws into meanwhile, and the paste of the work
// layer back (densities blended into 8 bits by mode, screened into 2 bits,
// nothing outside the area or the selection).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFPHalfToneSel.h"
#include "PKFilter.h"
#include "PKFilterOverSampling.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PkImagePool.h"

using namespace PKTOOL;

namespace {

class Lines : public PKFilter {
public:
  uint32_t GetKind() const override { return kConcentrateLine; }
  int ApplyOffset(double) override { return 1; }
  void Serialize(KxArchive&) override {}
  void GetName(KxString& out) const override { out = "lines"; }
};

class OverSampling : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
  std::unique_ptr<PKBitmapLayer> Make(int w, int h, int depth, double resolution) {
    std::unique_ptr<PKBitmapLayer> l(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
    l->CreateImage(w, h, depth, resolution, "target");
    return l;
  }
  static void Ink(KxVOffscreen* work, int x, int y) {
    KxVOffscreenAutoLock lock(work, 1);
    work->MoveCursor(x, y);
    work->Set1BitColor(KxVOffscreen::cbNotTransmit1Bit);
  }
  static int Get(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->GetBitCount() == 8 ? image->Get8BitColor() : image->Get2BitColor();
  }
  static void Set8(KxVOffscreen* image, int x, int y, int v) {
    KxVOffscreenAutoLock lock(image, 1);
    image->MoveCursor(x, y);
    image->Set8BitColor(uint8_t(v));
  }
  PKPageInfo page{600, 512, 512};
};

TEST_F(OverSampling, TheFactorFollowsTheTargetResolutionAndTheWorkLayerTakesItsPlace) {
  for (auto [resolution, factor] : {std::pair{180.0, 8}, {360.0, 4}, {720.0, 2}, {721.0, 1}, {150.0, 8}}) {
    auto target = Make(20, 10, 8, resolution);
    target->SetPosition(30, 40);
    Lines lines;
    lines.Begin(target.get(), nullptr, nullptr, KxRect(0, 0, 20, 10), resolution);
    {
      PKFilterOverSampling sampling(&lines, kPasteBlack, 1);
      EXPECT_EQ(sampling.GetFactor(), factor) << resolution;
      PKBitmapLayer* work = lines.GetTargetLayer();
      if (factor == 1) {
        EXPECT_EQ(work, target.get());
        continue;
      }
      ASSERT_EQ(work, sampling.GetWorkLayer());
      EXPECT_EQ(work->GetImage()->GetBitCount(), 1);
      EXPECT_EQ(work->GetImage()->GetWidth(), 20 * factor);
      EXPECT_EQ(work->GetImage()->GetHeight(), 10 * factor);
      EXPECT_EQ(work->GetImage()->GetResolution(), resolution * factor);
      EXPECT_EQ(work->GetPosition(), KxPoint(30, 40));
    }
    // The destructor gives the filter its target back.
    EXPECT_EQ(lines.GetTargetLayer(), target.get());
    lines.End();
  }
  // Not enabled: the filter draws into its target.
  auto target = Make(20, 10, 8, 300);
  Lines lines;
  lines.Begin(target.get(), nullptr, nullptr, KxRect(0, 0, 20, 10), 300);
  PKFilterOverSampling off(&lines, kPasteBlack, 0);
  EXPECT_EQ(off.GetFactor(), 1);
  EXPECT_EQ(lines.GetTargetLayer(), target.get());
}

TEST_F(OverSampling, EightBitPastesBlendTheSquaresDensityByMode) {
  struct Case {
    int mode, before, half, full, empty;  // pixel before; after a 2-of-4, a 4-of-4 and a 0-of-4 square
  } cases[] = {
      {kPasteBlack, 0, 127, 255, 0},
      {kPasteWhite, 100, 100 + 155 * 127 / 255, 255, 100},
      {kPasteTransparent, 200, 200 - 200 * 127 / 255, 0, 200},
      {kPasteTransparentOnBlack, 90, 128, 0, 255},
      {kPasteTransparentOnWhite, 90, 128, 0, 255},
  };
  for (const Case& c : cases) {
    auto target = Make(8, 4, 8, 600);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 4; ++y) Set8(target->GetImage(), x, y, c.before);
    auto work = Make(16, 8, 1, 1200);
    Ink(work->GetImage(), 2, 0), Ink(work->GetImage(), 3, 1);  // pixel (1, 0): two of four
    for (int sx : {4, 5})
      for (int sy : {0, 1}) Ink(work->GetImage(), sx, sy);  // pixel (2, 0): all four
    Ink(work->GetImage(), 14, 0);  // pixel (7, 0): outside the area
    PasteEffectLineImage(target->GetImage(), work->GetImage(), nullptr, KxRect(0, 0, 6, 4), KxPoint(), c.mode, 2);
    EXPECT_EQ(Get(target->GetImage(), 1, 0), c.half) << c.mode;
    EXPECT_EQ(Get(target->GetImage(), 2, 0), c.full) << c.mode;
    EXPECT_EQ(Get(target->GetImage(), 0, 0), c.empty) << c.mode;
    EXPECT_EQ(Get(target->GetImage(), 7, 0), c.before) << c.mode;  // outside the area: never changed
    EXPECT_EQ(Get(target->GetImage(), 6, 3), c.before) << c.mode;
  }
}

TEST_F(OverSampling, TwoBitPastesScreenTheDensityAndKeepUnselectedPixels) {
  // Every work square half inked: density 127 everywhere, black exactly
  // where the 85 lpi / 45 degree screen's threshold is at most 127.
  auto target = Make(64, 64, 2, 600);
  auto work = Make(128, 128, 1, 1200);
  for (int y = 0; y < 128; y += 2)
    for (int x = 0; x < 128; x += 2) Ink(work->GetImage(), x, y), Ink(work->GetImage(), x + 1, y);
  // Selected: the left half of the target (a 1-bit layer at the same grid).
  auto selection = Make(64, 64, 1, 600);
  selection->GetImage()->RectFill(KxRect(0, 0, 32, 64), 0, 0xFF000000u);
  PasteEffectLineImage(target->GetImage(), work->GetImage(), selection.get(), KxRect(0, 0, 64, 64), KxPoint(),
                       kPasteBlack, 2);
  PKFPHalfToneSel screen;
  screen.Setup(17, 600, 85, 45);
  std::vector<uint8_t> thresholds(64 * 64);
  screen.Render(thresholds.data(), 64, 0, 0, 64, 64);
  int black = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool ink = x < 32 && thresholds[size_t(y * 64 + x)] <= 127;
      const int want = ink ? KxVOffscreen::cbBlack2Bit : KxVOffscreen::cbTransmit2Bit;
      ASSERT_EQ(Get(target->GetImage(), x, y), want) << x << "," << y;
      black += ink;
    }
  EXPECT_GT(black, 32 * 64 / 4);  // the screen inks a fair share of a half density
  EXPECT_LT(black, 32 * 64 * 3 / 4);
}

TEST_F(OverSampling, FinishPastesWhatTheFilterDrewIntoItsArea) {
  auto target = Make(40, 40, 8, 600);
  Lines lines;
  // The area in coordinates of 1200 dpi: half of it in target pixels.
  lines.Begin(target.get(), nullptr, nullptr, KxRect(0, 0, 40, 40), 1200);
  PKFilterOverSampling sampling(&lines, kPasteBlack, 1);
  ASSERT_EQ(sampling.GetFactor(), 2);
  lines.GetTargetLayer()->GetImage()->RectFill(KxRect(0, 0, 80, 80), 0, 0xFF000000u);
  sampling.Finish();
  EXPECT_EQ(lines.GetTargetLayer(), target.get());
  EXPECT_EQ(Get(target->GetImage(), 19, 19), 255);
  EXPECT_EQ(Get(target->GetImage(), 20, 5), 0);  // outside the area
  lines.End();
}

}  // namespace
