/*
 * Empties the page's selection within one selection undo step, refreshes the views whether or not
 * anything changed, and records the command only when Commit reports a change.
 */
#include "PKCommandSelectClear.h"

#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"

namespace PKTOOL {

PKCommandSelectClear::PKCommandSelectClear() { SetupFromTable(kNumber); }

int PKCommandSelectClear::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || !page->GetSelectArea()) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  if (context->mode == 3) return 0;
  OpenUndoContext(context);
  // Declared outside the block, so the answer outlives the step, which is destroyed before the
  // undo context closes.
  int changed;
  {
    PKSelectionUndoStep step(page, 17131);
    page->GetSelectArea()->Clear(1);
    changed = step.Commit();
  }
  CloseUndoContext();
  if (view) view->UpdateSelectionTimer();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  if (!changed) return 0;
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
