#include "PKTombowLayer.h"

namespace PKTOOL {

PKTombowLayer::PKTombowLayer() {
  m_typeCode = 256;
  m_lockable = 0;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_active = 0;
  m_drawOwnImage = 1;
}

PKTombowLayer::~PKTombowLayer() = default;

}  // namespace PKTOOL
