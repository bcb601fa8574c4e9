// The effect-line kinds this library draws, entered into the services
// registry so that the layer model (PKFilter::Create, the layer-file reader)
// and the page window's effect-line command can make them by kind.
#pragma once

#include <cstdint>

struct PKServices;

namespace PKTOOL {

class PKFilter;

// A new object of the kind (the caller's): 1 concentration lines, 2
// vanishing-point lines, 3 stream lines; null for any other kind.
PKFilter* pkMakeEffectFilter(uint32_t kind);

// Enters pkMakeEffectFilter into the registry.
void pkWireEffectFilters(PKServices& services);

}  // namespace PKTOOL
