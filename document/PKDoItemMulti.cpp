#include "PKDoItemMulti.h"

#include <memory>

namespace PKTOOL {

PKDoItemMulti::~PKDoItemMulti() {
  for (int i = 0; i < m_children.GetCount(); ++i) delete m_children[i];
}

void PKDoItemMulti::AddChild(PKDoItem* item) {
  std::unique_ptr<PKDoItem> owned(item);  // deleted when the list cannot grow
  m_children.Add(item);
  owned.release();
}

int PKDoItemMulti::Undo(PKEditContext& context) {
  int changed = 0;
  for (int i = m_children.GetCount() - 1; i >= 0; --i) changed |= m_children[i]->Undo(context);
  return changed;
}

int PKDoItemMulti::Redo(PKEditContext& context) {
  int changed = 0;
  for (int i = 0; i < m_children.GetCount(); ++i) changed |= m_children[i]->Redo(context);
  return changed;
}

size_t PKDoItemMulti::GetMemorySize() const {
  size_t total = sizeof(*this);
  for (int i = 0; i < m_children.GetCount(); ++i) total += m_children[i]->GetMemorySize();
  return total;
}

}  // namespace PKTOOL
