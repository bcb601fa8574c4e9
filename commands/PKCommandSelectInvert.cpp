/*
 * Inverts the page's selection area inside one undo step, refreshes the views and records the
 * action when Commit reports a change.
 */
#include "PKCommandSelectInvert.h"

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

PKCommandSelectInvert::PKCommandSelectInvert() { SetupFromTable(kNumber); }

int PKCommandSelectInvert::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || !page->GetSelectArea()) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  // Mode 3 leaves here, before the undo context opens, so nothing needs closing.
  if (context->mode == 3) return 0;
  KxWaitCursor wait;
  OpenUndoContext(context);
  // Declared outside the block because the step object must be destroyed before CloseUndoContext
  // runs, while the result is still needed after it.
  int changed;
  {
    PKSelectionUndoStep step(page, 17132);
    page->GetSelectArea()->Invert(view);
    changed = step.Commit();
  }
  CloseUndoContext();
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout);
  if (!changed) return 0;
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
