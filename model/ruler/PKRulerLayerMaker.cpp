#include "PKRulerLayerMaker.h"

#include "PK3DRulerLayer.h"
#include "PKFrameLineLayer.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerKindTable.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishLayer.h"
#include "PKServices.h"

namespace PKTOOL {

// The kinds the kind list gives this library to make, each of its class.
PKLayer* pkMakeRulerLayer(uint32_t typeCode) {
#define PK_MAKER_makeRulerLayer(Class) PK_MAKE_CLASS(Class)
#include "PKLayerKindMaker.inc"
}

void pkWireRulerLayers(PKServices& services) { services.makeRulerLayer = &pkMakeRulerLayer; }

}  // namespace PKTOOL
