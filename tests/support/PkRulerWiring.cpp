// Layers of the ruler family (ruler, frame-line, perspective and 3D ruler
// layers, grid and guide layers) and text layers made through the layer
// factory in these tests come from the rulers and text libraries, as they do
// in the program. Added to a
// test executable by pk_test's RULER_WIRING.
#include <gtest/gtest.h>

#include "PKRulerLayerMaker.h"
#include "PKServices.h"
#include "PKTextLayer.h"

namespace {

class RulerWiring : public ::testing::Environment {
public:
  void SetUp() override {
    pkInstallServices(pkServicesChanged([](PKServices& s) {
      PKTOOL::pkWireRulerLayers(s);
      PKTOOL::pkWireTextLayers(s);
    }));
  }
};

const auto* const g_wiring = ::testing::AddGlobalTestEnvironment(new RulerWiring);

}  // namespace
