#include "PKFrameLineLayer.h"

namespace PKTOOL {

PKFrameLineLayer::PKFrameLineLayer() {
  m_typeCode = kLayerFrameLine;
  m_drawOwnImage = 1;
}

PKFrameLineLayer::~PKFrameLineLayer() = default;

}  // namespace PKTOOL
