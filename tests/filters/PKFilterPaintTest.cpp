// The area fill on small 2- and 8-bit layers: through a mask, everywhere,
// only over ink or only over transparent pixels, and in closed areas (a ring
// is filled with its inside; a ring with a gap is not).
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKFilterPaint.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKLayerTone.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKToneLayer.h"

using namespace PKTOOL;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class FilterPaintTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
  std::unique_ptr<PKBitmapLayer> Make(int depth, uint32_t type = kLayerRasterV3) {
    auto* l = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    l->CreateImage(64, 64, depth, 600, "layer");
    return std::unique_ptr<PKBitmapLayer>(l);
  }
  static int Get(PKLayer* l, int x, int y) {
    KxVOffscreen* image = l->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->GetBitCount() == 8 ? image->Get8BitColor() : image->Get2BitColor();
  }
  // Rows of the layer inside the rectangle: '.' transparent, '#' black, 'w' white.
  static std::string Rows(PKLayer* l, const KxRect& r) {
    std::string out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const int v = Get(l, x, y);
        out += v == 0 ? '.' : v == KxVOffscreen::cbBlack2Bit ? '#' : v == KxVOffscreen::cbWhite2Bit ? 'w' : '?';
      }
      out += '\n';
    }
    return out;
  }
  // A black square outline of the rectangle, optionally with a one-pixel gap
  // in its top side.
  static void Ring(PKLayer* l, const KxRect& r, bool gap) {
    KxVOffscreen* image = l->GetImage();
    image->RectFill(KxRect(r.left, r.top, r.right, r.top + 1), 0, kBlack);
    image->RectFill(KxRect(r.left, r.bottom - 1, r.right, r.bottom), 0, kBlack);
    image->RectFill(KxRect(r.left, r.top, r.left + 1, r.bottom), 0, kBlack);
    image->RectFill(KxRect(r.right - 1, r.top, r.right, r.bottom), 0, kBlack);
    if (gap) image->RectFill(KxRect(r.left + 2, r.top, r.left + 3, r.top + 1), 1, 0);
  }
  PKPageInfo page{600, 64, 64};  // 64 x 64 pixels at 600 dpi
};

TEST_F(FilterPaintTest, ClosedAreasTakeARingWithItsInsideButNotThroughAGap) {
  struct Case {
    const char* what;
    int mode;
    bool gap;
    const char* rows;  // the rows 9..15, columns 9..15 after the fill with white
  } cases[] = {
      {"closed areas", PKFilterPaint::kModeClosed, false,
       ".......\n.wwwww.\n.wwwww.\n.wwwww.\n.wwwww.\n.wwwww.\n.......\n"},
      {"transparent of closed areas", PKFilterPaint::kModeClosedTransparent, false,
       ".......\n.#####.\n.#www#.\n.#www#.\n.#www#.\n.#####.\n.......\n"},
      // The outside floods in through the gap; the line pieces themselves
      // still reach no edge and are filled.
      {"gap in the ring", PKFilterPaint::kModeClosed, true,
       ".......\n.ww.ww.\n.w...w.\n.w...w.\n.w...w.\n.wwwww.\n.......\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = Make(2);
    Ring(layer.get(), KxRect(10, 10, 15, 15), c.gap);
    PKFilterPaint fill;
    KxRect changed;
    EXPECT_EQ(fill.FillArea(kWhite, &changed, layer.get(), c.mode, 0, nullptr), 1);
    EXPECT_EQ(Rows(layer.get(), KxRect(9, 9, 16, 16)), c.rows);
    EXPECT_EQ(Get(layer.get(), 40, 40), 0);  // the open page stays as it was
  }
}

TEST_F(FilterPaintTest, AMaskLimitsTheFillAndTheModesChooseInkOrTransparentPixels) {
  struct Case {
    const char* what;
    int mode;
    const char* rows;  // columns 0..5 of row 0 after filling white through columns 1..4
  } cases[] = {
      {"everything", PKFilterPaint::kModeAll, "#wwww.\n"},
      {"ink only", PKFilterPaint::kModeInkOnly, "#ww...\n"},
      {"transparent only", PKFilterPaint::kModeTransparentOnly, "###ww.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = Make(2);
    layer->GetImage()->RectFill(KxRect(0, 0, 3, 1), 0, kBlack);  // ink in columns 0..2
    auto mask = Make(1, kLayerRaster);
    mask->GetImage()->RectFill(KxRect(1, 0, 5, 1), 0, kBlack);
    PKFilterPaint fill;
    KxRect changed;
    ASSERT_EQ(fill.FillAreaWithMask(kWhite, &changed, layer.get(), c.mode, mask.get(), 0), 1);
    EXPECT_EQ(Rows(layer.get(), KxRect(0, 0, 6, 1)), c.rows);
    EXPECT_FALSE(changed.IsRectEmpty());
  }
}

// The page's selection narrows a fill, but not while its content is being
// transformed: the fill then covers the whole page.
TEST_F(FilterPaintTest, TheSelectionNarrowsTheFillUnlessItIsBeingTransformed) {
  PKPageDocument doc;
  *doc.GetPageInfo() = PKPageInfo(600, 64, 64);
  doc.GetSelectArea()->CreateLayers(nullptr, &doc, 64, 64, 600.0);
  doc.GetSelectArea()->GetLayer()->GetImage()->RectFill(KxRect(2, 0, 4, 1), 0, kBlack);
  doc.GetSelectArea()->UpdateBounds(KxRect(0, 0, 64, 64));
  for (int transforming : {0, 1}) {
    SCOPED_TRACE(transforming);
    auto* l = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo()));
    l->CreateImage(64, 64, 2, 600, "layer");
    std::unique_ptr<PKBitmapLayer> layer(l);
    doc.GetSelectArea()->transformState = transforming;
    PKFilterPaint fill;
    KxRect changed;
    ASSERT_EQ(fill.FillArea(kBlack, &changed, layer.get(), PKFilterPaint::kModeAll, 0, doc.GetSelectArea()), 1);
    EXPECT_EQ(Rows(layer.get(), KxRect(0, 0, 6, 1)), transforming ? "######\n" : "..##..\n");
  }
  doc.GetSelectArea()->transformState = 0;
}

TEST_F(FilterPaintTest, KindsWithoutWhiteEraseAndNothingToDoAnswersZero) {
  auto grey = Make(8, kLayerRaster);
  grey->GetImage()->RectFill(KxRect(0, 0, 64, 64), 0, kBlack);
  PKFilterPaint fill;
  KxRect changed;
  // White on an 8-bit layer erases; without a selection mode 0 fills the
  // page and reports it grown by 4 pixels, clipped to the image.
  ASSERT_EQ(fill.FillArea(kWhite, &changed, grey.get(), PKFilterPaint::kModeAll, 0, nullptr), 1);
  EXPECT_EQ(Get(grey.get(), 30, 30), KxVOffscreen::cbTransmit8Bit);
  EXPECT_EQ(changed, KxRect(0, 0, 64, 64));

  // A mask with nothing set, and a kind the fill does not paint.
  auto layer = Make(2);
  auto empty = Make(1, kLayerRaster);
  EXPECT_EQ(fill.FillAreaWithMask(kBlack, &changed, layer.get(), 0, empty.get(), 0), 0);
  EXPECT_TRUE(changed.IsRectEmpty());
  std::unique_ptr<PKLayer> guide(CreateLayer(kLayerGuide, 1, &page));
  EXPECT_EQ(fill.FillArea(kBlack, &changed, guide.get(), 0, 0, nullptr), 0);
}

}  // namespace

// A tone layer takes its area from a reference layer's closed areas, pixel
// for pixel at the page's place whatever its own resolution and position, or
// the whole page without a reference.
TEST_F(FilterPaintTest, ATonesAreaFollowsTheReferencesClosedAreasOrThePage) {
  PKServicesScope wiring(pkServicesChanged([](PKServices& s) { s.findFillArea = &pkFindFillArea; }));
  auto reference = Make(2);
  Ring(reference.get(), KxRect(10, 10, 16, 16), false);
  // Inked pixels of the tone layer's 1-bit image, as rows.
  auto area = [](PKLayer* l, const KxRect& r) {
    KxVOffscreen* image = l->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    std::string out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        image->MoveCursor(x, y);
        out += image->Get1BitColor() != KxVOffscreen::cbTransmit1Bit ? '#' : '.';
      }
      out += '\n';
    }
    return out;
  };
  struct Case {
    double resolution;
    KxPoint position;  // page pixels
    KxRect shown;      // layer pixels of the rows
    const char* rows;
  } cases[] = {
      {600, KxPoint(0, 0), KxRect(9, 9, 17, 17),
       "........\n.######.\n.######.\n.######.\n.######.\n.######.\n.######.\n........\n"},
      // Twice as fine and 4 page pixels to the right: each pixel doubled.
      {1200, KxPoint(4, 0), KxRect(10, 20, 24, 22), "..############\n..############\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKToneLayer> tone(static_cast<PKToneLayer*>(CreateLayer(kLayerTone, -1, &page)));
    tone->CreateImage(128, 128, 1, c.resolution, "tone");
    tone->SetBaseResolution(600);
    tone->SetPosition(c.position.x, c.position.y);
    tone->SetToneAndFillArea(PKLayerTone(), reference.get(), PKFilterPaint::kModeClosed);
    EXPECT_EQ(area(tone.get(), c.shown), c.rows) << c.resolution;
    EXPECT_EQ(area(tone.get(), KxRect(0, 0, 8, 2)), "........\n........\n") << "nothing outside the ring";
  }
  // No reference: the page (64 x 64) of a layer larger than it, 10 pixels in.
  std::unique_ptr<PKToneLayer> tone(static_cast<PKToneLayer*>(CreateLayer(kLayerTone, -1, &page)));
  tone->CreateImage(100, 100, 1, 600, "tone");
  tone->SetBaseResolution(600);
  tone->SetPosition(-10, -10);
  tone->SetToneAndFillArea(PKLayerTone(), nullptr, PKFilterPaint::kModeClosed);
  EXPECT_EQ(area(tone.get(), KxRect(72, 72, 76, 76)), "##..\n##..\n....\n....\n");
  EXPECT_EQ(area(tone.get(), KxRect(9, 9, 11, 11)), "..\n.#\n");
}
