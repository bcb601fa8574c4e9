#include "PKCommandLayerDelete.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKCommandLayerDelete::PKCommandLayerDelete() { SetupFromTable(kNumber, 1); }

int PKCommandLayerDelete::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = scope.list;
  if (!list) return 0;

  const int skip = PKActionPalette::IsPlaying() ? GetDialogFlag() == 0 : context->noConfirmation;
  if (!page->ConfirmDeleteLayers(list, skip)) return 0;

  KxWaitCursor wait;
  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, 17053);
  group->SetName(name.GetStr());

  // The selected layers and the rulers their holders take with them, top down.
  std::vector<PKLayer*> doomed;
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->IsSelected() && layer->IsRulerLayer() && list->IsRulerChainSelected(layer))
      layer->SetSelected(1);
    if (layer->IsSelected()) doomed.push_back(layer);
  }
  if (doomed.empty()) return 0;

  int leftExclusion = 0;
  if (page->IsExclusionMode()) {
    KxTArray<PKLayer*> selectionLayers;
    page->GetActiveLayerArray()->CollectByType(selectionLayers, kLayerSelectArea);
    bool all = selectionLayers.GetCount() > 0;
    for (int i = 0; i < selectionLayers.GetCount() && all; ++i)
      all = std::find(doomed.begin(), doomed.end(), selectionLayers[i]) != doomed.end();
    if (all) {
      page->SetExclusionMode(0, 1, group.get());
      leftExclusion = 1;
    }
  }
  try {
    for (PKLayer* layer : doomed)
      if (PKDoItem* item = CreateLayerRemovedItem(page, layer, nullptr)) group->AddChild(item);
  } catch (...) {
    // Nothing was deleted yet: the mode goes back and the failure passes on.
    if (leftExclusion) page->SetExclusionMode(1, 0, nullptr);
    throw;
  }
  page->DeleteSelectedLayers(list);
  ResetEmptyRulerHolders(list, group.get());

  if (group->HasChildren()) {
    page->AddUndoItem(group.release(), view);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  }
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(kNumber);
  if (view && view->enteredGroup) view->enteredGroup->MarkModified();
  return 1;
}

}  // namespace PKTOOL
