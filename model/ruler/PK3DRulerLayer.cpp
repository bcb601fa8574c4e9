#include "PK3DRulerLayer.h"

namespace PKTOOL {

PK3DRulerLayer::PK3DRulerLayer() {
  m_typeCode = kLayer3DRuler;
  m_classWord = kLayer3DRuler;
}

PK3DRulerLayer::~PK3DRulerLayer() = default;

}  // namespace PKTOOL
