/*
 * Sets a new grid layer's type code and inherited flags; destruction is defaulted.
 */
#include "PKGridLayer.h"

namespace PKTOOL {

PKGridLayer::PKGridLayer() {
  m_typeCode = kLayerGrid;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_drawOwnImage = 1;
}

PKGridLayer::~PKGridLayer() = default;

}  // namespace PKTOOL
