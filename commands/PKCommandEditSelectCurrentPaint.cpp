/*
 * Fills the current layer through the selection inside one undo context, then refreshes the views
 * and palettes and records a step that carries no settings.
 */
#include "PKCommandEditSelectCurrentPaint.h"

#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKCommandContext.h"
#include "PKFillCommandSupport.h"
#include "PKFilterPaint.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKSelectedAreaOps.h"

namespace PKTOOL {

PKCommandEditSelectCurrentPaint::PKCommandEditSelectCurrentPaint() { SetupFromTable(kNumber); }

int PKCommandEditSelectCurrentPaint::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayer* layer = page ? page->GetCurrentLayer() : nullptr;
  if (!layer) return 0;
  KxWaitCursor wait;
  OpenUndoContext(context);
  try {
    pkFillSelectionWithUndo(page, layer, pkGetAppHost()->GetCurrentArgb(), PKFilterPaint::kModeAll, 17161);
  } catch (...) {
    // A throwing fill must not leave the undo context open. The exception then goes on to the
    // caller, with no view update and no recorded step.
    CloseUndoContext();
    throw;
  }
  CloseUndoContext();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
