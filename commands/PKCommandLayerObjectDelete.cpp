/*
 * Goes through the view's list and deletes the selected guides of each unlocked guide layer,
 * saving the guides before and after in one undo item per layer. The items are gathered in a group
 * that goes to the undo manager as a single step, and the page views are refreshed last.
 */
#include "PKCommandLayerObjectDelete.h"

#include <memory>

#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "PKDoItemGuide.h"
#include "PKDoItemMulti.h"
#include "PKGuideLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {
bool HasSelectedGuides(const PKLayer* layer) {
  // The type code must be checked first, because the static_cast below is valid for guide layers
  // only.
  if (layer->GetTypeCode() != kLayerGuide) return false;
  const auto* guides = static_cast<const PKGuideLayer*>(layer);
  for (int i = 0; i < guides->GetGuideCount(); ++i)
    if (guides->GetGuide(i).selected == 1) return true;
  return false;
}
}  // namespace

PKCommandLayerObjectDelete::PKCommandLayerObjectDelete() { SetupFromTable(kNumber); }

int PKCommandLayerObjectDelete::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKLayerArray* list = scope.list;
  if (!list || !page->ConfirmDeleteLayerObjects(list)) return 0;

  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), 17061);
  // Top entry down to entry 0, as the layer list shows them.
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    PKLayer* layer = list->GetLayer(i);
    // Layers without a selected guide are skipped before an undo item is built for them.
    if (!layer || layer->IsLockedEffective() || !HasSelectedGuides(layer)) continue;
    auto* guides = static_cast<PKGuideLayer*>(layer);
    auto item = std::make_unique<PKDoItemGuide>(page);
    // Must come before the deletion, or undo would have no guides to bring back.
    item->SaveBefore(*guides);
    guides->DeleteSelectedGuides();
    // A list that did not change leaves no step behind.
    if (item->SaveAfter(*guides)) group->AddChild(item.release());
  }
  // With nothing deleted, the empty group is dropped, so no blank undo step appears; the command
  // still answers 1.
  if (group->GetChildCount() == 0) return 1;
  // The context's undo manager goes before the page's own.
  if (PKUndoManager* undo = context && context->undoManager ? context->undoManager : page->GetUndoManager())
    undo->AddItem(group.release(), scope.view);
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  return 1;
}

}  // namespace PKTOOL
