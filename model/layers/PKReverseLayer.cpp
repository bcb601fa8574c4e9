#include "PKReverseLayer.h"

namespace PKTOOL {

PKReverseLayer::PKReverseLayer() {
  m_typeCode = kLayerReverse;
  m_colorDisplayCapable = 0;
}

PKReverseLayer::~PKReverseLayer() = default;

}  // namespace PKTOOL
