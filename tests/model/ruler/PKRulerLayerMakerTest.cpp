// The layer factory makes the ruler family through the maker wired in, and
// none of it without one.
#include <gtest/gtest.h>

#include <memory>

#include "PK3DRulerLayer.h"
#include "PKFrameLineLayer.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKRulerLayer.h"
#include "PKRulerLayerMaker.h"
#include "PKRulerVanishLayer.h"
#include "PKServices.h"

using namespace PKTOOL;

namespace {

struct Kind {
  uint32_t type;
  bool (*isClass)(const PKLayer*);
};

template <typename T>
bool Is(const PKLayer* layer) {
  return dynamic_cast<const T*>(layer) != nullptr;
}

// PKFrameLineLayer is itself a PKRulerLayer, so the first entry has to rule it out. Three type
// codes share PKRulerVanishLayer, and the type code check in the test tells those apart.
const Kind kKinds[] = {
    {kLayerRuler, [](const PKLayer* l) { return Is<PKRulerLayer>(l) && !Is<PKFrameLineLayer>(l); }},
    {kLayerFrameLine, Is<PKFrameLineLayer>},
    {kLayerRulerVanish, Is<PKRulerVanishLayer>},
    {kLayerRulerRadial, Is<PKRulerVanishLayer>},
    {kLayerRulerParallel, Is<PKRulerVanishLayer>},
    {kLayer3DRuler, Is<PK3DRulerLayer>},
    {kLayerGuide, Is<PKGuideLayer>},
    {kLayerGrid, Is<PKGridLayer>},
};

}  // namespace

TEST(PKRulerLayerMaker, TheFactoryMakesEachKindOfTheFamilyThroughTheWiredMaker) {
  for (const Kind& kind : kKinds) {
    std::unique_ptr<PKLayer> layer(CreateLayer(kind.type, -1, nullptr));
    ASSERT_NE(layer, nullptr) << kind.type;
    EXPECT_TRUE(kind.isClass(layer.get())) << kind.type;
    EXPECT_EQ(layer->GetTypeCode(), kind.type);
  }
  // Called directly, the maker declines a kind outside the family by returning null.
  std::unique_ptr<PKLayer> raster(pkMakeRulerLayer(kLayerRaster));
  EXPECT_EQ(raster, nullptr);
}

TEST(PKRulerLayerMaker, WithoutTheMakerTheFactoryMakesNoneOfTheFamily) {
  // Takes the maker away for as long as this object lives, so it must stay a named local; a
  // temporary would end at the semicolon.
  PKServicesScope unwired(pkServicesChanged([](PKServices& s) { s.makeRulerLayer = nullptr; }));
  // The unique_ptr frees a layer that is made against expectation.
  for (const Kind& kind : kKinds) EXPECT_EQ(std::unique_ptr<PKLayer>(CreateLayer(kind.type, -1, nullptr)), nullptr);
  // A raster layer does not depend on the ruler maker.
  std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRaster, -1, nullptr));
  EXPECT_NE(raster, nullptr);
}
