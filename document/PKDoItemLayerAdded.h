// Undo item of a layer that an edit added to a page (or to a group's members):
// undo takes the layer out and keeps it, redo puts it back at its place. While
// undone the item owns the layer.
#pragma once

#include "PKDoItem.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKDoItemLayerAdded : public PKDoItem {
public:
  static constexpr int32_t kKind = 3;
  PKDoItemLayerAdded(PKPageDocument* doc, PKLayer* layer);
  ~PKDoItemLayerAdded() override;

  int Undo(PKEditContext& context) override;
  int Redo(PKEditContext& context) override;

private:
  PKPageDocument* m_doc;  // not owned
  PKLayer* m_layer;       // owned only while undone
  int32_t m_layerId;
  int32_t m_groupId = -1;  // -1: the page's own list
  int32_t m_index = -1;
  int32_t m_active = 1;
  bool m_removed = false;
};

// The item for a layer just added, named by a document string (0: unnamed);
// null when there is no layer.
PKDoItem* CreateLayerAddedItem(PKPageDocument* doc, PKLayer* layer, uint32_t nameId);

}  // namespace PKTOOL
