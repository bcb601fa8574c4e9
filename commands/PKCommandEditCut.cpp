#include "PKCommandEditCut.h"

#include <memory>

#include "KxWaitCursor.h"
#include "PKClipboardCommandSupport.h"
#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerClipboard.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"

namespace PKTOOL {

PKCommandEditCut::PKCommandEditCut() { Setup(17100, kNumber, kCategoryEdit, 31002); }

int PKCommandEditCut::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayerClipboard* clipboard = pkCommandClipboard();
  if (!page || !clipboard || context->mode == 3) return 0;
  PKSelectArea* selection = page->GetSelectArea();
  if (!selection) return 0;
  KxWaitCursor wait;
  KxRect area;
  selection->GetAreaRect(0, &area);
  pkStartClipboardCopy(clipboard, page, area);

  int copied = 0;
  {
    PKLayerCommandScope scope(*this, context, page);
    auto group = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(group.get(), 17100);
    PKLayerArray* list = scope.list;
    try {
      for (int i = list ? list->GetCount() - 1 : -1; list && i >= list->First(); --i) {
        PKLayer* layer = list->GetLayer(i);
        if (!pkIsClipboardTarget(layer)) continue;
        std::unique_ptr<PKLayer> copy(pkCopySelectedArea(layer, selection));
        pkEraseSelectedArea(page, layer, selection, group.get());
        if (copy) {
          clipboard->Add(copy.release());
          copied = 1;
          layer->PushModify();
        }
      }
    } catch (...) {
      // What was copied stays in the clipboard; what was erased so far keeps
      // its undo step below, so no erased pixel is lost for good.
    }
    if (group->HasChildren()) page->AddUndoItem(group.release(), scope.view);
  }
  pkGetPageServices()->UpdatePageViews(page, 1, 0, 1, 0);
  if (copied) RecordWithoutSettings();
  return copied;
}

}  // namespace PKTOOL
