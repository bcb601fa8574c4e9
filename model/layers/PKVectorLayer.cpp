#include "PKVectorLayer.h"

namespace PKTOOL {

PKVectorLayer::PKVectorLayer() {
  m_typeCode = kLayerVector;
}

PKVectorLayer::~PKVectorLayer() = default;

}  // namespace PKTOOL
