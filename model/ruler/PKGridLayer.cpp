#include "PKGridLayer.h"

#include "PKLayerTypes.h"
#include "PKPageInfo.h"

namespace PKTOOL {

PKGridLayer::PKGridLayer() {
  m_typeCode = kLayerGrid;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_drawOwnImage = 1;
}

PKGridLayer::~PKGridLayer() = default;

void PKGridLayer::Setup(const PKGridSetupInfo& info) {
  m_typeCode = kLayerGrid;
  m_spacing = info.interval;
  m_divisions = info.divisions;
  if (m_pageInfo) m_resolution = m_pageInfo->GetBaseResolution();
  SetName(info.name.GetStr());
  SetOrigin(info.originX, info.originY);
  SetPositionLengths(info.originX, info.originY);
}

void PKGridLayer::GetVisibleSpacing(double zoom, double resolution, double& spacing, int& count) const {
  spacing = m_spacing.GetAs(KxLength::kUnitInch);
  count = 1;
  if (!(spacing > 0.0) || !(zoom > 0.0) || !(resolution > 0.0)) return;
  // Doubling ends: a step of the whole page is far above 8 pixels at any usable zoom.
  for (int guard = 0; guard < 64 && zoom * spacing * resolution / count < 8.0; ++guard) {
    if (count > 1)
      count /= 2;
    else
      spacing *= 2.0;
  }
}

}  // namespace PKTOOL
