/*
 * Bundles several undo items into one history step and owns them. Run drives both directions: undo
 * goes from the last child to the first, redo from the first to the last, and a child that answers
 * 0 ends the run. Questions about files, layers and memory are passed on to the children, while
 * GetKind and IsSameChange judge the group as a whole.
 */
#include "PKDoItemMulti.h"

#include <algorithm>
#include <memory>

#include "KxException.h"
#include "PKDocumentStrings.h"
#include "PKDoItemRestoreLayer.h"
#include "PKEditContext.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKUndoManager.h"

namespace PKTOOL {

PKDoItemMulti::~PKDoItemMulti() {
  for (PKDoItem* child : m_children) delete child;
}

void PKDoItemMulti::AddChild(PKDoItem* child) {
  // Owns the child until the list has it, so a failed push_back deletes it instead of leaking it.
  std::unique_ptr<PKDoItem> owned(child);
  if (!child) return;
  m_children.push_back(child);
  owned.release();
}

// Only takes the pointer out; the child is not deleted and from here on belongs to the caller.
void PKDoItemMulti::RemoveChild(PKDoItem* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it != m_children.end()) m_children.erase(it);
}

PKDoItem* PKDoItemMulti::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  return m_children[static_cast<size_t>(index)];
}

PKDoItem* PKDoItemMulti::FindChild(int kind, int layerId) const {
  for (PKDoItem* child : m_children) {
    if (!child || child->GetKindCode() != kind) continue;
    // A move-manipulator child matches whatever the layer id. Ruler and guide children must also
    // refer to the layer, and other kinds are never found.
    if (kind == kKindMoveManipulator) return child;
    if ((kind == kKindRuler || kind == kKindGuide) && child->RefersToLayer(layerId)) return child;
  }
  return nullptr;
}

int PKDoItemMulti::Run(PKEditContext* context, int redo) {
  PKPageDocument* page = context ? context->document : nullptr;
  // Non-null only when there is a page, which is why the page is used unchecked at the end.
  PKLayerArray* selection = m_keepSelectionStatus && page ? page->GetActiveLayerArray() : nullptr;
  if (selection) selection->SaveSelectStatus();
  int answer = 1;
  const int count = GetChildCount();
  for (int step = 0; step < count; ++step) {
    // With three children undo visits 2, 1, 0 and redo 0, 1, 2, so lastStep is set at index 0 for
    // undo and at index 2 for redo.
    const int index = redo ? step : count - 1 - step;
    PKDoItem* child = m_children[static_cast<size_t>(index)];
    if (!child) continue;
    if (context) {
      context->groupStep = 1;
      context->lastStep = index == (redo ? count - 1 : 0);
    }
    if (!(redo ? child->Redo(context) : child->Undo(context))) {
      answer = 0;  // the older (newer) children stay as they are
      break;
    }
  }
  // Also runs after an early stop, so the saved select status is put back either way.
  if (selection) {
    selection->RestoreAndRefresh(PKPageDocument::FindPageEditView(page));
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::PropertyPalette);
  }
  return answer;
}

int PKDoItemMulti::Undo(PKEditContext* context) { return Run(context, 0); }

int PKDoItemMulti::Redo(PKEditContext* context) { return Run(context, 1); }

int PKDoItemMulti::RefersToFile(const KxFilePath& path) const {
  for (PKDoItem* child : m_children)
    if (child && child->RefersToFile(path)) return 1;
  return 0;
}

void PKDoItemMulti::RenameFile(const KxFilePath& oldPath, const KxFilePath& newPath) {
  for (PKDoItem* child : m_children)
    if (child) child->RenameFile(oldPath, newPath);
}

void PKDoItemMulti::SetManager(PKUndoManager* manager) {
  for (PKDoItem* child : m_children)
    if (child) child->SetManager(manager);
}

int PKDoItemMulti::ChildRefersToLayer(int layerId) const {
  for (PKDoItem* child : m_children)
    if (child && child->RefersToLayer(layerId)) return 1;
  return 0;
}

// Gives the kind all children share, or 0 for an empty or mixed group. A nested group counts by
// its own shared kind: children of kinds 5, 5 and a group of 5s give 5, while 5 and 6 give 0.
int PKDoItemMulti::GetKind() const {
  if (m_children.empty()) return 0;
  const int kind = m_children.front() ? m_children.front()->GetKind() : 0;
  for (size_t i = 1; i < m_children.size(); ++i) {
    const PKDoItem* child = m_children[i];
    if (!child) continue;
    const bool same = child->GetKindCode() == kind ||
                      (child->GetKindCode() == kKindMulti && child->GetKind() == kind);
    if (!same) return 0;
  }
  return kind;
}

uint64_t PKDoItemMulti::GetUsedMemory(int residentOnly) const {
  uint64_t total = 0;
  for (PKDoItem* child : m_children)
    if (child) total += child->GetUsedMemory(residentOnly);
  return total;
}

int PKDoItemMulti::IsSameChange(const PKDoItem& other) const {
  if (other.GetKindCode() != kKindMulti || other.GetName().Compare(GetName()) != 0) return 0;
  // The cast relies on the kind code tested above, so no unrelated class may use kKindMulti.
  const auto& group = static_cast<const PKDoItemMulti&>(other);
  if (group.GetChildCount() != GetChildCount()) return 0;
  // Each child here needs an equal one in the other group; their order does not matter.
  for (PKDoItem* mine : m_children) {
    if (!mine) continue;
    bool found = false;
    for (PKDoItem* theirs : group.m_children) {
      if (theirs && mine->IsSameChange(*theirs)) {
        found = true;
        break;
      }
    }
    if (!found) return 0;
  }
  return 1;
}

}  // namespace PKTOOL
