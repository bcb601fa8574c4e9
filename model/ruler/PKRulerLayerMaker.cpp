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
#define PK_MAKER(Entry, Class) PK_MAKER_##Entry(Class)
#define PK_MAKER_makeRulerLayer(Class) [](uint32_t) -> PKLayer* { return new Class(); }
#define PK_MAKER_makeTextLayer(Class) nullptr
PKLayer* pkMakeRulerLayer(uint32_t typeCode) {
  PKLayerMaker make = nullptr;
  switch (typeCode) {
#define PK_LAYER_KIND(Name, Code, Kind, ...) \
  case kLayer##Name: make = PKLayerKindFields{__VA_ARGS__}.maker; break;
#include "PKLayerKindList.def"
    default: break;
  }
  return make ? make(typeCode) : nullptr;
}
#undef PK_MAKER_makeRulerLayer
#undef PK_MAKER_makeTextLayer

void pkWireRulerLayers(PKServices& services) { services.makeRulerLayer = &pkMakeRulerLayer; }

}  // namespace PKTOOL
