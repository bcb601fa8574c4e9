#include "PKToneLayer.h"

namespace PKTOOL {

PKToneLayer::PKToneLayer() {
  m_typeCode = 257;
  m_classFlag = 1;
  m_partCode = 2;
}

PKToneLayer::~PKToneLayer() = default;

}  // namespace PKTOOL
