/*
 * Replaces the type code set by the base constructor; m_classWord stays kLayerRuler.
 */
#include "PKRulerVanishLayer.h"

namespace PKTOOL {

PKRulerVanishLayer::PKRulerVanishLayer() {
  m_typeCode = 0x4000001;
}

PKRulerVanishLayer::~PKRulerVanishLayer() = default;

}  // namespace PKTOOL
