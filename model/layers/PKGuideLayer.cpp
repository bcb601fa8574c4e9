/*
 * Sets up a guide layer's type code and capability flags, and manages its guide list, where new
 * guides go last and selected ones are removed together.
 */
#include "PKGuideLayer.h"

#include <algorithm>

namespace PKTOOL {

PKGuideLayer::PKGuideLayer() {
  m_typeCode = kLayerGuide;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
}

PKGuideLayer::~PKGuideLayer() = default;

void PKGuideLayer::AddGuide(const PKGuide& guide) { m_guides.push_back(guide); }

void PKGuideLayer::DeleteSelectedGuides() {
  m_guides.erase(std::remove_if(m_guides.begin(), m_guides.end(), [](const PKGuide& g) { return g.selected == 1; }),
                 m_guides.end());
}

}  // namespace PKTOOL
