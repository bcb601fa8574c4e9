// The drawing settings guard.
#include <memory>
#include <stdexcept>

#include "LayerTestSupport.h"
#include "PKLayerFactory.h"
#include "PKLockLayerSettings.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"

using namespace PKTOOL;
using namespace layertest;

// Checks a scope guard that records a layer's drawing settings when constructed and puts them back
// on Restore or at the end of its scope, whichever comes first. The tests change settings while a
// guard is alive and look at the layer afterwards. Three option arguments widen what is captured
// beyond the basic settings, and some settings have rules of their own, such as the mask pointer
// and the tone caches.
TEST(PKLockLayerSettings, NullLayerDoesNothing) {
  PKLockLayerSettings guard(nullptr, 1, 1, 1);
  EXPECT_EQ(guard.GetLayer(), nullptr);
  guard.Restore();
}

TEST(PKLockLayerSettings, RestoresOnExceptionOnceAndWithOptions) {
  std::unique_ptr<PKLayer> l(CreateLayer(kLayerRaster, 1, nullptr));
  l->SetOpacity(200);
  l->SetMainColor(0x11);
  l->SetSelected(1);
  l->SetFolderDepth(2);
  l->SetSize(10, 20);
  try {
    // The exception leaves the block and destroys the guard during unwinding, before the handler
    // runs. The checks after the handler therefore see the work of the destructor, not of an
    // explicit Restore.
    PKLockLayerSettings guard(l.get(), 1, 1, 1);
    l->SetOpacity(5);
    l->SetVisible(0);
    l->SetMainColor(0x22);
    l->SetSettingsRect(KxRect(0, 0, 5, 5));
    l->SetSelected(0);
    l->SetFolderDepth(0);
    l->SetSize(1, 1);
    throw std::runtime_error("draw failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(l->GetOpacity(), 200);
  EXPECT_EQ(l->IsVisible(), 1);
  EXPECT_EQ(l->GetMainColor(), 0x11u);
  // No rectangle was set before the guard, so the empty state itself has to come back.
  EXPECT_TRUE(l->GetDrawRect().IsRectNull());
  EXPECT_EQ(l->IsSelected(), 1);
  EXPECT_EQ(l->GetFolderDepth(), 2);
  EXPECT_EQ(l->GetWidth(), 10);

  PKLockLayerSettings guard(l.get(), 0, 0, 0);
  l->SetOpacity(7);
  l->SetSelected(0);
  guard.Restore();
  EXPECT_EQ(l->GetOpacity(), 200);
  EXPECT_EQ(l->IsSelected(), 0);  // selection not captured without the option
  l->SetOpacity(9);
  guard.Restore();  // second restore does nothing
  // A guard is spent after one restore, so the 9 set in between survives. That also keeps its
  // destructor from undoing later changes.
  EXPECT_EQ(l->GetOpacity(), 9);
}

TEST(PKLockLayerSettings, DrawRectangleIsCopiedOutAndComesBack) {
  std::unique_ptr<PKLayer> l(CreateLayer(kLayerRasterV3, 1, nullptr));
  // Starts with non-zero values, so the check for an empty rectangle shows that the call overwrote
  // them.
  KxRect out(9, 9, 9, 9);
  // The result is a reference to the caller's own rectangle, not to the one inside the layer.
  EXPECT_EQ(&l->GetDrawRect(out), &out);
  EXPECT_TRUE(out.IsRectNull());  // empty on construction
  l->SetSettingsRect(KxRect(1, 2, 30, 40));
  {
    PKLockLayerSettings guard(l.get(), 0, 0, 0);
    l->SetSettingsRect(KxRect(5, 5, 6, 6));
    EXPECT_EQ(l->GetDrawRect(out), KxRect(5, 5, 6, 6));
  }
  EXPECT_EQ(l->GetDrawRect(out), KxRect(1, 2, 30, 40));
  EXPECT_EQ(out, KxRect(1, 2, 30, 40));
}

// The guard puts a mask pointer back only if the layer it recorded is a mask layer. In the second
// half it recorded a raster layer, so the pointer set during the scope stays.
TEST(PKLockLayerSettings, MaskPointerRestoredOnlyForMaskLayers) {
  std::unique_ptr<PKLayer> l(CreateLayer(kLayerRaster, 1, nullptr));
  std::unique_ptr<PKLayer> mask(CreateLayer(kLayerMask, -1, nullptr));
  std::unique_ptr<PKLayer> other(CreateLayer(kLayerRaster, 1, nullptr));
  l->SetMaskLayer(mask.get());
  {
    PKLockLayerSettings guard(l.get(), 0, 0, 0);
    l->SetMaskLayer(nullptr);
  }
  EXPECT_EQ(l->GetMaskLayer(), mask.get());
  l->SetMaskLayer(other.get());
  {
    PKLockLayerSettings guard(l.get(), 0, 0, 0);
    l->SetMaskLayer(mask.get());
  }
  EXPECT_EQ(l->GetMaskLayer(), mask.get());
}

// Dropping tone caches has a cost in redrawing, so a restore does it only when a display word
// differs from the recorded one. Changing the opacity alone leaves the count at 0.
TEST(PKLockLayerSettings, ToneCachesInvalidatedOnlyWhenDisplayChanged) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerTone, -1, nullptr));
  auto* tone = static_cast<PKToneLayer*>(made.get());
  {
    PKLockLayerSettings guard(tone, 0, 0, 0);
    tone->SetOpacity(3);
  }
  EXPECT_EQ(tone->GetCacheInvalidations(), 0);
  const int density = tone->GetDisplayWord(2);
  {
    PKLockLayerSettings guard(tone, 0, 0, 0);
    tone->SetDisplayWord(2, density + 10);
  }
  EXPECT_EQ(tone->GetDisplayWord(2), density);
  // The count rises by one for the restore; setting the word and the earlier guard added nothing
  // else.
  EXPECT_EQ(tone->GetCacheInvalidations(), 1);

  std::unique_ptr<PKLayer> v3made(CreateLayer(kLayerRasterV3, 1, nullptr));
  auto* v3 = static_cast<PKRasterV3Layer*>(v3made.get());
  // The second argument is read back as the threshold. Both values return although the guard has
  // its options off.
  v3->SetSubtractiveMethod(2, 100);
  {
    PKLockLayerSettings guard(v3, 0, 0, 0);
    v3->SetSubtractiveMethod(3, 5);
  }
  EXPECT_EQ(v3->GetSubtractiveMethod(), 2);
  EXPECT_EQ(v3->GetThreshold(), 100);
}
