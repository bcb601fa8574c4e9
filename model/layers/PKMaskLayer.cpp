#include "PKMaskLayer.h"

namespace PKTOOL {

PKMaskLayer::PKMaskLayer() {
  m_typeCode = 0x100001;
  m_colorDisplayCapable = 0;
}

PKMaskLayer::~PKMaskLayer() = default;

}  // namespace PKTOOL
