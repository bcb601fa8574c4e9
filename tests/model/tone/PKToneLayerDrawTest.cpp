// A tone layer screened by the tone library: the 60-line 30 % tone at each
// view reduction, what hides it, and the tone inside the layer file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerOutputRules.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRasterV3Layer.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PkImagePool.h"
#include "PkFakeLayerRenderer.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "ToneTestSupport.h"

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
    m_scope = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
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
  std::unique_ptr<PKServicesScope> m_scope;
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

// The layer model reaches the tone's screen and its turn (the layer move tool
// turns the pattern about the pivot it sets).
TEST_F(ToneLayerDraw, TheScreenAndItsTurnAreSetThroughTheLayer) {
  const Image upright = Draw(1);
  PKToneValues values = m_layer->GetToneValues();
  values.linesPerInch = 85.0;
  values.angle = 30;
  values.angleFollowsPage = 0;
  values.dotShape = PKTone::kSquare;
  values.rotation = 25;
  values.kind = PKTone::kGradation;  // its run turns about the rotation centre
  m_layer->SetToneValues(values);
  const PKTone& tone = Tone().Tone();
  EXPECT_EQ(tone.linesPerInch, 85.0);
  EXPECT_EQ(tone.angle, 30);
  EXPECT_EQ(tone.dotShape, PKTone::kSquare);
  EXPECT_EQ(tone.angleFollowsPage, 0);
  EXPECT_EQ(tone.rotation, 25);
  EXPECT_EQ(m_layer->GetToneValues(), values);

  m_layer->InvalidateToneCaches();
  const Image turned = Draw(1);
  m_layer->SetPivot(240, 240);
  EXPECT_EQ(m_layer->GetRotationCentre(), KxPoint(240, 240));
  m_layer->InvalidateToneCaches();
  const Image aboutTheCentre = Draw(1);
  const KxRect area(80, 80, 400, 400);
  const std::vector<double> a = Ink(upright.get()), b = Ink(turned.get()), c = Ink(aboutTheCentre.get());
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);  // another centre, another place of the turned pattern
  EXPECT_GT(Mean(c, 480, area), 0.0);
}

// The gradation tool reads a gradation tone's levels at layer pixels: the
// default run of 5 cm (1181 pixels at 600 dpi) rises from no ink at the tone
// origin to full ink, and repeats.
TEST_F(ToneLayerDraw, TheGradationToolReadsTheLevelsOfTheLayersGradation) {
  PKToneValues values = m_layer->GetToneValues();
  values.kind = PKTone::kGradation;
  m_layer->SetToneValues(values);
  m_layer->SetToneOrigin(100, 0);
  EXPECT_EQ(m_layer->GetGradationValue(700, 5), 0) << "nothing open";
  ASSERT_EQ(m_layer->BeginGradation(), 1);
  EXPECT_EQ(m_layer->GetGradationValue(100, 5), 0);
  EXPECT_NEAR(m_layer->GetGradationValue(100 + 590, 5), 2048, 8);
  EXPECT_GT(m_layer->GetGradationValue(100 + 1180, 5), 4080);
  EXPECT_GT(m_layer->GetGradationValue(99, 5), 4080) << "the run before the origin";
  EXPECT_EQ(m_layer->GetGradationValue(690, 400), m_layer->GetGradationValue(690, 5)) << "a line runs along x";
  m_layer->EndGradation();
  EXPECT_EQ(m_layer->GetGradationValue(690, 5), 0);
  // Open when the layer goes: the tone lets go of its table first.
  ASSERT_EQ(m_layer->BeginGradation(), 1);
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

namespace {

// A view in an output preview with the rules a test sets.
class PreviewView : public PKPageViewBase {
public:
  PreviewView() { outputPreviewMode = 1; }
  int GetLayerOutputRules(PKLayerOutputRules& out) const override {
    out = rules;
    return outputPreviewMode;
  }
  PKLayerOutputRules rules;
};

// Mean coverage and mean darkness (of the colour bytes) over the tone area
// (80, 80) - (400, 400) drawn at 100 %, and how many pixels of it are neither
// untouched nor fully inked (grey).
struct Seen {
  double coverage = 0, dark = 0;
  int partial = 0;
};

}  // namespace

// An output preview draws tones as the output will: left out, in grey or in
// dots, in the output colours, with the density adjustment of black or white
// tones; the tone's own values are as they were after each draw.
TEST_F(ToneLayerDraw, OutputPreviewsDrawTonesAsTheOutputWill) {
  auto seen = [&](PKPageViewBase* view) {
    const Image image = Draw(1, view);
    Seen s;
    KxVOffscreenAutoLock lock(image.get(), 0);
    for (int y = 80; y < 400; ++y)
      for (int x = 80; x < 400; ++x) {
        image->MoveCursor(x, y);
        const uint32_t p = image->Get32BitColor();
        s.coverage += (p >> 24) / 255.0;
        s.dark += 1.0 - ((p & 255) + (p >> 8 & 255) + (p >> 16 & 255)) / 765.0;
        s.partial += (p >> 24) != 0 && (p >> 24) != 255;
      }
    s.coverage /= 320.0 * 320.0;
    s.dark /= 320.0 * 320.0;
    return s;
  };
  m_layer->SetColorMode(1);
  m_layer->SetMainColor(0xFF0000FFu);  // red
  const PKToneValues before = m_layer->GetToneValues();
  PreviewView view;
  view.rules.colourDepth = 2;  // colour output keeps the layer's colours

  const Seen plain = seen(&view);
  EXPECT_NEAR(plain.coverage, 0.30, 0.01);
  EXPECT_LT(plain.dark, 0.25) << "red ink darkens less than black";

  view.rules.outputTone = 0;
  EXPECT_EQ(seen(&view).coverage, 0.0) << "tones left out";
  view.rules.outputTone = 1;

  view.rules.finishedColour = 2;  // black
  EXPECT_NEAR(seen(&view).dark, 0.30, 0.012);
  view.rules.finishedColour = 0;
  view.rules.colourDepth = 0;  // black and white output: black whatever the colour choice
  EXPECT_NEAR(seen(&view).dark, 0.30, 0.012);

  view.rules.toneDisplay = 1;  // continuous grey: every pixel partly inked
  const Seen grey = seen(&view);
  EXPECT_EQ(grey.partial, 320 * 320);
  EXPECT_NEAR(grey.coverage, 0.30, 0.012);
  view.rules.toneDisplay = 0;

  // Black tones lose 10 points of ink; the white adjustment is for white tones.
  view.rules.blackToneAdjust = 1;
  view.rules.blackToneAmount = 10.7;
  view.rules.whiteToneAdjust = 1;
  view.rules.whiteToneAmount = -40;
  EXPECT_NEAR(seen(&view).coverage, 0.20, 0.012);
  view.rules.blackToneAmount = 50;  // never below no ink
  EXPECT_EQ(seen(&view).coverage, 0.0);
  EXPECT_EQ(m_layer->GetToneValues(), before);
  EXPECT_EQ(m_layer->GetColorMode(), 1);
  EXPECT_EQ(m_layer->GetMainColor(), 0xFF0000FFu);

  // Outside a preview the tone draws as it is.
  view.outputPreviewMode = 0;
  EXPECT_NEAR(seen(&view).dark, plain.dark, 1e-9);
}

// The layer's thumbnail screens the tone over its area: the area's bounding
// box fitted into the thumbnail and centred, on white.
TEST_F(ToneLayerDraw, TheThumbnailScreensTheToneArea) {
  // A 320 x 160 area: fitted into 64 x 64, it is 64 x 32 in the middle rows.
  m_layer->GetImage()->DestroyAllBlock();
  m_layer->GetImage()->RectFill(KxRect(80, 80, 400, 240), 0, 0xFF000000u);
  Image thumbnail(KxVOffscreen::CreateOffscreen(32), DeleteImage);
  thumbnail->Create(kxGetVirtualMemory(), 64, 64, 72.0);
  m_layer->DrawThumbnailInto(thumbnail.get());
  double inside = 0;
  int outside = 0;
  KxVOffscreenAutoLock lock(thumbnail.get(), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      thumbnail->MoveCursor(x, y);
      const uint32_t p = thumbnail->Get32BitColor();
      ASSERT_EQ(p >> 24, 0xFFu) << "opaque";
      const double dark = 1.0 - ((p & 255) + (p >> 8 & 255) + (p >> 16 & 255)) / 765.0;
      if (y >= 16 && y < 48) inside += dark;
      else outside += dark > 0;
    }
  EXPECT_EQ(outside, 0) << "ink outside the fitted area";
  EXPECT_NEAR(inside / (64.0 * 32.0), 0.30, 0.02) << "a 30 % tone, not the solid area";

  // An empty tone area draws nothing.
  m_layer->GetImage()->DestroyAllBlock();
  thumbnail->RectFill(thumbnail->GetRect(), 0, 0xFF0000FFu);
  m_layer->DrawThumbnailInto(thumbnail.get());
  thumbnail->MoveCursor(32, 32);
  EXPECT_EQ(thumbnail->Get32BitColor(), 0xFF0000FFu);
}

// A grey raster layer screens its grey through its tone, a new one from the
// start (the default method). An output preview that leaves tones out omits
// it, unless the output reduces grey layers another way (then they reach the
// raster draw). Layers the output leaves out by their output attribute are
// drawn in the reverse-area form all the same. The layer's own method is back
// after each draw.
TEST_F(ToneLayerDraw, AGreyLayerScreensUnlessThePreviewReducesItOtherwise) {
  pktest::FakeLayerRenderer renderer;
  std::vector<int> methods;  // the layer's method at each raster draw
  std::unique_ptr<PKRasterV3Layer> grey(static_cast<PKRasterV3Layer*>(CreateLayer(kLayerRasterV3, -1, &m_page)));
  renderer.paint = [&](PKBitmapLayer&, KxVOffscreen*, const PKDrawRequest&) {
    methods.push_back(grey->GetSubtractiveMethod());
  };
  grey->CreateImage(480, 480, 8, 600, "grey");
  grey->GetImage()->RectFill(KxRect(80, 80, 400, 400), 0, 0xFF7F7F7Fu);  // half ink
  // A new layer screens its grey with the default tone, unasked.
  ASSERT_EQ(grey->GetSubtractiveMethod(), 3);
  ASSERT_EQ(grey->GetThreshold(), 127);
  auto coverage = [&](PKPageViewBase* view, bool overMask) {
    Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
    out->Create(kxGetVirtualMemory(), 480, 480, 600.0);
    Image mask(KxVOffscreen::CreateOffscreen(8), DeleteImage);
    mask->Create(kxGetVirtualMemory(), 480, 480, 600.0);
    PKDrawRequest r;
    r.right = r.bottom = 480;
    if (overMask) grey->DrawIntoOverMask(out.get(), mask.get(), view, r);
    else grey->DrawInto(out.get(), view, r);
    return Mean(Ink(out.get()), 480, KxRect(80, 80, 400, 400));
  };
  EXPECT_NEAR(coverage(nullptr, false), 0.5, 0.02) << "screened";
  EXPECT_TRUE(methods.empty()) << "a screened layer does not reach the raster draw";

  PreviewView view;
  view.rules.colourDepth = 2;
  EXPECT_NEAR(coverage(&view, false), 0.5, 0.02);
  view.rules.outputTone = 0;
  EXPECT_EQ(coverage(&view, false), 0.0);
  EXPECT_EQ(coverage(&view, true), 0.0);
  EXPECT_TRUE(methods.empty());
  view.rules.greyReduction = 1;  // thresholded output
  view.rules.greyThreshold = 90;
  coverage(&view, false);
  EXPECT_EQ(methods, std::vector<int>{1});
  EXPECT_EQ(grey->GetSubtractiveMethod(), 3);
  EXPECT_EQ(grey->GetThreshold(), 127);
  // Finished layers (attribute 1) left out by the output, but for the
  // reverse-area form.
  view.rules.outputFinished = 0;
  grey->SetOutputAttribute(1);
  coverage(&view, false);
  EXPECT_EQ(methods.size(), 1u);
  coverage(&view, true);
  EXPECT_EQ(methods, (std::vector<int>{1, 1}));
}

// Full ink at full opacity is black, on a tone layer and on a grey layer
// screened with its tone, as the page view's 32-bit image keeps it (colour
// bytes and coverage): no near-black left by the blend's rounding.
TEST_F(ToneLayerDraw, FullInkAtFullOpacityIsBlack) {
  std::unique_ptr<PKRasterV3Layer> grey(static_cast<PKRasterV3Layer*>(CreateLayer(kLayerRasterV3, -1, &m_page)));
  grey->CreateImage(480, 480, 8, 600, "grey");
  grey->GetImage()->RectFill(KxRect(80, 80, 400, 400), 0, 0xFF000000u);  // full ink (black)
  Tone().Tone().density = 100;
  for (PKLayer* layer : {static_cast<PKLayer*>(m_layer.get()), static_cast<PKLayer*>(grey.get())}) {
    SCOPED_TRACE(layer->GetTypeCode());
    ASSERT_EQ(layer->GetOpacity(), 256);
    Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
    out->Create(kxGetVirtualMemory(), 480, 480, 600.0);
    PKDrawRequest r;
    r.right = r.bottom = 480;
    layer->DrawInto(out.get(), nullptr, r);
    KxVOffscreenAutoLock lock(out.get(), 0);
    int black = 0, other = 0;
    uint32_t seen = 0;
    for (int y = 100; y < 380; y += 7)
      for (int x = 100; x < 380; x += 7) {
        out->MoveCursor(x, y);
        const uint32_t word = out->Get32BitColor();
        if (word == 0xFF000000u) {
          ++black;
        } else {
          ++other;
          seen = word;
        }
      }
    EXPECT_EQ(other, 0) << std::hex << seen;
    EXPECT_GT(black, 0);
  }
}

// A grey layer screening its own image shows its ink where the layer lies
// after a move, also when the move grew the canvas (the canvas's new origin
// goes into the position while the screen follows the pixels), and where it
// was after the move back; at every view reduction.
TEST_F(ToneLayerDraw, AMovedGreyLayerShowsItsInkWhereItWasMovedTo) {
  std::unique_ptr<PKRasterV3Layer> grey(static_cast<PKRasterV3Layer*>(CreateLayer(kLayerRasterV3, -1, &m_page)));
  grey->CreateImage(480, 480, 8, 600, "grey");
  grey->GetImage()->RectFill(KxRect(80, 80, 240, 240), 0, 0xFF000000u);  // full ink
  ASSERT_EQ(grey->GetSubtractiveMethod(), 3);
  ASSERT_EQ(grey->GetBaseResolution(), 1200.0);  // positions in 1200-dpi units
  // The ink's box in the layer drawn alone at 600 / g dpi.
  auto inked = [&](int g) {
    Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
    out->Create(kxGetVirtualMemory(), 480 / g, 480 / g, 600.0 / g);
    PKDrawRequest r;
    r.right = r.bottom = 480 / g;
    grey->DrawInto(out.get(), nullptr, r);
    const std::vector<double> ink = Ink(out.get());
    const int w = 480 / g;
    KxRect box(w, w, 0, 0);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        if (ink[size_t(y) * w + x] > 0.5)
          box = KxRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                       std::max<int>(box.bottom, y + 1));
    return box;
  };
  struct Step {
    KxPoint move;  // 1200-dpi units
    KxRect at;     // the ink, page pixels at 600 dpi
  } steps[] = {
      {KxPoint(0, 0), KxRect(80, 80, 240, 240)},
      {KxPoint(80, 240), KxRect(120, 200, 280, 360)},    // grows the canvas to the left and top
      {KxPoint(-160, 80), KxRect(40, 240, 200, 400)},    // inside the grown canvas
      {KxPoint(80, -320), KxRect(80, 80, 240, 240)},     // back where it started
  };
  for (const Step& s : steps) {
    grey->MoveBy(s.move);
    for (int g : {1, 2, 4}) {
      const KxRect box = inked(g);
      EXPECT_EQ(box, KxRect(s.at.left / g, s.at.top / g, s.at.right / g, s.at.bottom / g))
          << "after moving " << s.move.x << "," << s.move.y << " at 1/" << g << " the ink lies at " << box.left << ","
          << box.top << "-" << box.right << "," << box.bottom;
    }
  }
  EXPECT_GT(grey->GetWidth(), 480) << "no move grew the canvas";
}

// The layer palette's sketch icon and the output's leave-out of draft layers
// read the output attribute alike: a grey layer whose icon says sketch is
// the one an output without draft layers leaves out, and the other way round
// for finished layers.
TEST_F(ToneLayerDraw, TheSketchIconMarksTheLayersTheOutputTakesForDrafts) {
  std::unique_ptr<PKRasterV3Layer> grey(static_cast<PKRasterV3Layer*>(CreateLayer(kLayerRasterV3, -1, &m_page)));
  grey->CreateImage(480, 480, 8, 600, "grey");
  grey->GetImage()->RectFill(KxRect(80, 80, 400, 400), 0, 0xFF000000u);
  grey->SetReductionMethod(3, 127);  // screened: drawn without the raster draw
  auto drawn = [&](const PKLayerOutputRules& rules) {
    PreviewView view;
    view.rules = rules;
    view.rules.colourDepth = 2;
    Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
    out->Create(kxGetVirtualMemory(), 480, 480, 600.0);
    PKDrawRequest r;
    r.right = r.bottom = 480;
    grey->DrawInto(out.get(), &view, r);
    return Mean(Ink(out.get()), 480, KxRect(80, 80, 400, 400)) > 0.5;
  };
  PKLayerOutputRules noDrafts, noFinished;
  noDrafts.outputDraft = 0;
  noDrafts.outputFinished = 1;
  noFinished.outputDraft = 1;
  noFinished.outputFinished = 0;
  for (int attribute : {1, 2}) {
    SCOPED_TRACE(attribute);
    grey->SetOutputAttribute(attribute);
    const bool sketchIcon = grey->GetKindIconIndex() == 31;  // 29 + 2 for 8 bits
    EXPECT_EQ(sketchIcon, attribute == 2);
    EXPECT_EQ(drawn(noDrafts), !sketchIcon);
    EXPECT_EQ(drawn(noFinished), sketchIcon);
  }
}

// With its tone-area display on, an ordinary view shows the tone area once
// more over the screen: the layer's pixels in the tone-area colour and
// opacity. Not without a view, in an output preview, with the display off or
// at opacity 0; the layer's own colours are back after the draw. A grey
// layer shows its area as continuous grey.
TEST_F(ToneLayerDraw, TheToneAreaDisplayShowsTheAreaInItsColour) {
  pktest::FakeLayerRenderer renderer;
  m_layer->SetMainColor(0xFF102030u);
  m_layer->SetOpacity(200);
  m_layer->SetToneAreaColor(0xFF0000FFu);
  m_layer->SetToneAreaDisplay(1);
  PKPageViewBase view;
  PreviewView preview;
  struct Case {
    const char* what;
    PKPageViewBase* view;
    int display, areaOpacity;
    bool shown;
  } cases[] = {
      {"ordinary view", &view, 1, 128, true},   {"no view", nullptr, 1, 128, false},
      {"output preview", &preview, 1, 128, false}, {"display off", &view, 0, 128, false},
      {"area opacity 0", &view, 1, 0, false},
  };
  for (const Case& c : cases) {
    renderer.calls.clear();
    m_layer->SetToneAreaDisplay(c.display);
    m_layer->SetToneAreaOpacity(c.areaOpacity);
    const Image image = Draw(1, c.view);
    EXPECT_GT(Mean(Ink(image.get()), 480, KxRect(80, 80, 400, 400)), 0.2) << c.what << ": the screen";
    ASSERT_EQ(renderer.calls.size(), c.shown ? 1u : 0u) << c.what;
    if (c.shown) {
      EXPECT_EQ(renderer.calls[0].layer, m_layer.get());
      EXPECT_EQ(renderer.calls[0].colorMode, 1);
      EXPECT_EQ(renderer.calls[0].mainColor, 0xFF0000FFu);
      EXPECT_EQ(renderer.calls[0].opacity, 128);
    }
    EXPECT_EQ(m_layer->GetMainColor(), 0xFF102030u) << c.what;
    EXPECT_EQ(m_layer->GetOpacity(), 200) << c.what;
  }

  // By the view's scale: reduced as at 100 %; magnified (2, 4 or 8 times
  // finer) in the sub colour at the layer's own opacity, whatever the
  // tone-area opacity; at a free scale not at all.
  m_layer->SetToneAreaDisplay(1);
  m_layer->SetSubColor(0xFF00FF00u);
  const int colourMode = m_layer->GetColorMode();
  struct Scale {
    double resolution;
    int areaOpacity;
    bool shown;
    uint32_t colour;
    int opacity;
  } scales[] = {
      {300, 128, true, 0xFF0000FFu, 128}, {300, 0, false, 0, 0},  {1200, 128, true, 0xFF00FF00u, 200},
      {2400, 0, true, 0xFF00FF00u, 200},  {900, 128, false, 0, 0}, {450, 128, false, 0, 0},
  };
  for (const Scale& c : scales) {
    SCOPED_TRACE(c.resolution);
    renderer.calls.clear();
    m_layer->SetToneAreaOpacity(c.areaOpacity);
    const int size = int(480 * c.resolution / 600);
    Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
    out->Create(kxGetVirtualMemory(), size, size, c.resolution);
    PKDrawRequest r;
    r.right = r.bottom = size;
    m_layer->DrawInto(out.get(), &view, r);
    ASSERT_EQ(renderer.calls.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(renderer.calls[0].colorMode, 1);
      EXPECT_EQ(renderer.calls[0].mainColor, c.colour);
      EXPECT_EQ(renderer.calls[0].opacity, c.opacity);
    }
    EXPECT_EQ(m_layer->GetMainColor(), 0xFF102030u);
    EXPECT_EQ(m_layer->GetOpacity(), 200);
    EXPECT_EQ(m_layer->GetColorMode(), colourMode);
  }

  std::unique_ptr<PKRasterV3Layer> grey(static_cast<PKRasterV3Layer*>(CreateLayer(kLayerRasterV3, -1, &m_page)));
  grey->CreateImage(480, 480, 8, 600, "grey");
  grey->GetImage()->RectFill(KxRect(80, 80, 400, 400), 0, 0x80000000u);
  grey->SetReductionMethod(3, 127);
  grey->SetToneAreaDisplay(1);
  grey->SetToneAreaOpacity(128);
  std::vector<int> methods;
  renderer.paint = [&](PKBitmapLayer&, KxVOffscreen*, const PKDrawRequest&) {
    methods.push_back(grey->GetSubtractiveMethod());
  };
  Image out(KxVOffscreen::CreateOffscreen(32), DeleteImage);
  out->Create(kxGetVirtualMemory(), 480, 480, 600.0);
  PKDrawRequest r;
  r.right = r.bottom = 480;
  grey->DrawInto(out.get(), &view, r);
  EXPECT_EQ(methods, std::vector<int>{0});
  EXPECT_EQ(grey->GetSubtractiveMethod(), 3);
}

namespace {

// A 512-pixel pattern tile, white but for a black 100-pixel square in its
// corner: the tone's pattern image.
void LayBlackCornerPattern(PKTone& tone) {
  KxVOffscreen* tile = KxVOffscreen::CreateOffscreen(24);
  tile->Create(kxGetVirtualMemory(), 512, 512, 600.0);
  tile->RectFill(tile->GetRect(), 0, 0xFFFFFFu);
  tile->RectFill(KxRect(0, 0, 100, 100), 0, 0u);
  tone.kind = PKTone::kImagePattern;
  tone.toneImage = tile;
  tone.tileRect = tile->GetRect();
}

std::vector<uint32_t> Pixels(KxVOffscreen* image) {
  std::vector<uint32_t> out;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      out.push_back(image->Get32BitColor());
    }
  return out;
}

}  // namespace

// An older tone area read into a pattern tone's layer keeps only the blocks
// (256 pixels square) in which the pattern leaves a mark: with a 512-pixel
// tile marked in its corner, those at the tiles' corners. The trim changes
// none of the layer's settings.
TEST_F(ToneLayerDraw, AnImportedPatternAreaKeepsTheBlocksThePatternMarks) {
  std::unique_ptr<PKToneLayer> layer(static_cast<PKToneLayer*>(CreateLayer(kLayerTone, -1, &m_page)));
  layer->CreateImage(768, 768, 1, 600, "pattern");
  LayBlackCornerPattern(static_cast<PKToneLayerTone&>(layer->GetLayerTone()).Tone());
  layer->SetVisible(0);
  layer->SetOpacity(100);
  const PKToneValues before = layer->GetToneValues();
  // The older form: four version words, then width, height, bits, byte count
  // and rows of 96 bytes (768 pixels), every pixel set.
  pktest::Bytes file;
  file.i32(1).i32(0).i32(0).i32(0).i32(768).i32(768).i32(1).i32(96 * 768);
  file.raw(std::vector<uint8_t>(96 * 768, 0xFF));
  pktest::ScratchFolder scratch("tonetrim");
  const std::string path = scratch.Path() + "/area.dat";
  tonetest::WriteAll(path, file.data);
  const KxLength zero(0.0, KxLength::kUnitPixel, 600);
  layer->ImportImageFile(KxFilePath(path.c_str()), 3, zero, zero, zero, zero);
  std::string kept;
  for (int y = 0; y < 768; y += 256) {
    for (int x = 0; x < 768; x += 256) kept += layer->GetImage()->GetBlockExist(x, y) ? '#' : '.';
    kept += '\n';
  }
  EXPECT_EQ(kept, "#.#\n...\n#.#\n");
  EXPECT_EQ(layer->IsVisible(), 0);
  EXPECT_EQ(layer->GetOpacity(), 100);
  EXPECT_EQ(layer->GetToneValues(), before);
}

// Paged out under memory pressure, the layer image and the tone's pattern
// leave memory and come back for the next draw unchanged; with memory to
// spare nothing leaves.
TEST_F(ToneLayerDraw, PagedOutTheLayerDrawsTheSameAgain) {
  LayBlackCornerPattern(Tone().Tone());
  KxVOffscreen* pattern = Tone().Tone().toneImage;
  const std::vector<uint32_t> first = Pixels(Draw(1).get());
  m_layer->UnloadImageIfLowMemory(0, 1);  // less than a byte free: never
  EXPECT_GT(m_layer->GetImage()->GetUsedMemory(1), 0u);
  EXPECT_GT(pattern->GetUsedMemory(1), 0u);
  m_layer->UnloadImageIfLowMemory(1, 0);
  EXPECT_EQ(m_layer->GetImage()->GetUsedMemory(1), 0u);
  EXPECT_EQ(pattern->GetUsedMemory(1), 0u);
  EXPECT_GT(pattern->GetUsedMemory(0), 0u);
  EXPECT_EQ(Pixels(Draw(1).get()), first);
}
