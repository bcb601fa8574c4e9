/*
 * Adds up the steps of a selection drag as two opposite offsets and moves the selection's layer by
 * one of them on undo or redo.
 */
#include "PKDoItemMoveSelectArea.h"

#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"

namespace PKTOOL {

// Saves nothing; it only answers whether the selection has a non-empty area.
int PKDoItemMoveSelectArea::SaveBefore(PKSelectArea* selection) {
  KxRect bounds;
  return selection && selection->GetAreaRect(0, &bounds) && !bounds.IsRectEmpty() ? 1 : 0;
}

// Drags of (5, 0) and (3, -2) leave m_before at (-8, 2) and m_after at (8, -2).
void PKDoItemMoveSelectArea::Offset(const KxPoint& delta) {
  m_before.x -= delta.x;
  m_before.y -= delta.y;
  m_after.x += delta.x;
  m_after.y += delta.y;
}

// Testing m_before is enough, because m_after is its exact negative.
int PKDoItemMoveSelectArea::SaveAfter(PKSelectArea*) { return m_before.x != 0 || m_before.y != 0; }

int PKDoItemMoveSelectArea::Apply(PKEditContext* context, const KxPoint& offset) {
  PKPageDocument* page = context ? context->document : nullptr;
  PKSelectArea* selection = page ? page->GetSelectArea() : nullptr;
  if (selection && selection->GetLayer()) selection->GetLayer()->MoveBy(offset);
  // The views are refreshed even when there was no selection layer to move.
  if (page) {
    PKPageServices* services = pkGetPageServices();
    services->SetSelectionDisplayMode(page, 0, 1);
    services->UpdatePageViews(page,
                              PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::PropertyPalette);
  }
  return 1;
}

int PKDoItemMoveSelectArea::Undo(PKEditContext* context) { return Apply(context, m_before); }

int PKDoItemMoveSelectArea::Redo(PKEditContext* context) { return Apply(context, m_after); }

}  // namespace PKTOOL
