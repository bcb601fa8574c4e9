#include "PKLayerPropertyGroup.h"

#include "KxString.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKLayerPropertyGroup::PKLayerPropertyGroup(uint32_t nameId) : m_group(std::make_unique<PKDoItemMulti>()) {
  KxString name;
  LoadCommandString(name, nameId);
  m_group->SetName(name.GetStr());
}

PKLayerPropertyGroup::~PKLayerPropertyGroup() = default;

void PKLayerPropertyGroup::Begin(PKLayer* layer) {
  PKLayerProperties before;
  PKDoItemLayerProperty::Read(*layer, before);
  m_item = std::make_unique<PKDoItemLayerProperty>();
  m_item->SetBefore(layer->GetId(), before);
}

void PKLayerPropertyGroup::End(PKLayer* layer) {
  if (!m_item) return;
  PKLayerProperties after;
  PKDoItemLayerProperty::Read(*layer, after);
  layer->MarkModified();
  m_item->SetAfter(after);
  m_group->AddChild(m_item.release());
}

int PKLayerPropertyGroup::HasChanges() const { return m_group && m_group->HasChildren(); }

int PKLayerPropertyGroup::Commit(PKPageDocument* page, PKPageViewBase* view) {
  if (!HasChanges()) {
    m_group.reset();
    return 0;
  }
  page->AddUndoItem(m_group.release(), view);
  return 1;
}

}  // namespace PKTOOL
