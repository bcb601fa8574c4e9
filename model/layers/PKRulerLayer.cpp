/*
 * Sets up a ruler layer's defaults and searches its stored ruler kinds.
 */
#include "PKRulerLayer.h"

namespace PKTOOL {

PKRulerLayer::PKRulerLayer() {
  m_typeCode = kLayerRuler;
  m_classWord = kLayerRuler;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
  m_outputAttribute = 1;
}

PKRulerLayer::~PKRulerLayer() = default;

// Stops at the first match; an empty list gives 0.
int PKRulerLayer::HasOldLayoutRulers() const {
  for (int kind : m_rulerKinds)
    if (kind >= 0 && kind <= 3) return 1;
  return 0;
}

}  // namespace PKTOOL
