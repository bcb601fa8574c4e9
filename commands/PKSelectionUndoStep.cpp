/*
 * Brackets one change of the selection: construct the step, change the selection, then call
 * Commit.
 */
#include "PKSelectionUndoStep.h"

#include "KxString.h"
#include "PKCommandStrings.h"
#include "PKDoItemSelectArea.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKSelectArea.h"

namespace PKTOOL {

PKSelectionUndoStep::PKSelectionUndoStep(PKPageDocument* page, uint32_t nameId)
    : m_page(page), m_item(std::make_unique<PKDoItemSelectArea>()) {
  KxString name;
  LoadCommandString(name, nameId);
  m_item->SetName(name.GetStr());
  m_item->SaveBefore(*page->GetSelectArea());
}

// Commit leaves m_item null on both of its paths, so this runs SaveAfter only for a step that was
// never committed, and a second Commit just returns 0.
PKSelectionUndoStep::~PKSelectionUndoStep() {
  if (m_item) m_item->SaveAfter(*m_page->GetSelectArea());
}

int PKSelectionUndoStep::Commit() {
  if (!m_item) return 0;
  const int changed = m_item->SaveAfter(*m_page->GetSelectArea());
  if (!changed) {
    m_item.reset();
    return 0;
  }
  m_page->AddUndoItem(m_item.release(), PKPageDocument::FindPageEditView(m_page));
  return 1;
}

}  // namespace PKTOOL
