// A tone layer screened by the tone library: the 60-line 30 % tone at each
// view reduction, what hides it, and the tone inside the layer file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PkImagePool.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

namespace {

void DeleteImage(KxVOffscreen* image) { KxVOffscreen::DeleteOffscreen(image); }
using Image = std::unique_ptr<KxVOffscreen, decltype(&DeleteImage)>;

// A page of 480 x 480 pixels at 600 dpi with a tone layer (the default tone,
// 60 lines 30 %) over the rectangle (80, 80) - (400, 400).
class ToneLayerDraw : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    m_scope = std::make_unique<PKLayerToneMakerScope>([]() -> PKLayerTone* { return new PKToneLayerTone(); });
    m_layer.reset(static_cast<PKToneLayer*>(CreateLayer(kLayerTone, -1, &m_page)));
    m_layer->CreateImage(480, 480, 1, 600, "tone");
    m_layer->GetImage()->RectFill(KxRect(80, 80, 400, 400), 0, 0xFF000000u);
  }
  void TearDown() override {
    m_layer.reset();
    m_scope.reset();
  }
  PKToneLayerTone& Tone() { return static_cast<PKToneLayerTone&>(m_layer->GetLayerTone()); }
  // The layer drawn alone into a 32-bit image of the page at 600 / g dpi.
  Image Draw(int g, PKPageViewBase* view = nullptr) {
    Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
    out->Create(kxGetVirtualMemory(), 480 / g, 480 / g, 600.0 / g);
    PKDrawRequest r;
    r.right = 480 / g;
    r.bottom = 480 / g;
    m_layer->DrawInto(out.get(), view, r);
    return out;
  }
  // Coverage (0..1) of each pixel: where the screen put ink.
  static std::vector<double> Ink(KxVOffscreen* image) {
    std::vector<double> ink(size_t(image->GetWidth()) * image->GetHeight());
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        ink[size_t(y) * image->GetWidth() + x] = (image->Get32BitColor() >> 24) / 255.0;
      }
    return ink;
  }
  static double Mean(const std::vector<double>& ink, int width, const KxRect& r) {
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) sum += ink[size_t(y) * width + x];
    return sum / (double(r.Width()) * r.Height());
  }

  PKPageInfo m_page{600, 480, 480};
  std::unique_ptr<PKLayerToneMakerScope> m_scope;
  std::unique_ptr<PKToneLayer> m_layer;
};

}  // namespace

// At 100, 50 and 25 % the screen covers the tone area and nothing else, and
// inks as much of it as the 100 % render reduced: 30 % of the area. The
// screens differ (dots at 100 and 50 %, flat grey at 25 % where a cell is
// under three pixels), but their mean ink may not: the 8-bit blend loses at
// most a few 1/256 of a pixel's ink to its truncations and the dot images
// are rounded to a sixteenth of a pixel, so 1.2 points of the 30 are allowed.
TEST_F(ToneLayerDraw, EachReductionInksAsTheFullRenderReduced) {
  const Image full = Draw(1);
  const std::vector<double> fullInk = Ink(full.get());
  const double reference = Mean(fullInk, 480, KxRect(80, 80, 400, 400));
  EXPECT_NEAR(reference, 0.30, 0.01);
  for (int g : {1, 2, 4}) {
    const Image image = Draw(g);
    const std::vector<double> ink = Ink(image.get());
    const int w = 480 / g;
    // The inked pixels lie exactly over the reduced tone area.
    KxRect inked(w, w, 0, 0);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        if (ink[size_t(y) * w + x] > 0)
          inked = KxRect(std::min<int>(inked.left, x), std::min<int>(inked.top, y), std::max<int>(inked.right, x + 1),
                         std::max<int>(inked.bottom, y + 1));
    EXPECT_EQ(inked, KxRect(80 / g, 80 / g, 400 / g, 400 / g)) << "1/" << g;
    EXPECT_NEAR(Mean(ink, w, inked), reference, 0.012) << "1/" << g;
    // What the eye sees: the colour bytes darken as much as the coverage says.
    double dark = 0;
    KxVOffscreenAutoLock lock(image.get(), 0);
    for (int y = inked.top; y < inked.bottom; ++y)
      for (int x = inked.left; x < inked.right; ++x) {
        image->MoveCursor(x, y);
        const uint32_t p = image->Get32BitColor();
        dark += 1.0 - ((p & 255) + (p >> 8 & 255) + (p >> 16 & 255)) / 765.0;
      }
    EXPECT_NEAR(dark / (double(inked.Width()) * inked.Height()), reference, 0.012) << "1/" << g;
  }
}

TEST_F(ToneLayerDraw, HiddenOrTransparentLayersDrawNothingEvenWithTheAreaShown) {
  PKPageViewBase view;
  m_layer->SetToneAreaDisplay(1);
  m_layer->SetToneAreaOpacity(256);
  m_layer->SetVisible(0);
  EXPECT_EQ(Mean(Ink(Draw(1, &view).get()), 480, KxRect(0, 0, 480, 480)), 0.0);
  m_layer->SetVisible(1);
  m_layer->SetOpacity(0);
  EXPECT_EQ(Mean(Ink(Draw(1, &view).get()), 480, KxRect(0, 0, 480, 480)), 0.0);
}

TEST_F(ToneLayerDraw, TheDrawLeavesTheToneAsItWas) {
  PKToneValues values = m_layer->GetToneValues();
  values.density = 55;
  values.displayMode = 3;
  m_layer->SetToneValues(values);
  Draw(2);
  EXPECT_EQ(m_layer->GetToneValues(), values);
}

TEST_F(ToneLayerDraw, TheToneTravelsInsideTheLayerFile) {
  PKToneValues values = m_layer->GetToneValues();
  values.density = 45;
  values.color = 0xFFFFFF;
  m_layer->SetToneValues(values);
  Tone().Tone().linesPerInch = 85.0;
  Tone().Tone().angle = 30;
  m_layer->SetToneOrigin(12, 34);
  pktest::MemOut out;
  m_layer->WriteRecord(out.ar);
  const std::vector<uint8_t> bytes = out.Bytes();
  pktest::MemIn in(bytes);
  std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, &m_page));
  ASSERT_NE(back, nullptr);
  back->ReadRecord(in.ar);
  auto* tone = dynamic_cast<PKToneLayer*>(back.get());
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->GetToneValues().density, 45);
  EXPECT_EQ(tone->GetToneColor(), 0xFFFFFFu);
  auto& read = static_cast<PKToneLayerTone&>(tone->GetLayerTone()).Tone();
  EXPECT_EQ(read.linesPerInch, 85.0);
  EXPECT_EQ(read.angle, 30);
  EXPECT_EQ(read.isEmbedded, 1);
  EXPECT_EQ(tone->GetToneOrigin(), KxPoint(12, 34));
  // Written again, the same bytes.
  pktest::MemOut again;
  back->WriteRecord(again.ar);
  EXPECT_EQ(again.Bytes(), bytes);
}

TEST_F(ToneLayerDraw, AGreyToneScreensTheLayersOwnImage) {
  m_layer->CreateImage(480, 480, 8, 600, "grey");
  m_layer->ResetGrayImage();
  m_layer->GetImage()->RectFill(KxRect(0, 0, 480, 240), 0, 0xFF000000u);  // full ink on the top half
  EXPECT_EQ(Tone().Tone().sourceImage, m_layer->GetImage());
  pktest::MemOut out;
  m_layer->WriteRecord(out.ar);
  pktest::MemIn in(out.Bytes());
  std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, &m_page));
  back->ReadRecord(in.ar);
  auto* tone = dynamic_cast<PKToneLayer*>(back.get());
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(static_cast<PKToneLayerTone&>(tone->GetLayerTone()).Tone().sourceImage, tone->GetImage());
}
