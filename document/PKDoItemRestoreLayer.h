// Undo item of a layer added, removed or replaced: the layer before and after
// the change, each kept as a layer file of its own in the page's private work
// folder (none: no layer in that state), with its id, its index and its base
// kind. Undo puts the before layer back and takes the after one out; redo the
// reverse. The item's files are removed with it.
#pragma once

#include <vector>

#include "KxFilePath.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;

class PKDoItemRestoreLayer : public PKDoItem {
public:
  PKDoItemRestoreLayer() : PKDoItem(kKindRestoreLayer) {}
  ~PKDoItemRestoreLayer() override;

  // Fill one record. With no layer the record stands for a state without the
  // layer that id and baseKind name. A layer whose file cannot be written
  // throws (the item is then of no use and the caller deletes it).
  void SaveBefore(PKLayer* layer, int id, int baseKind, PKLayerArray* array, PKPageDocument* page);
  void SaveAfter(PKLayer* layer, int id, int baseKind, PKLayerArray* array, PKPageDocument* page);
  void SetParentId(int id) { m_parentId = id; }
  // Where the after layer goes back on redo, when the array changed after
  // the item was made.
  void SetAfterIndex(int index) { m_after.index = index; }
  int GetParentId() const { return m_parentId; }

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override;

  struct Record {
    KxFilePath file;  // empty: no layer in this state
    int id = -1;
    int index = -1;
    int baseKind = 0;
    std::vector<int> memberIds;  // ids of a group's members, in their order
    int wasCurrent = 0;          // the layer was its array's current layer when kept
  };
  const Record& GetBefore() const { return m_before; }
  const Record& GetAfter() const { return m_after; }

private:
  void Save(Record& record, PKLayer* layer, int id, int baseKind, PKLayerArray* array, PKPageDocument* page);
  int Apply(PKEditContext* context, const Record& restore, const Record& remove, int redo);
  PKLayerArray* TargetArray(PKPageDocument* page, const Record& record) const;

  Record m_before;
  Record m_after;
  int m_parentId = -1;
};

}  // namespace PKTOOL
