/*
 * Notes the document's exclusion state before and after a switch, and sets one or the other again
 * through the context's document.
 */
#include "PKDoItemExclusionMode.h"

#include "PKEditContext.h"
#include "PKPageDocument.h"

namespace PKTOOL {

void PKDoItemExclusionMode::SaveBefore(const PKPageDocument& doc) { m_before = doc.IsExclusionMode(); }

int PKDoItemExclusionMode::SaveAfter(const PKPageDocument& doc) {
  m_after = doc.IsExclusionMode();
  return m_after != m_before;
}

int PKDoItemExclusionMode::Undo(PKEditContext* context) {
  // Without a context or document nothing is set and the answer is still 1.
  if (context && context->document) context->document->SetExclusionState(m_before);
  return 1;
}

int PKDoItemExclusionMode::Redo(PKEditContext* context) {
  if (context && context->document) context->document->SetExclusionState(m_after);
  return 1;
}

}  // namespace PKTOOL
