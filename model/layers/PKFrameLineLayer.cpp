/*
 * Presets the type code and own-image flag of a ruler layer.
 */
#include "PKFrameLineLayer.h"

namespace PKTOOL {

PKFrameLineLayer::PKFrameLineLayer() {
  m_typeCode = 0x400001;
  m_drawOwnImage = 1;
}

PKFrameLineLayer::~PKFrameLineLayer() = default;

}  // namespace PKTOOL
