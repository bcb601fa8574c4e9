/*
 * Snapshots the document's quick mask mode and layer id around a change and writes one of the two
 * snapshots back on undo or redo.
 */
#include "PKDoItemQuickMaskMode.h"

#include "PKEditContext.h"
#include "PKPageDocument.h"

namespace PKTOOL {

void PKDoItemQuickMaskMode::SaveBefore(const PKPageDocument& doc) {
  m_before = State{doc.IsQuickMaskMode(), doc.GetQuickMaskLayerId()};
}

int PKDoItemQuickMaskMode::SaveAfter(const PKPageDocument& doc) {
  m_after = State{doc.IsQuickMaskMode(), doc.GetQuickMaskLayerId()};
  // Either field is enough: mode 1 with layer 5, then mode 1 with layer 7, is a change.
  return m_after.mode != m_before.mode || m_after.layerId != m_before.layerId;
}

void PKDoItemQuickMaskMode::Apply(PKEditContext* context, const State& state) {
  if (!context || !context->document) return;
  context->document->SetQuickMaskState(state.mode);
  context->document->SetQuickMaskLayerId(state.layerId);
}

int PKDoItemQuickMaskMode::Undo(PKEditContext* context) {
  Apply(context, m_before);
  return 1;
}

int PKDoItemQuickMaskMode::Redo(PKEditContext* context) {
  Apply(context, m_after);
  return 1;
}

}  // namespace PKTOOL
