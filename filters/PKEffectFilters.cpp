/*
 * Creates effect-line filter objects by kind and places that factory function in the services
 * registry, so a caller that holds only the registry can make one without including the concrete
 * filter classes.
 */
#include "PKEffectFilters.h"

#include "PKFilterConcentrateLine.h"
#include "PKFilterStreamLine.h"
#include "PKFilterVanishingPoint.h"
#include "PKServices.h"

namespace PKTOOL {

PKFilter* pkMakeEffectFilter(uint32_t kind) {
  switch (kind) {
    case PKFilter::kConcentrateLine: return new PKFilterConcentrateLine();
    case PKFilter::kVanishingPoint: return new PKFilterVanishingPoint();
    case PKFilter::kStreamLine: return new PKFilterStreamLine();
    default: return nullptr;
  }
}

void pkWireEffectFilters(PKServices& services) { services.makeFilter = &pkMakeEffectFilter; }

}  // namespace PKTOOL
