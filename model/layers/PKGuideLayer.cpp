#include "PKGuideLayer.h"

namespace PKTOOL {

PKGuideLayer::PKGuideLayer() {
  m_typeCode = 1024;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
}

PKGuideLayer::~PKGuideLayer() = default;

}  // namespace PKTOOL
