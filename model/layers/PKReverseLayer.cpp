#include "PKReverseLayer.h"

namespace PKTOOL {

PKReverseLayer::PKReverseLayer() {
  m_typeCode = 0x200001;
  m_colorDisplayCapable = 0;
}

PKReverseLayer::~PKReverseLayer() = default;

}  // namespace PKTOOL
