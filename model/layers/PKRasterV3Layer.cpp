#include "PKRasterV3Layer.h"

namespace PKTOOL {

PKRasterV3Layer::PKRasterV3Layer() {
  m_typeCode = kLayerRasterV3;
  m_classFlag = 0;
  m_partCode = 0;
  m_outputAttribute = 1;
}

PKRasterV3Layer::~PKRasterV3Layer() = default;

}  // namespace PKTOOL
