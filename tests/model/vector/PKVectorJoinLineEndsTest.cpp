#include <gtest/gtest.h>

#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDoItemVectorLayer.h"
#include "PkImagePool.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "PKVectorRJL.h"
#include "PKVectorVJL.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;

namespace {

class JoinLineEndsTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
  }
  // An 8-bit raster layer of 100 x 60 pixels with black bars between the
  // listed columns (rows 20 to 39).
  std::unique_ptr<PKBitmapLayer> Bars(const std::vector<std::pair<int, int>>& bars, uint32_t type = kLayerRaster,
                                      int depth = 8) {
    auto layer = std::unique_ptr<PKBitmapLayer>(dynamic_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page)));
    layer->CreateImage(100, 60, depth, 600.0, "bars");
    KxVOffscreenAutoLock lock(layer->GetImage(), 1);
    for (auto [l, r] : bars) layer->GetImage()->RectFill(KxRect(l, 20, r, 40), 0, 0xFF000000u);
    return layer;
  }
  static uint32_t At(PKLayer* layer, int x, int y) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 0);
    layer->GetImage()->MoveCursor(x, y);
    return layer->GetImage()->Get32BitColor();
  }
  PKPageInfo page{600, 2000, 2000};
};

}  // namespace

TEST_F(JoinLineEndsTest, GapsShorterThanTheDistanceAreClosed) {
  // Bars from 10 to 29 and 33 to 49: the outlines are traced through the
  // background beside each bar, so across the 3-pixel gap their nearest
  // points (columns 30 and 32) lie 2 apart, and the distance must exceed it.
  struct Case {
    double distance;
    int pairs;
  } cases[] = {{4.0, 1}, {2.0, 0}};
  for (const Case& c : cases) {
    auto layer = Bars({{10, 30}, {33, 50}});
    PKVectorRJL rjl;
    rjl.Initialize();
    KxRect out;
    int r = rjl.JoinLineEnds(layer.get(), KxRect(0, 0, 100, 60), PKVectorRJL::kBlack, 0xFF000000u, 1, c.distance,
                             out);
    EXPECT_EQ(rjl.GetOutlineCount(), 2) << c.distance;
    EXPECT_EQ(rjl.GetPairCount(), c.pairs) << c.distance;
    EXPECT_EQ(r, c.pairs ? 1 : 0);
    // The gap columns 30 to 32 carry ink only when a join was drawn.
    int inked = 0;
    for (int y = 20; y < 40; ++y)
      for (int x = 30; x < 33; ++x) inked += At(layer.get(), x, y) == 0xFF000000u;
    if (c.pairs)
      EXPECT_GT(inked, 0);
    else
      EXPECT_EQ(inked, 0);
  }
}

TEST_F(JoinLineEndsTest, ThreeFragmentsInARowMakeTwoPairs) {
  auto layer = Bars({{10, 20}, {23, 33}, {36, 46}});
  PKVectorRJL rjl;
  rjl.Initialize();
  KxRect out;
  ASSERT_EQ(rjl.JoinLineEnds(layer.get(), KxRect(0, 0, 100, 60), PKVectorRJL::kBlack, 0xFF000000u, 1, 4.0, out), 1);
  ASSERT_EQ(rjl.GetPairCount(), 2);
  EXPECT_EQ(rjl.Pairs()[0].a, 0);
  EXPECT_EQ(rjl.Pairs()[0].b, 1);
  EXPECT_EQ(rjl.Pairs()[1].a, 2);
  EXPECT_EQ(rjl.Pairs()[1].b, 1);
  // Empty rectangles and regions without line pixels draw nothing.
  EXPECT_EQ(rjl.JoinLineEnds(layer.get(), KxRect(5, 5, 5, 50), PKVectorRJL::kBlack, 0xFF000000u, 1, 4.0, out), 0);
  EXPECT_EQ(rjl.JoinLineEnds(layer.get(), KxRect(60, 0, 100, 60), PKVectorRJL::kBlack, 0xFF000000u, 1, 4.0, out), 0);
}

// With a mask layer only the joins whose both ends lie on its set pixels
// are drawn; a mask layer placed elsewhere on the page is followed there.
TEST_F(JoinLineEndsTest, MaskLayerLimitsTheJoins) {
  struct Case {
    KxRect set;     // set pixels of the mask, in its own pixels
    int maskX;      // the mask layer's position (pixels)
    bool first, second;
  } cases[] = {
      {KxRect(0, 0, 100, 60), 0, true, true},
      {KxRect(0, 0, 28, 60), 0, true, false},
      {KxRect(0, 0, 18, 60), 10, true, false},  // moved right by 10: covers columns 10 to 27
      {KxRect(0, 0, 0, 0), 0, false, false},
  };
  for (const Case& c : cases) {
    auto layer = Bars({{10, 20}, {23, 33}, {36, 46}});
    auto mask = std::unique_ptr<PKBitmapLayer>(dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
    mask->CreateImage(100, 60, 1, 600.0, "mask");
    mask->SetPosition(c.maskX * 2, 0);  // positions are kept at the page's high resolution
    if (!c.set.IsRectEmpty()) {
      KxVOffscreenAutoLock lock(mask->GetImage(), 1);
      for (int y = c.set.top; y < c.set.bottom; ++y)
        for (int x = c.set.left; x < c.set.right; ++x) {
          mask->GetImage()->MoveCursor(x, y);
          mask->GetImage()->Set1BitColor(KxVOffscreen::cbNotTransmit1Bit);
        }
    }
    PKVectorRJL rjl;
    rjl.Initialize();
    KxRect out;
    rjl.JoinLineEnds(layer.get(), KxRect(0, 0, 100, 60), PKVectorRJL::kBlack, 0xFF000000u, 1, 4.0, out, mask.get());
    auto inked = [&](int from, int to) {
      int n = 0;
      for (int y = 20; y < 40; ++y)
        for (int x = from; x < to; ++x) n += At(layer.get(), x, y) == 0xFF000000u;
      return n > 0;
    };
    EXPECT_EQ(inked(20, 23), c.first) << c.set.right << " " << c.maskX;
    EXPECT_EQ(inked(33, 36), c.second) << c.set.right << " " << c.maskX;
  }
}

TEST_F(JoinLineEndsTest, VectorLayersGetJoinStrokesThatUndo) {
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  auto layer = Bars({{10, 30}, {33, 50}}, kLayerVector, 2);
  PKVector* v = dynamic_cast<PKVector*>(layer->GetVectorData());
  ASSERT_NE(v, nullptr);
  PKVectorVJL vjl;
  vjl.Initialize();
  PKDoItemVectorLayer undo(layer->GetId());
  KxRect out;
  ASSERT_EQ(vjl.JoinLineEnds(*v, layer->GetImage(), KxRect(0, 0, 100, 60), PKVectorRJL::kBlack, 0xFF000000u, 19,
                             4.0, out, &undo),
            1);
  PKVectorPacket& st = v->DataBase().Store();
  ASSERT_EQ(st.CountStrokes(), 1);
  const _VPACKET& s = st.StrokeAt(st.GetFirstStroke());
  EXPECT_EQ(s.pen.tipSize, 19.0f);
  EXPECT_EQ(s.drawFlags, 0u);
  EXPECT_GE(s.startX, 29 * 8);  // between the bars, in vector units
  EXPECT_LE(s.startX, 34 * 8);
  ASSERT_TRUE(undo.IsComplete());
  undo.Restore(*v, PKDoItemVectorLayer::kBefore);
  EXPECT_EQ(st.CountStrokes(), 0);
}
