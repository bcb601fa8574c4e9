// The layer kinds' palette pictures: the index each kind answers and the
// bitmap resource of each index.
#include <gtest/gtest.h>

#include <memory>

#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerIcons.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"

using namespace PKTOOL;

// Indexes 0 and 27 share picture 431, so a picture doesn't tell which index it came from. Index 35
// still has a picture, while 36 and 1000 answer 0, so an index past the end gets "no picture"
// instead of a neighbour's.
TEST(LayerIcons, EachIndexHasItsPictureAndNoneLiesPastTheLast) {
  struct Case {
    unsigned index;
    uint32_t picture;
  } cases[] = {{0, 431}, {27, 431}, {1, 536}, {8, 664}, {10, 432}, {11, 667}, {13, 669}, {14, 426},
               {23, 848}, {28, 1070}, {29, 987}, {34, 992}, {35, 1075}, {36, 0}, {1000, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetLayerIconPictureId(c.index), c.picture) << c.index;
}

TEST(LayerIcons, RulerKindsShowTheirOwnPictures) {
  PKPageInfo page(600, 1000, 1000);
  struct Case {
    uint32_t type;
    uint32_t picture;
  } cases[] = {{kLayerRuler, 432},        {kLayerFrameLine, 426}, {kLayerRulerVanish, 667},
               {kLayerRulerRadial, 668},  {kLayerRulerParallel, 669}, {kLayer3DRuler, 1070},
               {kLayerGuide, 429},        {kLayerGrid, 427}};
  for (const Case& c : cases) {
    // The index comes from a real layer, so this ties each kind's GetKindIconIndex to the picture
    // table; changing either side alone breaks the pair.
    std::unique_ptr<PKLayer> layer(CreateLayer(c.type, -1, &page));
    ASSERT_NE(layer, nullptr) << std::hex << c.type;
    EXPECT_EQ(GetLayerIconPictureId(static_cast<unsigned>(layer->GetKindIconIndex())), c.picture)
        << std::hex << c.type;
  }
}
