#include "PKDoItemSelectArea.h"

#include "PKEditContext.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"

namespace PKTOOL {

PKDoItemSelectArea::PKDoItemSelectArea() : PKDoItem(kKindSelectArea) {}

PKDoItemSelectArea::~PKDoItemSelectArea() {
  if (m_attached && m_attached->GetUndoHook() == this) m_attached->ClearUndoHook();
}

void PKDoItemSelectArea::SaveBefore(PKSelectArea& area) {
  auto copy = std::make_unique<PKSelectArea>();
  copy->CopyFrom(area);
  m_before = std::move(copy);
  area.GetAreaRect(0, &m_changed);
  area.SetUndoHook(this);
  m_attached = &area;
}

void PKDoItemSelectArea::AddChangedRect(const PKSelectArea&, const KxRect& rect) {
  if (rect.IsRectEmpty()) return;
  if (m_changed.IsRectEmpty())
    m_changed = rect;
  else
    m_changed.UnionRect(m_changed, rect);
}

int PKDoItemSelectArea::SaveAfter(PKSelectArea& area) {
  if (area.GetUndoHook() == this) area.ClearUndoHook();
  m_attached = nullptr;
  auto copy = std::make_unique<PKSelectArea>();
  copy->CopyFrom(area);
  m_after = std::move(copy);
  KxRect bounds;
  if (area.GetAreaRect(0, &bounds)) AddChangedRect(area, bounds);
  return !(m_before && m_before->IsSameSelection(*m_after));
}

int PKDoItemSelectArea::Apply(PKEditContext* context, const PKSelectArea* state) {
  if (!state || !context || !context->document || !context->document->GetSelectArea()) return 0;
  context->document->GetSelectArea()->CopyFrom(*state);
  context->changedRect = m_changed;
  return 1;
}

int PKDoItemSelectArea::Undo(PKEditContext* context) { return Apply(context, m_before.get()); }

int PKDoItemSelectArea::Redo(PKEditContext* context) { return Apply(context, m_after.get()); }

}  // namespace PKTOOL
