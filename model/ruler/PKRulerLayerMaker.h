// The layer factory's maker of the ruler family, and its entry in the services
// registry.
#pragma once

#include <cstdint>

struct PKServices;

namespace PKTOOL {

class PKLayer;

// A new layer of the ruler family for the type code (the caller's), or null
// for a code of another kind.
PKLayer* pkMakeRulerLayer(uint32_t typeCode);

// Enters pkMakeRulerLayer as the registry's ruler-layer maker.
void pkWireRulerLayers(PKServices& services);

}  // namespace PKTOOL
