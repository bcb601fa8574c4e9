// The rulers of a page's ruler layer shown over the page view.
#include "PkImagePool.h"
#include <vector>

#include "KxVirtualMemory.h"
#include "PKBitmap.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

// Draws one straight horizontal ruler and reads the overlay bitmap back. Set-up inserts the ruler
// layer into the document before loading the view's layer array and sizing the view, so a test
// calls Relayout and then samples alpha.
class RulerOverlayTest : public ViewTest {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    ViewTest::SetUp();
    ruler = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc.GetPageInfo()));
    ruler->Initialize("rulers");
    // Page pixels (600 dpi) as ruler units.
    const std::vector<KxPointD> line{{100 * 16.0, 200 * 16.0}, {600 * 16.0, 200 * 16.0}};
    ruler->AddRulerFromPoints(line.data(), 2, 0, KxLength(), kRulerStraight);
    doc.GetLayers().InsertLayer(ruler, 1, -1);
    view.LoadLayerArray(0);
    Size(view);
  }
  // The overlay's alpha at a page point.
  uint32_t AlphaAt(int x, int y) {
    // The overlay starts at the view rect's corner, so the window point is shifted by that corner
    // before the lookup.
    const KxRect v = view.GetViewRect(0);
    const KxPoint w = view.PageToWindowPoint(x, y);
    return view.overlayBitmap->GetPixel(w.x - v.left, w.y - v.top) >> 24;
  }
  PKRulerLayer* ruler = nullptr;
};

TEST_F(RulerOverlayTest, AVisibleRulerLayerShowsItsRulersOverThePage) {
  view.Relayout(0, nullptr);
  ASSERT_NE(view.overlayBitmap, nullptr);
  EXPECT_NE(AlphaAt(350, 200), 0u);
  // The ruler runs along y 200 from x 100 to 600, so a point 60 pixels below it stays clear.
  EXPECT_EQ(AlphaAt(350, 260), 0u);
  ruler->SetVisible(0);
  view.LoadLayerArray(0);
  view.Relayout(1, nullptr);
  EXPECT_EQ(AlphaAt(350, 200), 0u);
}

}  // namespace
