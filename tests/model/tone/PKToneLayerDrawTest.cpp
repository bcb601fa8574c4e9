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

// At every view reduction the screen shows over the tone area and nowhere
// else; the raster fallback (a solid area) would ink every pixel.
TEST_F(ToneLayerDraw, EachReductionScreensTheAreaOnly) {
  for (int g : {1, 2, 4}) {
    const std::vector<double> ink = Ink(Draw(g).get());
    const int w = 480 / g;
    const double inside = Mean(ink, w, KxRect(80 / g, 80 / g, 400 / g, 400 / g));
    EXPECT_GT(inside, 0.05) << "1/" << g;
    // Dots at full size leave most of the paper clear.
    if (g == 1) EXPECT_LT(inside, 0.6);
    EXPECT_EQ(Mean(ink, w, KxRect(0, 0, w, 80 / g)), 0.0) << "1/" << g;
    EXPECT_EQ(Mean(ink, w, KxRect(400 / g, 0, w, w)), 0.0) << "1/" << g;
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
