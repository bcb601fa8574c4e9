// Where a tone layer's draw puts the screen at each view reduction.
#include <gtest/gtest.h>

#include <memory>

#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKToneLayer.h"
#include "PKToneLayerPlacement.h"
#include "PkImagePool.h"

using namespace PKTOOL;

namespace {

struct Layer {
  PKPageInfo page{600, 2000, 2000};  // positions at 1200 dpi
  std::unique_ptr<PKToneLayer> tone{static_cast<PKToneLayer*>(CreateLayer(kLayerTone, -1, &page))};
  Layer() {
    pktest::EnsurePool();
    tone->CreateImage(2000, 2000, 1, 600, "tone");
    tone->SetToneOrigin(100, 60);
    tone->SetRotationCentre(-30, 10);
  }
};

PKDrawRequest Request(int w, int h, int originX, int originY) {
  PKDrawRequest r;
  r.right = w;
  r.bottom = h;
  r.originX = originX;
  r.originY = originY;
  return r;
}

}  // namespace

TEST(PKToneLayerPlacement, EachReductionHasItsWorkDataAndScale) {
  Layer l;
  struct Case {
    double target;
    PKToneLayerPlacement::Mode mode;
    int entry;
    double percent;
  } cases[] = {
      {600, PKToneLayerPlacement::kReduced, 0, 100.0},   {300, PKToneLayerPlacement::kReduced, 1, 50.0},
      {150, PKToneLayerPlacement::kReduced, 2, 25.0},    {18.75, PKToneLayerPlacement::kReduced, 5, 3.125},
      {1200, PKToneLayerPlacement::kMagnified, 6, 200.0}, {4800, PKToneLayerPlacement::kMagnified, 6, 800.0},
      {450, PKToneLayerPlacement::kFreeScale, -1, 75.0},  {9600, PKToneLayerPlacement::kNothing, 0, 100.0},
      {19200, PKToneLayerPlacement::kNothing, 0, 100.0},
  };
  for (const Case& c : cases) {
    const PKToneLayerPlacement p = PlaceToneLayer(*l.tone, c.target, 100, 100, Request(100, 100, 0, 0));
    EXPECT_EQ(p.mode, c.mode) << c.target;
    if (c.mode == PKToneLayerPlacement::kNothing) continue;
    EXPECT_EQ(p.entry, c.entry) << c.target;
    EXPECT_DOUBLE_EQ(p.scalePercent, c.percent) << c.target;
  }
}

TEST(PKToneLayerPlacement, AnchorsArePagePointsWhereverTheAreaStarts) {
  Layer l;
  l.tone->SetPosition(400, -200);  // (200, -100) layer pixels
  // The same page point in two draws: of a view from the page's corner and of
  // one from (800, 400) high-resolution pixels, i.e. (400, 200) layer pixels.
  for (int g : {1, 2, 4}) {
    const double target = 600.0 / g;
    const PKToneLayerPlacement a = PlaceToneLayer(*l.tone, target, 500, 500, Request(500, 500, 0, 0));
    const PKToneLayerPlacement b = PlaceToneLayer(*l.tone, target, 500, 500, Request(500, 500, 800, 400));
    ASSERT_EQ(a.reduction, g);
    EXPECT_EQ(a.origin, KxPoint(100 / g, 60 / g)) << g;
    EXPECT_EQ(b.origin.x, a.origin.x - 400 / g) << g;
    EXPECT_EQ(b.origin.y, a.origin.y - 200 / g) << g;
    EXPECT_EQ(a.offset, KxPoint(200, -100)) << g;
    EXPECT_EQ(b.offset, KxPoint(-200, -300)) << g;
    // Layer pixel (0, 0) lands on target pixel offset / g.
    EXPECT_EQ(a.ToTarget(KxRect(0, 0, g, g)).TopLeft(), KxPoint(200 / g, -100 / g)) << g;
    EXPECT_EQ(a.layerArea.left, -200) << g;
  }
  const PKToneLayerPlacement m = PlaceToneLayer(*l.tone, 1200, 500, 500, Request(500, 500, 0, 0));
  EXPECT_EQ(m.origin, KxPoint(200, 120));
  EXPECT_EQ(m.centre, KxPoint(-60, 20));
  EXPECT_EQ(m.ToTarget(KxRect(0, 0, 1, 1)), KxRect(400, -200, 402, -198));
}

TEST(PKToneLayerPlacement, TheStoredRectangleAndTheTargetLimitTheArea) {
  Layer l;
  PKToneLayerPlacement p = PlaceToneLayer(*l.tone, 600, 300, 200, Request(400, 400, 0, 0));
  EXPECT_EQ(p.area, KxRect(0, 0, 300, 200));
  l.tone->SetStoredRect(KxRect(10, 20, 110, 220));
  p = PlaceToneLayer(*l.tone, 300, 300, 300, Request(300, 300, 0, 0));
  // Left and top: trunc(300 (v + 0.9) / 600); right and bottom: trunc(300 v / 600).
  EXPECT_EQ(p.area, KxRect(5, 10, 55, 110));
  l.tone->SetStoredRect(KxRect(1000, 1000, 1010, 1010));
  EXPECT_EQ(PlaceToneLayer(*l.tone, 600, 300, 300, Request(300, 300, 0, 0)).mode, PKToneLayerPlacement::kNothing);
}

// The stored rectangle is in the layer's pixels: a layer at a quarter of the
// page's resolution (a reduced preview copy of the whole page) covers the
// whole page, not the quarter of it its pixel count would cover in page pixels.
TEST(PKToneLayerPlacement, TheStoredRectangleOfALowerResolutionLayerCoversItsPage) {
  PKPageInfo page{600, 2000, 2000};
  std::unique_ptr<PKToneLayer> reduced{static_cast<PKToneLayer*>(CreateLayer(kLayerTone, -1, &page))};
  pktest::EnsurePool();
  reduced->CreateImage(500, 500, 8, 150, "reduced");
  reduced->SetStoredRect(KxRect(0, 0, 500, 500));
  struct Case {
    double target;
    int first;  // left and top: trunc(target (0 + 0.9) / 150)
    int edge;   // the page's edge in target pixels
  } cases[] = {{150, 0, 500}, {75, 0, 250}, {300, 1, 1000}, {600, 3, 2000}};
  for (const Case& c : cases) {
    const PKToneLayerPlacement p = PlaceToneLayer(*reduced, c.target, 4000, 4000, Request(4000, 4000, 0, 0));
    EXPECT_EQ(p.area, KxRect(c.first, c.first, c.edge, c.edge)) << c.target;
  }
}
