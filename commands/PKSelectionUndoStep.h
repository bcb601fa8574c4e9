// One change of a page's selection as an undo step: the selection is kept
// before the change and after it; the step goes to the page's undo manager
// only when the selection really changed.
#pragma once

#include <cstdint>
#include <memory>

namespace PKTOOL {

class PKDoItemSelectArea;
class PKPageDocument;

class PKSelectionUndoStep {
public:
  // Keeps the page's selection as it is now, under the history name.
  PKSelectionUndoStep(PKPageDocument* page, uint32_t nameId);
  // A step never committed is dropped (and detached from the selection).
  ~PKSelectionUndoStep();
  PKSelectionUndoStep(const PKSelectionUndoStep&) = delete;
  PKSelectionUndoStep& operator=(const PKSelectionUndoStep&) = delete;

  // 1 when the selection changed and the step was handed to the undo manager.
  int Commit();

private:
  PKPageDocument* m_page;
  std::unique_ptr<PKDoItemSelectArea> m_item;
};

}  // namespace PKTOOL
