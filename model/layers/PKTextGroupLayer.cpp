#include "PKTextGroupLayer.h"

namespace PKTOOL {

PKTextGroupLayer::PKTextGroupLayer() {
  m_typeCode = kLayerTextGroup;
  m_colorDisplayCapable = 0;
  m_classFlag = 1;
  m_partCode = 3;
}

PKTextGroupLayer::~PKTextGroupLayer() = default;

}  // namespace PKTOOL
