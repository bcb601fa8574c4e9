#include "PKVectorLayer.h"

namespace PKTOOL {

PKVectorLayer::PKVectorLayer() {
  m_typeCode = 513;
}

PKVectorLayer::~PKVectorLayer() = default;

}  // namespace PKTOOL
