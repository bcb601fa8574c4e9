/*
 * Moves an added layer between its list and this item, with m_removed telling which of them holds
 * it. Undo and Redo each refuse to run twice in a row.
 */
#include "PKDoItemLayerAdded.h"

#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

// The layer must not be null, since its id is read here; CreateLayerAddedItem checks that first.
PKDoItemLayerAdded::PKDoItemLayerAdded(PKPageDocument* doc, PKLayer* layer)
    : PKDoItem(kKind), m_doc(doc), m_layer(layer), m_layerId(layer->GetId()) {}

PKDoItemLayerAdded::~PKDoItemLayerAdded() {
  if (m_removed) delete m_layer;
}

int PKDoItemLayerAdded::Undo(PKEditContext& context) {
  if (m_removed || !m_doc) return 0;
  int32_t groupId = -1;
  PKLayerArray* list = PKLayerArray::FindArrayHoldingId(&m_doc->GetLayers(), m_layerId, groupId);
  const int index = list ? list->IndexOf(m_layer) : -1;
  if (index < 0) return 0;
  // The place is noted at undo, not at creation, so redo follows any move made in between. The
  // active flag has to be read before the entry is removed.
  m_groupId = groupId;
  m_index = index;
  m_active = list->GetEntry(index).active;
  list->RemoveAtKeepCurrent(index, 0);
  m_removed = true;
  context.refreshBackup = 1;  // the layer may have been the one backed up
  pkGetPageServices()->NotifyLayerListChanged(m_doc, 1);
  return 1;
}

int PKDoItemLayerAdded::Redo(PKEditContext&) {
  if (!m_removed || !m_doc) return 0;
  PKLayerArray* list = m_groupId == -1 ? &m_doc->GetLayers() : m_doc->GetLayers().FindChildArrayById(m_groupId);
  // With the group gone the item keeps the layer and its destructor deletes it.
  if (!list) return 0;
  list->InsertLayer(m_layer, m_active, m_index);
  m_removed = false;
  pkGetPageServices()->NotifyLayerListChanged(m_doc, 1);
  return 1;
}

PKDoItem* CreateLayerAddedItem(PKPageDocument* doc, PKLayer* layer, uint32_t nameId) {
  if (!doc || !layer) return nullptr;
  auto* item = new PKDoItemLayerAdded(doc, layer);
  if (nameId) item->SetNameById(nameId);
  return item;
}

}  // namespace PKTOOL
