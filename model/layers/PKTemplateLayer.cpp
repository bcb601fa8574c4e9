#include "PKTemplateLayer.h"

namespace PKTOOL {

PKTemplateLayer::PKTemplateLayer() {
  m_typeCode = kLayerTemplate;
  m_drawOwnImage = 1;
}

PKTemplateLayer::~PKTemplateLayer() = default;

}  // namespace PKTOOL
