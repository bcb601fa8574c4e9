#include "PKFrameLineLayer.h"

namespace PKTOOL {

PKFrameLineLayer::PKFrameLineLayer() {
  m_typeCode = kLayerFrameLine;
  m_drawOwnImage = 1;
}

PKFrameLineLayer::~PKFrameLineLayer() = default;

void PKFrameLineLayer::Initialize(const char* name) {
  PKRulerLayer::Initialize(name);
  m_typeCode = kLayerFrameLine;
}

}  // namespace PKTOOL
