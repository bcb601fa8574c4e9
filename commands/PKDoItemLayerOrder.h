// Undo item of a change of the order of one layer array: for each state the
// layers' ids from the bottom up with their folder depths and rulers-as-layer
// settings. The array is the page's own, or the child array of the panel
// layer named by the parent id.
#pragma once

#include <vector>

#include "PKDoItem.h"

namespace PKTOOL {

class PKLayerArray;

class PKDoItemLayerOrder : public PKDoItem {
public:
  struct State {
    std::vector<int> ids;
    std::vector<int> depths;
    std::vector<int> rulers;
  };
  PKDoItemLayerOrder() : PKDoItem(kKindPlain) {}

  // The order of the array's layers above its reserved bottom entry.
  static State Read(const PKLayerArray& array);
  void SetBefore(const State& state) { m_before = state; }
  void SetAfter(const State& state) { m_after = state; }
  void SetParentId(int id) { m_parentId = id; }
  // A folder the change opened: undo closes it again, redo opens it.
  void SetOpenedFolderId(int id) { m_openedFolderId = id; }

  // 0, changing nothing, when the array no longer holds exactly the recorded
  // layers (a layer would otherwise be lost from the page).
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  int Apply(PKEditContext* context, const State& state, int folderOpen);

  State m_before;
  State m_after;
  int m_parentId = -1;
  int m_openedFolderId = -1;
};

}  // namespace PKTOOL
