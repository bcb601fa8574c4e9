// Sharpening (flat areas unchanged, missing neighbours at the image border as
// 0, the copy's margin inside the image, the selection) and tone inversion
// (8-bit and 2-bit, the selection, and against ImageMagick's -negate).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../model/selection/SelectionFixture.h"
#include "PKInvertLayer.h"
#include "PKSharpenEngine.h"
#include "PkPdfTools.h"
#include "PkScratchFolder.h"

namespace seltest {

namespace {

int Get(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->GetBitCount() == 2 ? image->Get2BitColor() : image->Get8BitColor();
}

void Fill(KxVOffscreen* image, const KxRect& r, int v) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      image->MoveCursor(x, y);
      if (image->GetBitCount() == 2)
        image->Set2BitColor(uint8_t(v));
      else
        image->Set8BitColor(uint8_t(v));
    }
}

class SharpenInvert : public SelectionTest {
protected:
  void SetUp() override {
    SelectionTest::SetUp();
    layer = Raster(kWidth, kHeight, 8, 600.0);
  }
  void TearDown() override {
    layer.reset();
    SelectionTest::TearDown();
  }
  KxVOffscreen* Ink() const { return layer->GetImage(); }
  std::unique_ptr<PKLayer> layer;
};

TEST_F(SharpenInvert, SharpenFlatAreaBorderAndMargin) {
  struct Case {
    int strength, corner, edge;
  };
  // A flat 100 over the whole image: inside unchanged, at the border the
  // missing neighbours count 0 (corner: two missing, edge: one).
  for (const Case& c : {Case{0, 150, 125}, Case{1, 255, 200}}) {
    Fill(Ink(), KxRect(0, 0, kWidth, kHeight), 100);
    SharpenEngine engine(doc.get());
    ASSERT_EQ(engine.Run(Ink(), layer.get(), KxRect(0, 0, kWidth, kHeight), c.strength), 1);
    EXPECT_EQ(Get(Ink(), 0, 0), c.corner) << c.strength;
    EXPECT_EQ(Get(Ink(), 300, 0), c.edge) << c.strength;
    EXPECT_EQ(Get(Ink(), 300, 300), 100) << c.strength;
  }
  // An area inside the image reads its neighbours from the margin.
  Fill(Ink(), KxRect(0, 0, kWidth, kHeight), 100);
  Fill(Ink(), KxRect(50, 50, 51, 51), 160);
  SharpenEngine engine(doc.get());
  ASSERT_EQ(engine.Run(Ink(), layer.get(), KxRect(40, 40, 60, 60), 0), 1);
  EXPECT_EQ(Get(Ink(), 40, 40), 100);
  EXPECT_EQ(Get(Ink(), 50, 50), 2 * 160 - 100);
  EXPECT_EQ(Get(Ink(), 49, 50), 200 - (160 + 300) / 4);
  EXPECT_EQ(Get(Ink(), 39, 40), 100);
  // Strong: 5c - 4 neighbours.
  Fill(Ink(), KxRect(0, 0, kWidth, kHeight), 100);
  Fill(Ink(), KxRect(50, 50, 51, 51), 120);
  ASSERT_EQ(SharpenEngine(doc.get()).Run(Ink(), layer.get(), KxRect(40, 40, 60, 60), 1), 1);
  EXPECT_EQ(Get(Ink(), 50, 50), 5 * 120 - 400);
  EXPECT_EQ(Get(Ink(), 50, 49), 500 - 120 - 300);
  // A failed preparation (nothing to sharpen) answers 0 and leaves the image.
  EXPECT_EQ(SharpenEngine(doc.get()).Run(Ink(), layer.get(), KxRect(), 0), 0);
  EXPECT_EQ(SharpenEngine(doc.get()).Run(nullptr, layer.get(), KxRect(0, 0, 5, 5), 0), 0);
}

TEST_F(SharpenInvert, SharpenKeepsUnselectedPixels) {
  Fill(Ink(), KxRect(0, 0, 100, 100), 100);
  Fill(Ink(), KxRect(20, 20, 21, 21), 160);
  Fill(Ink(), KxRect(20, 40, 21, 41), 160);
  // An L shape: (20, 40) lies in its bounds but is not selected.
  Set(KxRect(10, 10, 30, 30));
  Set(KxRect(10, 30, 15, 50));
  SharpenEngine engine(doc.get());
  ASSERT_EQ(engine.Run(Ink(), layer.get(), KxRect(10, 10, 30, 50), 0), 1);
  EXPECT_EQ(Get(Ink(), 20, 20), 2 * 160 - 100);
  EXPECT_EQ(Get(Ink(), 20, 40), 160);
  EXPECT_EQ(Get(Ink(), 12, 40), 100);
}

TEST_F(SharpenInvert, InvertEightAndTwoBitsInsideTheSelection) {
  Fill(Ink(), KxRect(0, 0, 4, 1), 255);
  Fill(Ink(), KxRect(1, 0, 2, 1), 100);
  Fill(Ink(), KxRect(2, 0, 3, 1), 0);
  EXPECT_EQ(InvertLayerImage(doc.get(), layer.get()), KxRect(0, 0, kWidth, kHeight));
  EXPECT_EQ(Get(Ink(), 0, 0), 0);    // full ink becomes transparent
  EXPECT_EQ(Get(Ink(), 1, 0), 155);
  EXPECT_EQ(Get(Ink(), 2, 0), 0);    // transparent stays
  EXPECT_EQ(Get(Ink(), 3, 0), 0);

  std::unique_ptr<PKLayer> two = Raster(kWidth, kHeight, 2, 600.0);
  Fill(two->GetImage(), KxRect(0, 0, 1, 1), KxVOffscreen::cbBlack2Bit);
  Fill(two->GetImage(), KxRect(1, 0, 2, 1), KxVOffscreen::cbWhite2Bit);
  Fill(two->GetImage(), KxRect(10, 10, 11, 11), KxVOffscreen::cbBlack2Bit);
  Set(KxRect(0, 0, 5, 5));
  EXPECT_EQ(InvertLayerImage(doc.get(), two.get()), KxRect(0, 0, 5, 5));
  EXPECT_EQ(Get(two->GetImage(), 0, 0), KxVOffscreen::cbWhite2Bit);
  EXPECT_EQ(Get(two->GetImage(), 1, 0), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(Get(two->GetImage(), 2, 0), 0);
  EXPECT_EQ(Get(two->GetImage(), 10, 10), KxVOffscreen::cbBlack2Bit);  // outside the selection
}

// Every grey level but paper white (transparent, which stays) against -negate.
TEST_F(SharpenInvert, InvertMatchesImageMagickNegate) {
  if (!pktest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not available";
  std::string grey(256, '\0');
  {
    KxVOffscreenAutoLock lock(Ink(), 1);
    for (int b = 0; b < 256; ++b) {
      Ink()->MoveCursor(b, 0);
      Ink()->Set8BitColor(uint8_t(255 - b));
      grey[size_t(b)] = char(b);
    }
  }
  const pktest::ScratchFolder scratch("negate");
  const std::string in = scratch.File("negate_in.gray"), out = scratch.File("negate_out.gray");
  std::ofstream(in, std::ios::binary) << grey;
  std::string log;
  ASSERT_EQ(pktest::RunTool("convert -depth 8 -size 256x1 gray:'" + in + "' -negate -depth 8 gray:'" + out + "'", &log), 0)
      << log;
  std::ifstream file(out, std::ios::binary);
  const std::string theirs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(theirs.size(), 256u);
  InvertLayerImage(nullptr, layer.get());
  for (int b = 0; b < 255; ++b) EXPECT_EQ(255 - Get(Ink(), b, 0), int(uint8_t(theirs[size_t(b)]))) << b;
  EXPECT_EQ(Get(Ink(), 255, 0), 0);
}

}  // namespace

}  // namespace seltest
