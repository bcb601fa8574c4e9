/*
 * Erases the page's selection from the target layers, passing over rulers, and collects the undo
 * items in one group. A failure midway still hands that group to the page and refreshes the views
 * before the exception goes on to the caller.
 */
#include "PKCommandEditDelete.h"

#include <memory>

#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKClipboardCommandSupport.h"
#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectedAreaOps.h"

namespace PKTOOL {

PKCommandEditDelete::PKCommandEditDelete() { SetupFromTable(kNumber); }

int PKCommandEditDelete::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || context->mode == 3) return 0;
  PKSelectArea* selection = page->GetSelectArea();
  if (!selection) return 0;
  KxWaitCursor wait;
  {
    PKLayerCommandScope scope(*this, context, page);
    auto group = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(group.get(), 17103);
    try {
      for (PKLayer* layer : pkClipboardTargets(scope.list)) {
        if (layer->GetBaseKind() == kLayerRuler) continue;
        pkEraseSelectedArea(page, layer, selection, group.get());
        if (KxVOffscreen* image = layer->GetImage()) image->Optimize();
        layer->PushModify();
      }
    } catch (...) {
      // The layers erased before the failure stay undoable as one step.
      if (group->HasChildren()) page->AddUndoItem(group.release(), scope.view);
      // The rethrow skips the refresh that follows the block, so the views are told here as well;
      // otherwise they would go on showing pixels already erased.
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
      throw;
    }
    // The page takes ownership of the group. With no children it stays here and is freed, so undo
    // gets no empty step.
    if (group->HasChildren()) page->AddUndoItem(group.release(), scope.view);
  }
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
