#include "PKGroupLayer.h"

#include "PKLayerArray.h"

namespace PKTOOL {

PKGroupLayer::PKGroupLayer() : m_children(new PKLayerArray()) { m_typeCode = kLayerGroup; }

PKGroupLayer::~PKGroupLayer() { delete m_children; }

void PKGroupLayer::MarkModified() {
  PKLayer::MarkModified();
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->MarkModified();
}

void PKGroupLayer::OnMovedBy(KxPoint offset) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->OnMovedBy(offset);
}

void PKGroupLayer::CollectLayers(KxTArray<PKLayer*>& out) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->CollectLayers(out);
}

int PKGroupLayer::CountLayers() const {
  int n = 0;
  for (int i = 0; i < m_children->GetCount(); ++i) n += m_children->GetLayer(i)->CountLayers();
  return n;
}

int PKGroupLayer::IsPanelLayer() const {
  if (m_typeCode == kLayerPanel) return 1;
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (m_children->GetLayer(i)->IsPanelLayer()) return 1;
  return 0;
}

int PKGroupLayer::ContainsReverseLayer() const {
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (m_children->GetLayer(i)->ContainsReverseLayer()) return 1;
  return 0;
}

int PKGroupLayer::IsFreeOfTag(uint32_t value) const {
  if (!PKLayer::IsFreeOfTag(value)) return 0;
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (!m_children->GetLayer(i)->IsFreeOfTag(value)) return 0;
  return 1;
}

}  // namespace PKTOOL
