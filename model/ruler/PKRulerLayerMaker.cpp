#include "PKRulerLayerMaker.h"

#include "PK3DRulerLayer.h"
#include "PKFrameLineLayer.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerTypes.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishLayer.h"
#include "PKServices.h"

namespace PKTOOL {

PKLayer* pkMakeRulerLayer(uint32_t typeCode) {
  switch (typeCode) {
    case kLayerGuide: return new PKGuideLayer();
    case kLayerGrid: return new PKGridLayer();
    case kLayerFrameLine: return new PKFrameLineLayer();
    case kLayerRuler: return new PKRulerLayer();
    case kLayerRulerVanish: case kLayerRulerRadial: case kLayerRulerParallel: return new PKRulerVanishLayer();
    case kLayer3DRuler: return new PK3DRulerLayer();
    default: return nullptr;
  }
}

void pkWireRulerLayers(PKServices& services) { services.makeRulerLayer = &pkMakeRulerLayer; }

}  // namespace PKTOOL
