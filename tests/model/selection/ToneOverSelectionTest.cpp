// A tone laid by the page over its selection, or over the whole layer.
#include <memory>

#include "PKLayerTone.h"
#include "PKPageTone.h"
#include "PKToneLayer.h"
#include "SelectionFixture.h"

using namespace seltest;

using ToneOverSelection = SelectionTest;

TEST_F(ToneOverSelection, TheToneAreaIsTheSelectionElseTheWholeLayer) {
  Set(KxRect(100, 50, 300, 120));
  Set(KxRect(400, 300, 420, 330));
  PKLayerTone tone;
  PKToneValues values;
  values.density = 45;
  tone.SetValues(values);
  std::unique_ptr<PKToneLayer> layer(pkAddToneLayer(*doc, tone, 0, 1));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetTypeCode(), uint32_t(kLayerTone));
  EXPECT_EQ(layer->GetToneValues().density, 45);
  Pixels expected = RectPixels(KxRect(100, 50, 300, 120));
  const Pixels second = RectPixels(KxRect(400, 300, 420, 330));
  expected.insert(second.begin(), second.end());
  // Comparing whole pixel sets also catches a tone that fills the box around both rectangles: only
  // 14000 + 600 pixels may be set.
  EXPECT_EQ(SetPixels(layer->GetImage(), KxRect(0, 0, kWidth, kHeight)), expected);

  // No selection: the whole layer carries the tone.
  Image()->DestroyAllBlock();
  // The blocks are dropped on the image directly, so the area's bounds must be brought up to date
  // before the page looks for a selection.
  area->UpdateBounds(nullptr);
  std::unique_ptr<PKToneLayer> whole(pkAddToneLayer(*doc, tone, 0, 1));
  ASSERT_NE(whole, nullptr);
  // SetPixels stays within the page, so a count of 600 x 500 = 300000 means no pixel is missing.
  EXPECT_EQ(SetPixels(whole->GetImage(), KxRect(0, 0, kWidth, kHeight)).size(), size_t(kWidth) * kHeight);
}
