#include "PKTextLayer.h"

#include "PKServices.h"

namespace PKTOOL {

PKTextLayer::PKTextLayer() {
  m_typeCode = kLayerText;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_partCode = 113;
}

PKTextLayer::~PKTextLayer() = default;

int PKTextLayer::GetFrameWidth() const {
  PKTextMeasurer* measurer = pkServices().textMeasurer;
  return measurer ? measurer->GetFrameWidth(*this) : 0;
}

}  // namespace PKTOOL
