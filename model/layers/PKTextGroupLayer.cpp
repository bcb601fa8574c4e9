/*
 * Gives a balloon group its type settings, finds the text layer among its children and copies the
 * four frame corners in and out by value.
 */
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
  // Counting down from the end meets the topmost text first; with no children the loop never runs.
  for (int i = children->GetCount() - 1; i >= 0; --i)
    if (children->GetLayer(i)->GetTypeCode() == kLayerText) return children->GetLayer(i);
  return nullptr;
}

KxPointD* PKTextGroupLayer::GetCornerPoints(KxPointD out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = m_corners[i];
  return out;
}

void PKTextGroupLayer::SetCornerPoints(const KxPointD corners[4]) {
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
}

}  // namespace PKTOOL
