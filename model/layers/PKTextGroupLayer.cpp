#include "PKTextGroupLayer.h"

#include "PKLayerArray.h"

namespace PKTOOL {

PKTextGroupLayer::PKTextGroupLayer() {
  m_typeCode = kLayerTextGroup;
  m_colorDisplayCapable = 0;
  m_classFlag = 1;
  m_partCode = 3;
}

PKTextGroupLayer::~PKTextGroupLayer() = default;

PKLayer* PKTextGroupLayer::FindLastTextLayer() const {
  const PKLayerArray* children = GetChildArray();
  for (int i = children->GetCount() - 1; i >= 0; --i)
    if (children->GetLayer(i)->GetTypeCode() == kLayerText) return children->GetLayer(i);
  return nullptr;
}

}  // namespace PKTOOL
