// The makers of the ruler family and of text layers for targets that read
// layers through the layer factory, wired for the whole process as the
// program's start-up does.
#pragma once

#include "PKRulerLayerMaker.h"
#include "PKServices.h"
#include "PKTextLayer.h"

namespace pkfuzz {

inline void EnsureRulerLayers() {
  static const PKServicesScope* wiring = new PKServicesScope(pkServicesChanged([](PKServices& s) {
    PKTOOL::pkWireRulerLayers(s);
    PKTOOL::pkWireTextLayers(s);
  }));
  (void)wiring;
}

}  // namespace pkfuzz
