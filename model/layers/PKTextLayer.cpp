#include "PKTextLayer.h"

namespace PKTOOL {
namespace {
PKTextMeasurer* g_measurer = nullptr;
}  // namespace

void pkSetTextMeasurer(PKTextMeasurer* measurer) { g_measurer = measurer; }

PKTextLayer::PKTextLayer() {
  m_typeCode = kLayerText;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_partCode = 113;
}

PKTextLayer::~PKTextLayer() = default;

int PKTextLayer::GetFrameWidth() const { return g_measurer ? g_measurer->GetFrameWidth(*this) : 0; }

}  // namespace PKTOOL
