/*
 * Copies the selected area of each target layer into the clipboard and then erases it on the page,
 * one layer at a time. One group collects the undo items of the erasures, and the page receives it
 * after the loop, whether the loop ended normally or by an exception.
 */
#include "PKCommandEditCut.h"

#include <memory>

#include "KxWaitCursor.h"
#include "PKClipboardCommandSupport.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerClipboard.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectedAreaOps.h"

namespace PKTOOL {

PKCommandEditCut::PKCommandEditCut() { SetupFromTable(kNumber); }

int PKCommandEditCut::Execute(PKCommandContext* context) {
  PKClipboardSource source;
  if (!pkFindClipboardSource(context, source)) return 0;
  PKPageDocument* page = source.page;
  KxWaitCursor wait;
  KxRect area;
  source.selection->GetAreaRect(0, &area);
  pkStartClipboardCopy(source.clipboard, page, area);

  int copied = 0;
  {
    PKLayerCommandScope scope(*this, context, page);
    auto group = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(group.get(), 17100);
    try {
      for (PKLayer* layer : pkClipboardTargets(scope.list)) {
        // The copy has to come before the erase, which removes the pixels it needs. Until the
        // clipboard takes it, the unique_ptr owns it and frees it if the erase throws.
        std::unique_ptr<PKLayer> copy(pkCopySelectedArea(layer, source.selection));
        pkEraseSelectedArea(page, layer, source.selection, group.get());
        if (copy) {
          source.clipboard->Add(copy.release());
          copied = 1;
          layer->PushModify();
        }
      }
    } catch (...) {
      // What was copied stays in the clipboard; what was erased so far keeps
      // its undo step below, so no erased pixel is lost for good.
    }
    // An empty group is not handed over and is freed at the end of the block.
    if (group->HasChildren()) page->AddUndoItem(group.release(), scope.view);
  }
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  if (copied) RecordWithoutSettings();
  return copied;
}

}  // namespace PKTOOL
