#include "PKToneLayer.h"

namespace PKTOOL {

PKToneLayer::PKToneLayer() {
  m_typeCode = kLayerTone;
  m_classFlag = 1;
  m_partCode = 2;
}

PKToneLayer::~PKToneLayer() = default;

}  // namespace PKTOOL
