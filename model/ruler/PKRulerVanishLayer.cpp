#include "PKRulerVanishLayer.h"

namespace PKTOOL {

PKRulerVanishLayer::PKRulerVanishLayer() {
  m_typeCode = kLayerRulerVanish;
}

PKRulerVanishLayer::~PKRulerVanishLayer() = default;

}  // namespace PKTOOL
