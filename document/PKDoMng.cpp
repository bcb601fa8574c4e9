/*
 * Keeps a page's undo history as two lists of owned items that pass from the front of one to the
 * front of the other. A new item goes on the undo list and empties the redo list; Undo and Redo
 * move one item across. All three first ask a registered drawing tool to finish, so that its open
 * item is dealt with before the lists change. The limits trim the undo list from its old end.
 */
#include "PKDoMng.h"

#include <memory>

#include "PKDoItem.h"
#include "PKDocumentStrings.h"
#include "PKDrawTool.h"
#include "PKEditContext.h"

namespace PKTOOL {

PKDoMng::PKDoMng() = default;

PKDoMng::~PKDoMng() { ClearAll(); }

void PKDoMng::SetNameById(uint32_t id) { LoadDocumentString(m_name, id); }

void PKDoMng::SetLimits(int maxCount, size_t maxBytes) {
  m_maxCount = maxCount < 1 ? 1 : maxCount;
  m_maxBytes = maxBytes;
  ApplyLimits();
}

void PKDoMng::AddItem(PKDoItem* item, PKPageViewBase*) {
  // Holds the item until it is in the list, so an exception on the way deletes it.
  std::unique_ptr<PKDoItem> owned(item);
  if (!item) return;
  FinishPendingDraw(1);
  ClearRedo();
  m_undo.push_front(item);
  owned.release();
  ApplyLimits();
}

int PKDoMng::Undo(PKEditContext& context) {
  FinishPendingDraw(1);
  if (m_undo.empty()) return 0;
  PKDoItem* item = m_undo.front();
  context.item = item;
  item->Undo(context);  // a failure leaves the item where it was
  context.item = nullptr;
  m_undo.pop_front();
  m_redo.push_front(item);
  return 1;
}

int PKDoMng::Redo(PKEditContext& context) {
  FinishPendingDraw(1);
  if (m_redo.empty()) return 0;
  PKDoItem* item = m_redo.front();
  context.item = item;
  item->Redo(context);
  context.item = nullptr;
  m_redo.pop_front();
  m_undo.push_front(item);
  return 1;
}

int PKDoMng::FinishPendingDraw(int force) {
  if (!m_pendingTool) return 0;
  // A tool that answers 0 stays registered and is asked again next time.
  if (!m_pendingTool->FinishPendingDraw(force)) return 0;
  m_pendingTool = nullptr;
  return 1;
}

void PKDoMng::SetPendingDraw(PKDrawTool* tool) {
  // Registering the same tool again does not make it finish.
  if (m_pendingTool && m_pendingTool != tool) FinishPendingDraw(1);
  m_pendingTool = tool;
}

void PKDoMng::ClearRedo() {
  for (PKDoItem* item : m_redo) delete item;
  m_redo.clear();
}

void PKDoMng::ClearAll() {
  ClearRedo();
  for (PKDoItem* item : m_undo) delete item;
  m_undo.clear();
}

// Only the undo list is counted. With a byte limit of 80 and sizes 40, 30, 50 from newest to
// oldest, the total of 120 loses the 50 and trimming stops at 70.
void PKDoMng::ApplyLimits() {
  while (static_cast<int>(m_undo.size()) > m_maxCount) {
    delete m_undo.back();
    m_undo.pop_back();
  }
  if (m_maxBytes == 0) return;
  size_t total = 0;
  for (PKDoItem* item : m_undo) total += item->GetMemorySize();
  // The newest item always stays, even when it alone is over the limit.
  while (total > m_maxBytes && m_undo.size() > 1) {
    total -= m_undo.back()->GetMemorySize();
    delete m_undo.back();
    m_undo.pop_back();
  }
}

}  // namespace PKTOOL
