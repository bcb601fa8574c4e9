#include "PKCommandLayerCopy.h"

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerUndoItems.h"
#include "PKTextFolderLayer.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {

bool AnyAncestorSelected(const PKLayerArray& list, const PKLayer* layer) {
  KxTArray<PKLayer*> folders;
  list.CollectAncestorFolders(layer, folders);
  for (int i = 0; i < folders.GetCount(); ++i)
    if (folders[i]->IsSelected()) return true;
  return false;
}

}  // namespace

PKCommandLayerCopy::PKCommandLayerCopy() { SetupFromTable(kNumber); }

int PKCommandLayerCopy::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  KxWaitCursor wait;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = scope.list;
  if (!list) return 0;

  std::vector<PKLayer*> sources;  // top to bottom
  for (int i = list->GetCount() - 1; i >= list->First(); --i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->IsSelected() || AnyAncestorSelected(*list, layer)) continue;
    const uint32_t type = layer->GetTypeCode();
    if (LayerTypeHas(type, kColNoLayerCopy)) return 0;
    sources.push_back(layer);
  }

  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, 17052);
  group->SetName(name.GetStr());

  std::vector<PKLayer*> inserted;  // every copy in the list, members included
  std::vector<PKLayer*> copies;    // the top-level copies
  auto insertCopy = [&](PKLayer* source, int index) {
    std::unique_ptr<PKLayer> copy(source->CloneForDocument(1, source->GetResolution(), nullptr, nullptr));
    if (!copy) throw std::bad_alloc();
    copy->SetFolderDepth(source->GetFolderDepth());
    list->InsertLayerAt(copy.get(), copy->IsActive(), index, 1);
    PKLayer* made = copy.release();
    inserted.push_back(made);
    if (view) view->SyncLayerArray();
    if (PKDoItem* item = CreateLayerAddedItem(page, made, nullptr)) group->AddChild(item);
    return made;
  };
  try {
    for (PKLayer* source : sources) {
      KxTArray<PKLayer*> members;
      if (source->CanHoldMembers()) list->CollectFolderMembers(source, 0, members);
      const int at = list->IndexOf(source) + 1;
      copies.push_back(insertCopy(source, at));
      // Each member goes in at the same index, so that they end up below the
      // folder copy in their own order.
      for (int m = 0; m < members.GetCount(); ++m) insertCopy(members[m], at);
      // A text folder's copy draws the copies of its texts.
      if (auto* texts = dynamic_cast<PKTextFolderLayer*>(copies.back())) texts->CollectTextMembers(list);
    }
  } catch (...) {
    // The page goes back to how it was: no copy without its undo step.
    group.reset();
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
      const int i = list->IndexOf(*it);
      if (i >= 0) list->RemoveAt(i, 1);
    }
    if (view) view->SyncLayerArray();
    throw;
  }
  list->UpdateAllInheritedFlags();

  if (!copies.empty()) {
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    list->SetCurrentLayerByPointer(copies.back(), 0, 0);
    page->SetCurrentLayer(copies.back());
    for (PKLayer* copy : copies) {
      copy->SetSelected(1);
      if (copy->CanHoldMembers()) list->UpdateInheritedFlags(copy);
    }
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
  }
  if (group->HasChildren()) {
    page->AddUndoItem(group.release(), view);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  }
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(kNumber);
  return 1;
}

}  // namespace PKTOOL
