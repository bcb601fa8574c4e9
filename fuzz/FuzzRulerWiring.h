// The ruler family's maker for targets that read layers through the layer
// factory, wired for the whole process as the program's start-up does.
#pragma once

#include "PKRulerLayerMaker.h"
#include "PKServices.h"

namespace pkfuzz {

inline void EnsureRulerLayers() {
  static const PKServicesScope* wiring = new PKServicesScope(pkServicesChanged(PKTOOL::pkWireRulerLayers));
  (void)wiring;
}

}  // namespace pkfuzz
