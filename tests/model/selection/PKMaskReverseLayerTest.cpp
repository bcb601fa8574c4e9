// The mask layer's hiding of pixels and the reverse layer's counting into the
// reverse-area mask, and a reverse layer inverting the two layers under it.
#include <gtest/gtest.h>

#include "PKDrawRequest.h"
#include "PKMaskLayer.h"
#include "PKReverseLayer.h"
#include "SelectionFixture.h"

namespace seltest {
namespace {

class LayerKinds : public SelectionTest {
 protected:
  template <typename T>
  std::unique_ptr<T> Make(uint32_t type, int w, int h, double res) {
    std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, doc->GetPageInfo()));
    auto* typed = dynamic_cast<T*>(layer.get());
    EXPECT_NE(typed, nullptr);
    typed->CreateImage(w, h, 1, res, "");
    layer.release();
    return std::unique_ptr<T>(typed);
  }
  static KxVOffscreen* Bytes(int w, int h, double res) {
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
    image->Create(kxGetVirtualMemory(), w, h, res);
    return image;
  }
  static int At(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }
  static PKDrawRequest Whole(KxVOffscreen* d) {
    PKDrawRequest rq;
    rq.right = d->GetWidth();
    rq.bottom = d->GetHeight();
    return rq;
  }
};

TEST_F(LayerKinds, TheFactoryMakesTheRealKinds) {
  auto mask = Make<PKMaskLayer>(kLayerMask, 8, 8, 600.0);
  auto reverse = Make<PKReverseLayer>(kLayerReverse, 8, 8, 600.0);
  EXPECT_EQ(mask->GetTypeCode(), uint32_t(kLayerMask));
  EXPECT_EQ(reverse->GetTypeCode(), uint32_t(kLayerReverse));
  EXPECT_EQ(reverse->reverseIncrement, 1);
}

TEST_F(LayerKinds, ReverseLayerCountsIntoTheMaskAtEveryRatio) {
  auto reverse = Make<PKReverseLayer>(kLayerReverse, 64, 64, 600.0);
  reverse->GetImage()->RectFill(KxRect(4, 4, 8, 6), 0, 0xFF000000u);  // 4 x 2 pixels
  struct Case {
    double res;
    KxPoint inside, outside;
    int covered;  // mask bytes raised
  } cases[] = {
      {600.0, {4, 4}, {8, 4}, 8},      // same size
      {1200.0, {8, 8}, {16, 8}, 32},   // 2 x 2 bytes a pixel
      {300.0, {2, 2}, {4, 2}, 2},      // half: cells of 2 x 2 pixels
      {400.0, {3, 3}, {6, 3}, 0},      // any other ratio: the general window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.res);
    KxVOffscreen* mask = Bytes(int(64 * c.res / 600), int(64 * c.res / 600), c.res);
    mask->RectFill(mask->GetRect(), 1, 0);
    reverse->DrawInto(mask, nullptr, Whole(mask));
    EXPECT_EQ(At(mask, c.inside.x, c.inside.y), 1);
    EXPECT_EQ(At(mask, c.outside.x, c.outside.y), 0);
    if (c.covered) {
      int raised = 0;
      for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x) raised += At(mask, x, y) != 0;
      EXPECT_EQ(raised, c.covered);
    }
    // A second draw makes the count even; a hidden layer adds nothing.
    reverse->DrawInto(mask, nullptr, Whole(mask));
    EXPECT_EQ(At(mask, c.inside.x, c.inside.y), 2);
    reverse->SetVisible(0);
    reverse->DrawInto(mask, nullptr, Whole(mask));
    EXPECT_EQ(At(mask, c.inside.x, c.inside.y), 2);
    reverse->SetVisible(1);
    KxVOffscreen::DeleteOffscreen(mask);
  }
  // A 1-bit destination receives nothing; an over-mask draw leaves the layer white.
  KxVOffscreen* bits = KxVOffscreen::CreateOffscreen(1);
  bits->Create(kxGetVirtualMemory(), 64, 64, 600.0);
  reverse->DrawInto(bits, nullptr, Whole(bits));
  EXPECT_EQ(Bit(bits, 4, 4), 0);
  reverse->DrawIntoOverMask(bits, nullptr, nullptr, Whole(bits));
  EXPECT_EQ(reverse->GetColorMode(), 1);
  EXPECT_EQ(reverse->GetMainColor(), 0xFFFFFFFFu);
  KxVOffscreen::DeleteOffscreen(bits);
}

TEST_F(LayerKinds, AReverseLayerInvertsTheTwoLayersUnderIt) {
  // Bottom: ink over x < 16; middle: ink over rows 24..27; top: a reverse layer over y < 8 and x < 24.
  auto bottom = Make<PKBitmapLayer>(kLayerRaster, 32, 32, 600.0);
  bottom->GetImage()->RectFill(KxRect(0, 0, 16, 32), 0, 0xFF000000u);
  auto middle = Make<PKBitmapLayer>(kLayerRaster, 32, 32, 600.0);
  middle->GetImage()->RectFill(KxRect(0, 24, 32, 28), 0, 0xFF000000u);
  middle->GetImage()->RectFill(KxRect(20, 0, 22, 8), 0, 0xFF000000u);
  auto reverse = Make<PKReverseLayer>(kLayerReverse, 32, 32, 600.0);
  reverse->GetImage()->RectFill(KxRect(0, 0, 24, 8), 0, 0xFF000000u);
  PKLayer* list[3] = {bottom.get(), middle.get(), reverse.get()};  // the last is topmost
  std::unique_ptr<PKBitmapLayer> target(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, -1, doc->GetPageInfo())));
  target->ComposeLayersDithered(list, 3, 8, 600.0, "merged", 0);
  KxVOffscreen* out = target->GetImage();
  ASSERT_NE(out, nullptr);
  struct Pixel {
    int x, y, value;
  } expected[] = {
      {4, 4, 0},     // bottom ink under the reverse area: white
      {20, 4, 0},    // middle ink under it: white
      {18, 4, 255},  // empty under it: black
      {30, 4, 0},    // right of the reverse area: empty paper
      {4, 20, 255},  // bottom ink outside: black
      {20, 20, 0},   // empty outside
      {20, 25, 255}, // middle ink outside
  };
  for (const Pixel& p : expected) EXPECT_EQ(At(out, p.x, p.y), p.value) << p.x << ", " << p.y;
}

TEST_F(LayerKinds, MaskLayerEmptiesTheMaskedPixelsOfATarget) {
  auto mask = Make<PKMaskLayer>(kLayerMask, 32, 32, 600.0);
  mask->GetImage()->RectFill(KxRect(2, 2, 6, 6), 0, 0xFF000000u);
  mask->SetPosition(8, 0);  // 4 pixels right at 600 dpi (positions at 1200 dpi)

  // A 1200-dpi 8-bit target: every mask pixel empties a 2 x 2 square.
  KxVOffscreen* target = Bytes(64, 40, 1200.0);
  target->RectFill(KxRect(0, 0, 64, 32), 0, 0xFF000000u);  // blocks exist only here
  mask->ApplyMask(target, KxPoint(0, 0), nullptr);
  EXPECT_EQ(At(target, 12, 4), 0);    // mask pixel (2, 2) lands at target (12, 4)
  EXPECT_EQ(At(target, 19, 11), 0);
  EXPECT_EQ(At(target, 11, 4), 255);
  EXPECT_EQ(At(target, 20, 4), 255);
  EXPECT_EQ(At(target, 12, 12), 255);
  KxVOffscreen::DeleteOffscreen(target);

  // Applied to a layer at the mask's own position and resolution.
  auto layer = Raster(32, 32, 8, 600.0);
  layer->SetPosition(8, 0);
  layer->GetImage()->RectFill(KxRect(0, 0, 32, 32), 0, 0xFF000000u);
  mask->ApplyMaskToLayer(layer.get(), nullptr, nullptr);
  EXPECT_EQ(At(layer->GetImage(), 3, 3), 0);
  EXPECT_EQ(At(layer->GetImage(), 6, 3), 255);
}

}  // namespace
}  // namespace seltest
