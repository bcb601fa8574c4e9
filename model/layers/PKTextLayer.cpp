#include "PKTextLayer.h"

namespace PKTOOL {

PKTextLayer::PKTextLayer() {
  m_typeCode = 1025;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_partCode = 113;
}

PKTextLayer::~PKTextLayer() = default;

}  // namespace PKTOOL
