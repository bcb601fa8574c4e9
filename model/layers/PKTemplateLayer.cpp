#include "PKTemplateLayer.h"

namespace PKTOOL {

PKTemplateLayer::PKTemplateLayer() {
  m_typeCode = 2049;
  m_drawOwnImage = 1;
}

PKTemplateLayer::~PKTemplateLayer() = default;

}  // namespace PKTOOL
