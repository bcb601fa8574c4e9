#include "PKSelectAreaLayer.h"

namespace PKTOOL {

PKSelectAreaLayer::PKSelectAreaLayer() {
  m_typeCode = kLayerSelectArea;
  m_colorDisplayCapable = 0;
  m_drawOwnImage = 1;
}

PKSelectAreaLayer::~PKSelectAreaLayer() = default;

}  // namespace PKTOOL
