#include "PKMaskLayer.h"

namespace PKTOOL {

PKMaskLayer::PKMaskLayer() {
  m_typeCode = kLayerMask;
  m_colorDisplayCapable = 0;
}

PKMaskLayer::~PKMaskLayer() = default;

}  // namespace PKTOOL
