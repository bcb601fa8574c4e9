// The line-and-tone conversion engine: the runs it refuses, its halftoners,
// thinning and thickening, the tone stage's ranges, posterisation and
// preview with black, the directional and edge-following line stages, and
// where the converted area lands on the page.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FPTestPage.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PK2DRXInfo.h"
#include "qzw/qzMemory.h"
#include "PKFilter2DRX.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using fptest::FPTestPage;

namespace {

// Images come from CreateOffscreen and must go back through DeleteOffscreen, so the default
// deleter won't do.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Makes an 8-bit image. The tests fill only parts of it and count on the rest being 0.
Image Make(int w, int h, double resolution = 600.0) {
  pktest::EnsurePool();
  Image image(KxVOffscreen::CreateOffscreen(8));
  image->Create(kxGetVirtualMemory(), w, h, resolution);
  return image;
}

// The right and bottom edges are exclusive, as in KxRect(0, 0, 1, 1) for a single pixel. The lock
// is held for the whole loop and released on return.
void Fill(KxVOffscreen* image, const KxRect& r, int v) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      // Placed anew for every pixel, so the result doesn't depend on whether writing moves the
      // cursor.
      image->MoveCursor(x, y);
      image->Set8BitColor(uint8_t(v));
    }
}

int At(KxVOffscreen* image, int x, int y) { return FPTestPage::At(image, x, y); }

// The value is in the image's own depth: full ink is 255 in 8 bits, 3 in a 2-bit line layer and 1
// in a 1-bit tone layer.
int Count(KxVOffscreen* image, int value) {
  int n = 0;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) n += At(image, x, y) == value;
  return n;
}

// Owns the layers a run made.
struct Made {
  // A reference, because Made is declared before the run fills the list. Declared after its
  // Conversion, it is destroyed first and deletes the layers while the page still exists.
  KxTArray<PKLayer*>& list;
  ~Made() {
    for (int i = 0; i < list.GetSize(); ++i) delete list[i];
  }
};

// A page of 600 x 520 pixels at 600 dpi and a source of the same size placed
// at its corner, so that the converted area lands 1:1 at its own position.
struct Conversion {
  FPTestPage page;
  Image source = Make(FPTestPage::kWidth, FPTestPage::kHeight);
  PK2DRXSettings s;
  // frame: a faint pixel in two corners makes the whole image the used area.
  explicit Conversion(bool frame = true) {
    // The used area is the box around all pixels that aren't 0. Value 1 is enough to stretch it
    // from (0, 0) to (600, 520), yet too faint to reach a tone or black.
    if (frame) {
      Fill(source.get(), KxRect(0, 0, 1, 1), 1);
      Fill(source.get(), KxRect(599, 519, 600, 520), 1);
    }
    // Borrowed: the source member keeps ownership, and the settings hold a plain pointer to it.
    s.sourceImage = source.get();
    // The placed size is in millimetres: 600 pixels at 600 dpi are 25.4 mm. With the resolution
    // also 600, one source pixel lands on one page pixel.
    s.ImageWidth = FPTestPage::kWidth * 25.4 / 600.0;
    s.ImageHeight = FPTestPage::kHeight * 25.4 / 600.0;
    s.Resolution = 600.0;
    s.Smooth = 0;
  }
  // Each call uses a fresh engine, so nothing carries over between runs except what the settings
  // and the page hold; the layers made come back in s.createdLayers.
  int Run(int preview = 0, int skipLines = 0) { return PKFilter2DRX().Run(s, page.doc.get(), preview, skipLines, nullptr); }
};

}  // namespace

TEST(LineToneEngine, RefusedRunsMakeNothing) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to this plain function pointer. Each one spoils
    // settings that would otherwise be accepted.
    void (*change)(PK2DRXSettings&);
    bool blank;
  } cases[] = {
      {"layer type 5", [](PK2DRXSettings& s) { s.LayersType = 5; }, false},
      {"multi-tone with one tone level", [](PK2DRXSettings& s) { s.ToneCount = 1; }, false},
      {"grey tone with one raster level", [](PK2DRXSettings& s) { s.LayersType = 3, s.FakeCount = 1; }, false},
      {"blank source", [](PK2DRXSettings&) {}, true},
      {"tone count past the table", [](PK2DRXSettings& s) { s.ToneCount = 300; }, false},
      {"negative raster count", [](PK2DRXSettings& s) { s.LayersType = 1, s.FakeCount = -4; }, false},
      {"no resolution", [](PK2DRXSettings& s) { s.Resolution = 0; }, false},
      {"line width 40", [](PK2DRXSettings& s) { s.LineWidth = 40; }, false},
      {"cell of 5000 pixels", [](PK2DRXSettings& s) { s.Shave = 5000; }, false},
      {"placed a kilometre wide", [](PK2DRXSettings& s) { s.ImageWidth = 1e6; }, false},
  };
  for (const Case& c : cases) {
    // The blank case leaves out both the corner pixels and the square, so the source is all 0 and
    // has no used area.
    Conversion run(!c.blank);
    if (!c.blank) Fill(run.source.get(), KxRect(10, 10, 60, 60), 200);
    c.change(run.s);
    EXPECT_EQ(run.Run(), 0) << c.what;
    EXPECT_EQ(run.s.createdLayers.GetSize(), 0) << c.what;
    // The page starts with one layer; a larger count would mean that a refused run left a work
    // layer behind.
    EXPECT_EQ(run.page.doc->GetLayers().GetCount(), 1) << c.what;
  }
}

TEST(LineToneEngine, ErrorDiffusionKeepsBlackAndWhiteAndHalvesMidGrey) {
  for (int v : {0, 255}) {
    Image image = Make(40, 30);
    Fill(image.get(), KxRect(0, 0, 40, 30), v);
    // Pure 0 and 255 leave no error to pass on, so both must come out untouched, at the borders
    // too.
    DiffuseErrorJJN(image.get());
    EXPECT_EQ(Count(image.get(), v), 40 * 30) << v;
  }
  Image grey = Make(64, 64);
  Fill(grey.get(), KxRect(0, 0, 64, 64), 128);
  DiffuseErrorJJN(grey.get());
  const int ink = Count(grey.get(), 255);
  // The two counts must add up to every pixel: no value between 0 and 255 survives.
  EXPECT_EQ(ink + Count(grey.get(), 0), 64 * 64);
  // 128 of 255 over 4096 pixels is about 2056; the test accepts 2048 give or take 81.
  EXPECT_NEAR(ink, 64 * 64 / 2, 64 * 64 / 50);
}

TEST(LineToneEngine, CellHalftoningDividesCutCellsByTheWholeCell) {
  Conversion run;
  // Five pixels in cells of two make three cells each way, the last one cut to a single pixel. A
  // cut cell sums 2 x 255 = 510 and is still divided by 4, giving 127; the corner gives 255 / 4 =
  // 63.
  Image image = Make(5, 5);
  Fill(image.get(), KxRect(0, 0, 5, 5), 255);
  PKFilter2DRX engine;
  // The run is refused but leaves the page bound to this engine, which the call below needs for
  // its work layer. A new engine in its place would have no page.
  ASSERT_EQ(engine.Run(run.s, run.page.doc.get(), 1, 1, nullptr), 0);  // binds the page (no result image)
  engine.DiffuseErrorInCells(image.get(), 2);
  // The cells' means: whole cells 255, the cut column and row 127, the corner 63.
  Image cells = Make(3, 3);
  Fill(cells.get(), KxRect(0, 0, 3, 3), 255);
  Fill(cells.get(), KxRect(2, 0, 3, 3), 127);
  Fill(cells.get(), KxRect(0, 2, 3, 3), 127);
  Fill(cells.get(), KxRect(2, 2, 3, 3), 63);
  // The expectation comes from the same diffusion run on the 3 x 3 means, so the test checks the
  // averaging and the spreading back, not the dither pattern.
  DiffuseErrorJJN(cells.get());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(image.get(), x, y), At(cells.get(), x / 2, y / 2)) << x << "," << y;
  EXPECT_EQ(run.page.doc->GetLayers().GetCount(), 1);  // the work layer is gone
}

TEST(LineToneEngine, ThinningRemovesAOnePixelLineAndThickeningMakesAPlus) {
  PKFilter2DRX engine;
  Image line = Make(20, 20);
  Fill(line.get(), KxRect(3, 10, 17, 11), 255);  // one pixel high
  Fill(line.get(), KxRect(5, 2, 10, 7), 255);    // a 5 x 5 square loses its rim
  engine.ThinLines(line.get(), 20, 20);
  // The square spans 5..9 by 2..6 and shrinks to 6..8 by 3..5, nine pixels. Each pixel of the line
  // has empty ones above and below, so the whole line goes.
  EXPECT_EQ(Count(line.get(), 255), 9);
  for (int y = 3; y < 6; ++y)
    for (int x = 6; x < 9; ++x) EXPECT_EQ(At(line.get(), x, y), 255);

  Image dot = Make(9, 9);
  Fill(dot.get(), KxRect(4, 4, 5, 5), 255);
  engine.ThickenLines(dot.get(), 9, 9);
  // Five and not nine: ink spreads to the four side neighbours but not to the diagonals.
  EXPECT_EQ(Count(dot.get(), 255), 5);
  for (auto [x, y] : {std::pair{4, 4}, {3, 4}, {5, 4}, {4, 3}, {4, 5}}) EXPECT_EQ(At(dot.get(), x, y), 255);
}

TEST(LineToneEngine, ResamplingToOrFromOneSampleRepeatsTheFirst) {
  PKFilter2DRX engine;
  Image source = Make(10, 10);
  Fill(source.get(), KxRect(0, 0, 10, 10), 90);
  Fill(source.get(), KxRect(0, 0, 1, 1), 40);
  Image target = Make(10, 10);
  // Target position and size come first, then the source rectangle. A single target pixel takes
  // the first source pixel, 40, and not the mean of about 89.5.
  engine.Resample(target.get(), 2, 3, 1, 1, source.get(), 0, 0, 10, 10);
  EXPECT_EQ(At(target.get(), 2, 3), 40);
  // Row 4 holds only 90s, so this checks that a height of one on both sides works while the width
  // still shrinks from 10 to 6.
  engine.Resample(target.get(), 0, 5, 6, 1, source.get(), 0, 4, 10, 1);  // one row to one row
  EXPECT_EQ(At(target.get(), 5, 5), 90);
  // The column starts on the pixel of 40; only the first of the four rows may show it.
  engine.Resample(target.get(), 0, 0, 1, 4, source.get(), 0, 0, 1, 10);  // one column
  EXPECT_EQ(At(target.get(), 0, 0), 40);
  EXPECT_EQ(At(target.get(), 0, 3), 90);
}

// Defaults: tone levels 54, 114, 255 and densities 70, 30 become densities
// above 141 (30 %) and above 201 (70 %); up to 141 no tone.
TEST(LineToneEngine, MultiToneMakesOneLayerPerRangeCoveringTheLighterOnes) {
  Conversion run;
  Made made{run.s.createdLayers};
  // With no direction set the line layer is still made, but stays empty, which is checked at the
  // end.
  run.s.LineLeft = run.s.LineTop = run.s.LineRight = run.s.LineBottom = 0;
  run.s.Black = 0;
  // The tone levels count from the other end: 255 - 114 = 141 and 255 - 54 = 201. That is why the
  // first density, 70, belongs to the darkest range while the lighter layer is first in the list.
  Fill(run.source.get(), KxRect(0, 0, 40, 40), 100);
  Fill(run.source.get(), KxRect(40, 0, 80, 40), 150);
  Fill(run.source.get(), KxRect(80, 0, 120, 40), 230);
  ASSERT_EQ(run.Run(), 1);
  ASSERT_EQ(run.s.createdLayers.GetSize(), 3);  // two tone layers, then the line layer
  PKLayer* light = run.s.createdLayers[0];
  PKLayer* dark = run.s.createdLayers[1];
  EXPECT_EQ(std::string(light->GetName().GetStr()), "60L 30%");
  EXPECT_EQ(std::string(dark->GetName().GetStr()), "60L 70%");
  ASSERT_NE(dynamic_cast<PKToneLayer*>(light), nullptr);
  EXPECT_EQ(dynamic_cast<PKToneLayer*>(light)->GetToneValues().density, 30);
  EXPECT_EQ(dynamic_cast<PKToneLayer*>(dark)->GetToneValues().density, 70);
  EXPECT_EQ(light->GetImage()->GetBitCount(), 1);
  EXPECT_EQ(At(light->GetImage(), 20, 20), 0);  // 100: no tone
  EXPECT_EQ(At(dark->GetImage(), 20, 20), 0);
  EXPECT_EQ(At(light->GetImage(), 60, 20), 1);  // 150: the lighter range, fully
  EXPECT_EQ(At(dark->GetImage(), 60, 20), 0);
  // The dark area lies in the lighter layer too, so taking the dark layer away would leave 30 %
  // there and not a hole.
  EXPECT_EQ(At(light->GetImage(), 100, 20), 1);  // 230: both
  EXPECT_EQ(At(dark->GetImage(), 100, 20), 1);
  EXPECT_EQ(Count(run.s.createdLayers[2]->GetImage(), 3), 0);  // every direction off: no line
  EXPECT_EQ(run.page.doc->GetLayers().GetCount(), 1);  // unattached; work layers gone
}

TEST(LineToneEngine, ARasterLevelInsideARangeHalftonesItsLowerPart) {
  Conversion run;
  Made made{run.s.createdLayers};
  run.s.Black = 0;
  run.s.LineLeft = run.s.LineTop = run.s.LineRight = run.s.LineBottom = 0;
  // Reversed: the raster level 171 halves the range 141..201.
  run.s.FakeCount = 2;
  // Reversed like the tone levels: 255 - 84 = 171, which splits the range 141..201 in the middle.
  run.s.Fake[0] = 84;
  run.s.Fake[1] = 255;
  // 160 lies in the lower half, 141..171, so the layer is diffused here and not filled. A value
  // such as 180 would lie in the upper half.
  Fill(run.source.get(), KxRect(0, 0, 200, 200), 160);
  ASSERT_EQ(run.Run(), 1);
  KxVOffscreen* light = run.s.createdLayers[0]->GetImage();
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ink += At(light, x, y);
  // The entry 141..171 covers half the range: 127 of 255, diffused.
  EXPECT_NEAR(ink, 200 * 200 * 127 / 255, 200 * 200 / 40);
}

TEST(LineToneEngine, GreyTonePosterisesToTheMiddleOfEachRasterRange) {
  Conversion run;
  Made made{run.s.createdLayers};
  run.s.LayersType = k2DRXRasterGreyTone;
  run.s.Black = 0;
  run.s.FakeCount = 3;  // reversed: 64, 128, 255
  // Levels rise here but their reversed forms fall: 127 gives 128 and 191 gives 64.
  run.s.Fake[0] = 127;
  run.s.Fake[1] = 191;
  run.s.Fake[2] = 255;
  // Pairs on either side of each limit. A limit belongs to the range below it: 64 still gives 0
  // while 65 gives (64 + 128) / 2 = 96, and above 128 it is (128 + 255) / 2 = 191.
  const int densities[] = {10, 64, 65, 128, 129, 255};
  const int expected[] = {0, 0, 96, 96, 191, 191};
  for (int i = 0; i < 6; ++i) Fill(run.source.get(), KxRect(100 + 20 * i, 100, 120 + 20 * i, 300), densities[i]);
  ASSERT_EQ(run.Run(), 1);
  ASSERT_EQ(run.s.createdLayers.GetSize(), 2);
  PKLayer* tone = run.s.createdLayers[0];
  // The layer's name is held in the ANSI code page, so the UTF-8 literal is converted before
  // comparing.
  EXPECT_EQ(std::string(tone->GetName().GetStr()), pkUtf8ToAnsi("灰色网纸图层"));
  ASSERT_NE(dynamic_cast<PKRasterV3Layer*>(tone), nullptr);
  EXPECT_EQ(dynamic_cast<PKRasterV3Layer*>(tone)->GetSubtractiveMethod(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(tone->GetImage(), 110 + 20 * i, 200), expected[i]) << densities[i];
}

TEST(LineToneEngine, PreviewPaintsTheRangesAndBlackFrom200) {
  Conversion run;
  Image result = Make(FPTestPage::kWidth, FPTestPage::kHeight);
  run.s.resultImage = result.get();
  const int densities[] = {100, 150, 199, 200, 230};
  // 100: at most the first level, 0; 150: 30 % of 255; 199 still 30 %; black from 200.
  const int expected[] = {0, 76, 76, 255, 255};
  for (int i = 0; i < 5; ++i) Fill(run.source.get(), KxRect(20 * i, 0, 20 * i + 20, 20), densities[i]);
  // A preview writes into resultImage and makes no layers; skipping the lines leaves only tones
  // and black. Without black, 200 would show 76 and 230 would show 70 % of 255, 178.
  ASSERT_EQ(run.Run(1, 1), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(result.get(), 20 * i + 10, 10), expected[i]) << densities[i];
  EXPECT_EQ(run.s.createdLayers.GetSize(), 0);
  EXPECT_EQ(run.page.doc->GetLayers().GetCount(), 1);
}

TEST(LineToneEngine, DirectionalLinesFollowRimsAndBlackFillsTheInside) {
  // Both settings must give the same rim; only the inside tells them apart.
  for (int black : {0, 1}) {
    Conversion run;
    Made made{run.s.createdLayers};
    run.s.LayersType = k2DRXRasterLines;
    run.s.Black = black;
    // The square's first row is 100 and its first column 100. The line covers both sides of an
    // edge, so 99 and 100 are both inked.
    Fill(run.source.get(), KxRect(100, 100, 200, 180), 255);
    ASSERT_EQ(run.Run(), 1) << black;
    ASSERT_EQ(run.s.createdLayers.GetSize(), 1);
    KxVOffscreen* lines = run.s.createdLayers[0]->GetImage();
    EXPECT_EQ(lines->GetBitCount(), 2);
    EXPECT_EQ(At(lines, 150, 99), 3) << "just above the top edge";
    EXPECT_EQ(At(lines, 150, 100), 3) << "the top row";
    EXPECT_EQ(At(lines, 99, 140), 3) << "just left of the left edge";
    EXPECT_EQ(At(lines, 150, 140), black ? 3 : 0) << "inside";
    EXPECT_EQ(At(lines, 150, 60), 0) << "far outside";
  }
}

TEST(LineToneEngine, ThinningByFiveRemovesLinesNarrowerThanEleven) {
  Conversion run;
  Made made{run.s.createdLayers};
  run.s.LayersType = k2DRXRasterLines;
  // A negative width thins, here by five steps that each take a pixel from both sides. The narrow
  // band, 8 + 2 = 10 pixels, is used up; the wide one, 30 + 2 = 32, keeps 22 around x = 315.
  run.s.LineWidth = -5;
  // Black is left on, so the bands are solid and not just two outlines; thinning therefore works
  // on their full width.
  Fill(run.source.get(), KxRect(100, 50, 108, 450), 255);  // with its rims 10 pixels wide
  Fill(run.source.get(), KxRect(300, 50, 330, 450), 255);  // a wide band keeps its middle
  ASSERT_EQ(run.Run(), 1);
  KxVOffscreen* lines = run.s.createdLayers[0]->GetImage();
  // Covers the band with its rims, 99..108, and some columns beyond, so that no stray remains pass
  // unseen.
  for (int x = 95; x < 115; ++x) EXPECT_EQ(At(lines, x, 250), 0) << x;
  EXPECT_EQ(At(lines, 315, 250), 3);
}

TEST(LineToneEngine, EdgeFollowingFindsNoEdgeInAUniformImageAndTheRimOfADarkArea) {
  Conversion run;
  Made made{run.s.createdLayers};
  run.s.LayersType = k2DRXSketchLines;
  run.s.UseAlgorithm1 = 0;
  run.s.Black = 0;
  // Also paints over the two faint corner pixels, leaving no contrast at all; the image's own
  // border must not count as an edge.
  Fill(run.source.get(), KxRect(0, 0, 600, 520), 120);
  ASSERT_EQ(run.Run(), 1);
  EXPECT_EQ(Count(run.s.createdLayers[0]->GetImage(), 3), 0);

  Conversion edge;
  Made made2{edge.s.createdLayers};
  edge.s.LayersType = k2DRXSketchLines;
  edge.s.UseAlgorithm1 = 0;
  edge.s.Black = 0;
  Fill(edge.source.get(), KxRect(100, 100, 300, 300), 255);
  ASSERT_EQ(edge.Run(), 1);
  KxVOffscreen* lines = edge.s.createdLayers[0]->GetImage();
  int onRim = 0;
  // The line may settle on either side of the edge at x = 100, so a strip of six columns is
  // searched. The rows stop 20 short of the square's corners, which leaves 160.
  for (int y = 120; y < 280; ++y)
    for (int x = 97; x <= 102; ++x) onRim += At(lines, x, y) == 3;
  EXPECT_GE(onRim, 150);  // the left rim, nearly every row
  EXPECT_EQ(At(lines, 200, 200), 0);
  EXPECT_EQ(At(lines, 400, 400), 0);
}

TEST(LineToneEngine, APreviewPaintsLinesAtTheAreasPlace) {
  // No corner pixels this time: the used area must be smaller than the image for its offset to
  // matter.
  Conversion run(false);
  Image result = Make(FPTestPage::kWidth, FPTestPage::kHeight);
  run.s.resultImage = result.get();
  run.s.LayersType = k2DRXSketchLines;
  run.s.Black = 0;
  Fill(result.get(), KxRect(0, 0, 600, 520), 77);  // cleared first
  Fill(run.source.get(), KxRect(300, 260, 400, 360), 255);
  Fill(run.source.get(), KxRect(290, 250, 291, 251), 1);  // the used area: 290, 250 to 411, 371
  Fill(run.source.get(), KxRect(410, 370, 411, 371), 1);
  ASSERT_EQ(run.Run(1), 1);
  EXPECT_EQ(At(result.get(), 350, 260), 255);  // the square's top row
  EXPECT_EQ(At(result.get(), 299, 300), 255);  // the left rim, outside
  EXPECT_EQ(At(result.get(), 350, 300), 0);
  // Also the place where the square's corner would land if the area were painted from (0, 0)
  // instead of (290, 250): 300 - 290 = 10 and 260 - 250 = 10.
  EXPECT_EQ(At(result.get(), 10, 10), 0);
}

TEST(LineToneEngine, ThePlacedAreaLandsScaledAtItsPageOffset) {
  Conversion run;
  Made made{run.s.createdLayers};
  run.s.LayersType = k2DRXSketchLines;
  // The placed size stays 25.4 mm, so the 600 source pixels become 300 on the page.
  run.s.Resolution = 300.0;  // half the source's resolution
  run.s.ImageLeft = 12.7;    // 150 pixels at 300 dpi
  Fill(run.source.get(), KxRect(100, 100, 200, 200), 255);
  ASSERT_EQ(run.Run(), 1);
  KxVOffscreen* lines = run.s.createdLayers[0]->GetImage();
  EXPECT_EQ(lines->GetResolution(), 300.0);
  EXPECT_EQ(lines->GetWidth(), 300);  // the page at 300 dpi
  // The square (100..200, black inside) lands halved at 150 + 50..100.
  EXPECT_EQ(At(lines, 225, 75), 3);
  EXPECT_EQ(At(lines, 175, 75), 0);
  // The square's middle without the offset: source (150, 150) halved. Ink here would mean that
  // ImageLeft was ignored.
  EXPECT_EQ(At(lines, 75, 75), 0);
}

// Settings sections of a converted group with bytes changed at random (a
// fixed seed per case): each either fails to read with the reader's error or
// runs to an answer, never past its tables or into a page-sized loop.
TEST(LineToneEngine, DamagedSettingsSectionsFailCleanly) {
  // One document serves every case, so a work layer left by any of them shows in the count after
  // it.
  Conversion run;
  Made made{run.s.createdLayers};
  Image small = Make(120, 100);
  // The faint fill makes the whole small image the used area, as the corner pixels do elsewhere.
  Fill(small.get(), KxRect(0, 0, 120, 100), 1);
  Fill(small.get(), KxRect(10, 10, 50, 40), 255);
  Fill(small.get(), KxRect(60, 20, 110, 90), 150);
  Image result = Make(120, 100);
  PK2DRXSettings base;
  base.FakeCount = 2;
  base.Fake[0] = 90;
  base.Fake[1] = 255;
  PK2DRXInfo info;
  base.GiveInfo(info);
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  info.Write(out);
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(out.Lock()),
                             static_cast<const uint8_t*>(out.Lock()) + out.GetImageEnd());
  // Two calls because the vector above locked the archive twice, once for each end of the range.
  out.Unlock();
  out.Unlock();
  // Must not be 0, since shifts and exclusive-ors would then give 0 for ever. It is set once, so
  // each case depends on the draws before it, and changing the loop changes all later cases.
  uint32_t seed = 2463534242u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  int read = 0, converted = 0;
  for (int c = 0; c < 120; ++c) {
    std::vector<uint8_t> damaged = bytes;
    // The right side of an assignment is evaluated first in C++17, so the byte's value is drawn
    // before its position. Six draws may hit one byte twice.
    for (int k = 0; k < 6; ++k) damaged[next() % damaged.size()] = uint8_t(next());
    // The remainder is always less than the size, so every fourth case really loses bytes and may
    // end up empty.
    if (c % 4 == 0) damaged.resize(next() % damaged.size());
    // One byte extra, so that an empty section doesn't ask for a block of 0 bytes. Attach gets the
    // true size, which keeps that byte out of the data.
    QZHANDLE h = qzAlloc(uint32_t(damaged.size() + 1), 0, nullptr);
    if (!damaged.empty()) std::memcpy(qzLock(h), damaged.data(), damaged.size());
    qzUnlock(h);
    KxArchiveMem in;
    in.Attach(h, uint32_t(damaged.size()));
    in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
    PK2DRXInfo back;
    try {
      back.Read(in);
    } catch (const KxException&) {
      continue;
    }
    ++read;
    // The section may bring images of its own. They are released and cleared here so that TakeInfo
    // can't pass them on; the test's own images are used instead.
    KxVOffscreen::DeleteOffscreen(back.firstImage);
    KxVOffscreen::DeleteOffscreen(back.sourceImage);
    back.firstImage = back.sourceImage = nullptr;
    for (int preview : {1, 0}) {
      PK2DRXSettings s;
      s.TakeInfo(back);
      // These three are set after TakeInfo, so nothing it took over remains in them.
      s.createdLayers = KxTArray<PKLayer*>();
      s.sourceImage = small.get();
      s.resultImage = result.get();
      // Kept small for the test's time: sizes and resolutions beyond the
      // engine's limits are refused by it, the rest only cost time.
      s.ImageWidth = std::min(s.ImageWidth, 100.0);
      s.ImageHeight = std::min(s.ImageHeight, 100.0);
      s.Resolution = std::min(s.Resolution, 600.0);
      const int answer = PKFilter2DRX().Run(s, run.page.doc.get(), preview, 0, nullptr);
      EXPECT_TRUE(answer == 0 || answer == 1) << c;
      converted += answer;
      // s ends with this loop, so its layers move to the list that Made deletes.
      for (int i = 0; i < s.createdLayers.GetSize(); ++i) run.s.createdLayers.Add(s.createdLayers[i]);
    }
    EXPECT_EQ(run.page.doc->GetLayers().GetCount(), 1) << c;  // no work layer is left behind
  }
  // Keeps the test from passing emptily: if every section were rejected, the loop would check
  // nothing beyond the reader.
  EXPECT_GT(read, 10);
  EXPECT_GT(converted, 0);
}
