// Tone and raster V3 layers as the layer model keeps them: the tone's anchors
// following moves and copies, the class data, grey images and the reduction.
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKCloneTarget.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// The cast is not checked at run time, so the type code passed must name a layer that really is a
// T. The caller owns the result.
template <class T>
std::unique_ptr<T> Make(uint32_t type, PKPageInfo* page) {
  return std::unique_ptr<T>(static_cast<T*>(CreateLayer(type, -1, page)));
}

// Writes the layer's record to memory and reads it back as a new layer. The order matters: the
// factory gets no type code, so it has to find the class from the archive first, and ReadRecord
// then goes on from the same archive. A null from the factory is passed on, which is why callers
// assert before they use the result.
std::unique_ptr<PKLayer> RoundTrip(PKLayer& layer, PKPageInfo* page) {
  MemOut out;
  layer.WriteRecord(out.ar);
  MemIn in(out.Bytes());
  std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, page));
  if (back) back->ReadRecord(in.ar);
  return back;
}

// The destination that CloneForDocument asks about page and resolution. It answers with the same
// resolution whatever is requested, so the test alone decides the clone's scale. The page is only
// pointed to and must outlive the target.
class Target : public PKCloneTarget {
public:
  Target(PKPageInfo* page, double resolution) : m_page(page), m_resolution(resolution) {}
  PKPageInfo* GetPageInfo() const override { return m_page; }
  double NearestResolution(double) const override { return m_resolution; }

private:
  PKPageInfo* m_page;
  double m_resolution;
};

}  // namespace

TEST(PKToneLayer, MovesCarryTheAnchorsInLayerPixels) {
  EnsurePool();
  PKPageInfo page(600, 1000, 1000);  // positions at 1200 dpi
  // The anchors move with the pixels, whatever the move does to the canvas.
  for (int depth : {1, 8}) {
    auto tone = Make<PKToneLayer>(kLayerTone, &page);
    tone->CreateImage(1000, 1000, depth, 600, "tone");
    tone->SetToneOrigin(10, 20);
    tone->SetRotationCentre(-4, 6);
    // Moves are given at 1200 dpi and the layer has 600, so (200, -100) is (100, -50) in layer
    // pixels. That takes the origin from (10, 20) to (110, -30) and the centre from (-4, 6) to
    // (96, -44).
    tone->MoveBy(KxPoint(200, -100));
    EXPECT_EQ(tone->GetToneOrigin(), KxPoint(110, -30)) << depth;
    EXPECT_EQ(tone->GetRotationCentre(), KxPoint(96, -44)) << depth;
    // The same halving applies here: (-200, 2) becomes (-100, 1), and the origin goes from (110,
    // -30) to (10, -29).
    tone->MoveToneOrigin(-200, 2);
    EXPECT_EQ(tone->GetToneOrigin(), KxPoint(10, -29)) << depth;
  }
}

TEST(PKToneLayer, ClassDataAndCopiesKeepTheToneAndItsAnchors) {
  EnsurePool();
  PKPageInfo page(600, 400, 400);
  auto tone = Make<PKToneLayer>(kLayerTone, &page);
  tone->CreateImage(400, 400, 1, 600, "tone");
  tone->GetImage()->RectFill(KxRect(10, 10, 50, 50), 0, 0xFF000000u);
  tone->SetToneOrigin(7, -8);
  tone->SetRotationCentre(30, 40);
  tone->SetToneAreaDisplay(1);
  tone->SetToneColor(0x0000FF);
  EXPECT_EQ(tone->GetToneColor(), 0xFFFFFFu);  // any colour bit is white

  std::unique_ptr<PKLayer> back = RoundTrip(*tone, &page);
  // The cast succeeds only if the factory built a tone layer from the record alone.
  auto* read = dynamic_cast<PKToneLayer*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetToneOrigin(), KxPoint(7, -8));
  EXPECT_EQ(read->GetRotationCentre(), KxPoint(30, 40));
  EXPECT_EQ(read->GetToneAreaDisplay(), 1);

  // Same resolution as the source, so the anchors must come over unscaled.
  std::unique_ptr<PKLayer> dup(tone->Duplicate(1, 600, nullptr, nullptr));
  auto* copy = dynamic_cast<PKToneLayer*>(dup.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetToneOrigin(), KxPoint(7, -8));
  EXPECT_EQ(copy->GetToneColor(), 0xFFFFFFu);
  EXPECT_EQ(copy->GetToneAreaDisplay(), 1);

  // A page of twice the resolution doubles both anchors.
  PKPageInfo fine(1200, 800, 800);
  Target target(&fine, 1200);
  std::unique_ptr<PKLayer> cloned(tone->CloneForDocument(1, target, nullptr, nullptr));
  auto* clone = dynamic_cast<PKToneLayer*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  // The anchors expected below hold only at this resolution, so a different one ends the test
  // here: 1200 / 600 = 2 turns (7, -8) into (14, -16) and (30, 40) into (60, 80).
  ASSERT_EQ(clone->GetResolution(), 1200);
  EXPECT_EQ(clone->GetToneOrigin(), KxPoint(14, -16));
  EXPECT_EQ(clone->GetRotationCentre(), KxPoint(60, 80));
}

TEST(PKToneLayer, GreyImageBindsTheToneAndMovesTheAnchorsToThePosition) {
  EnsurePool();
  PKPageInfo page(600, 300, 300);
  auto tone = Make<PKToneLayer>(kLayerTone, &page);
  tone->CreateImage(300, 200, 1, 600, "tone");
  tone->SetPosition(240, 120);  // 1200 dpi: (120, 60) layer pixels
  // Has to follow SetPosition, because the anchors are taken from where the layer stands at this
  // moment. The 1-bit image gives way to an 8-bit one of the same size.
  tone->ResetGrayImage();
  ASSERT_NE(tone->GetImage(), nullptr);
  EXPECT_EQ(tone->GetImage()->GetBitCount(), 8);
  EXPECT_EQ(tone->GetImage()->GetWidth(), 300);
  EXPECT_EQ(tone->GetImage()->GetHeight(), 200);
  EXPECT_EQ(tone->GetToneKind(), 7);
  EXPECT_EQ(tone->GetToneOrigin(), KxPoint(120, 60));
  EXPECT_EQ(tone->GetRotationCentre(), KxPoint(120, 60));
  EXPECT_EQ(tone->GetKindIconIndex(), 4);
}

TEST(PKRasterV3Layer, ConstructedAsADrawableLayerWithoutImageOrOutputAttribute) {
  PKRasterV3Layer layer;
  EXPECT_EQ(layer.GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(layer.IsDrawable(), 1);
  EXPECT_EQ(layer.GetOutputAttribute(), 0u);
  EXPECT_EQ(layer.GetImage(), nullptr);
  // With no image to ask, the depth must still have an answer, and that is 0.
  EXPECT_EQ(layer.GetBitDepth(), 0);
}

TEST(PKRasterV3Layer, ReductionIsStoredAndOlderLayoutsReadAsContinuousGrey) {
  EnsurePool();
  PKPageInfo page(600, 100, 100);
  auto v3 = Make<PKRasterV3Layer>(kLayerRasterV3, &page);
  v3->CreateImage(100, 100, 8, 600, "grey");
  EXPECT_EQ(v3->GetToneKind(), 7);  // an 8-bit image is its tone's source
  v3->SetReductionMethod(1, 90);
  v3->GetImage()->RectFill(KxRect(0, 0, 10, 10), 0, 0xFF000000u);

  std::unique_ptr<PKLayer> back = RoundTrip(*v3, &page);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(back->GetSubtractiveMethod(), 1);
  EXPECT_EQ(back->GetThreshold(), 90);
  EXPECT_EQ(back->GetToneKind(), 7);

  std::unique_ptr<PKLayer> dup(v3->Duplicate(1, 600, nullptr, nullptr));
  EXPECT_EQ(dup->GetSubtractiveMethod(), 1);
  EXPECT_EQ(dup->GetThreshold(), 90);

  // Makes the next record use an older layout. The method 1 set above does not survive that trip,
  // and the layer reads back with method 0.
  v3->SetSerializeVersion(0x200);
  std::unique_ptr<PKLayer> old = RoundTrip(*v3, &page);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetSubtractiveMethod(), 0);

  // Icons: sketch (output attribute 2) 29, finished (1) 32, plus 1 for 2
  // bits and 2 for 8 bits.
  v3->SetOutputAttribute(2);
  // The image has 8 bits, so the icon is 29 + 2 = 31 here and 32 + 2 = 34 for the finished layer.
  EXPECT_EQ(v3->GetKindIconIndex(), 31);
  v3->SetOutputAttribute(1);
  EXPECT_EQ(v3->GetKindIconIndex(), 34);
  EXPECT_EQ(v3->GetLayerSettingsKind(), 0);
  // The settings kind depends on the reduction method: 1 gave kind 0 above, 3 gives kind 1.
  v3->SetReductionMethod(3, 90);
  EXPECT_EQ(v3->GetLayerSettingsKind(), 1);
}

TEST(PKRasterV3Layer, ConvertsAGreyToneLayer) {
  EnsurePool();
  PKPageInfo page(600, 64, 64);
  auto tone = Make<PKToneLayer>(kLayerTone, &page);
  tone->CreateImage(64, 32, 8, 600, "old grey");
  tone->ResetGrayImage();
  // Drawn after the reset, so the square is in the grey image that gets converted.
  tone->GetImage()->RectFill(KxRect(0, 0, 8, 8), 0, 0xFF000000u);
  tone->SetDisplayWord(0, 3);
  tone->SetPosition(20, 40);
  auto v3 = Make<PKRasterV3Layer>(kLayerRasterV3, &page);
  v3->ConvertFromToneLayer(*tone);
  ASSERT_NE(v3->GetImage(), nullptr);
  EXPECT_EQ(v3->GetImage()->GetBitCount(), 8);
  EXPECT_EQ(v3->GetImage()->GetWidth(), 64);
  EXPECT_EQ(v3->GetName(), tone->GetName());
  EXPECT_EQ(v3->GetPosition(), KxPoint(20, 40));
  EXPECT_EQ(v3->GetToneKind(), 7);
  EXPECT_EQ(v3->GetDisplayWord(0), 3);  // the tone came along
  // (3, 3) lies inside the 8 by 8 square drawn in the tone layer, so a colour other than 0 shows
  // that the pixels were taken over and not just the size.
  v3->GetImage()->MoveCursor(3, 3);
  EXPECT_NE(v3->GetImage()->GetColor(), 0u);
}

// SetToneAndFillRect takes the tone and inks the rectangle, right and bottom
// edges excluded.
TEST(PKToneLayer, SetToneAndFillRectInksTheRectangle) {
  EnsurePool();
  PKPageInfo page(600, 64, 64);
  auto tone = Make<PKToneLayer>(kLayerTone, &page);
  tone->CreateImage(64, 64, 1, 600, "tone");
  PKLayerTone given;
  PKToneValues values;
  values.density = 65;
  values.color = 0xFFFFFF;
  given.SetValues(values);
  tone->SetToneAndFillRect(given, 10, 20, 30, 25);
  EXPECT_EQ(tone->GetToneValues().density, 65);
  EXPECT_EQ(tone->GetToneColor(), 0xFFFFFFu);
  KxVOffscreen* image = tone->GetImage();
  // Held until the end of the test, so it covers each pixel read in the loops.
  KxVOffscreenAutoLock lock(image, 0);
  int inside = 0, outside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Get1BitColor takes no coordinates; it reads the pixel the cursor was last moved to.
      image->MoveCursor(x, y);
      const bool set = image->Get1BitColor() != 0;
      (x >= 10 && x < 30 && y >= 20 && y < 25 ? inside : outside) += set;
    }
  EXPECT_EQ(inside, 20 * 5);
  // A fill that took in column 30 or row 25 would leave the inside count at 100 and show up only
  // here.
  EXPECT_EQ(outside, 0);
}
