/*
 * Sets both inherited type words to 0x20000001; PKRulerLayer supplies the rest.
 */
#include "PK3DRulerLayer.h"

namespace PKTOOL {

PK3DRulerLayer::PK3DRulerLayer() {
  m_typeCode = 0x20000001;
  m_classWord = 0x20000001;
}

PK3DRulerLayer::~PK3DRulerLayer() = default;

}  // namespace PKTOOL
