#include "PKSelectAreaLayer.h"

namespace PKTOOL {

PKSelectAreaLayer::PKSelectAreaLayer() {
  m_typeCode = 0x1000001;
  m_colorDisplayCapable = 0;
  m_drawOwnImage = 1;
}

PKSelectAreaLayer::~PKSelectAreaLayer() = default;

}  // namespace PKTOOL
