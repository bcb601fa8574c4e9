// Undo item of a change of the visibility of some of a page's layers, as the
// layer palette's eye column makes it: each layer's id with its visibility
// before and after. Undo and redo write the recorded value into each layer
// still found by id and bring the folders' inherited flags up to date.
#pragma once

#include <cstdint>
#include <vector>

#include "PKDoItem.h"

namespace PKTOOL {

class PKLayerArray;

class PKDoItemLayerVisibility : public PKDoItem {
public:
  struct Change {
    int32_t layerId;
    int32_t before;
    int32_t after;
  };

  PKDoItemLayerVisibility() : PKDoItem(kKindPlain) {}
  void Add(const Change& change) { m_changes.push_back(change); }
  const std::vector<Change>& GetChanges() const { return m_changes; }

  int Undo(PKEditContext* context) override { return Apply(context, 0); }
  int Redo(PKEditContext* context) override { return Apply(context, 1); }
  int RefersToLayer(int layerId) const override;

private:
  int Apply(PKEditContext* context, int after);

  std::vector<Change> m_changes;
};

}  // namespace PKTOOL
