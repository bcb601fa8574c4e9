#include "PKLayerCommandSupport.h"

#include <memory>
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxTArray.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerNames.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"

namespace PKTOOL {

int pkCommandAlert(uint32_t alertId) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  return alert.doAlert(pkGetCommandHost()->GetMainWindow());
}

int pkTopWindowIsPage() {
  PKCommandContext context;
  return pkGetCommandHost()->GetTopDocWindow(context) == PKCommandHost::kPageWindow ? 1 : 0;
}

PKPageDocument* pkCommandPage(const PKCommandContext* context) {
  return context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
}

int pkMakeUniqueLayerName(PKPageViewBase* view, PKPageDocument* page, KxString& name) {
  PKLayerArray* layers = view && view->GetLayerArray() ? view->GetLayerArray()
                         : page                        ? &page->GetLayers()
                                                       : nullptr;
  return pkMakeUniqueLayerName(layers, name);
}

void pkSetLayerReduction(PKLayer* layer, int method, int threshold) {
  auto* raster = dynamic_cast<PKRasterV3Layer*>(layer);
  if (!raster || raster->GetBitDepth() != 8) return;
  raster->SetSubtractiveMethod(method, threshold);
  raster->SetRedrawRequired(1);
}

PKLayer* pkCreateNewLayerWithUndo(PKPageDocument* page, const PKNewLayerRequest& request) {
  if (!page) return nullptr;
  PKPageViewBase* view = PKPageDocument::FindPageEditView(page);
  auto group = std::make_unique<PKDoItemMulti>();
  KxString title;
  LoadCommandString(title, 17050);
  group->SetName(title.GetStr());

  const int leftExclusion = request.leaveExclusionMode && page->IsExclusionMode();
  if (leftExclusion) page->SetExclusionMode(0, 1, group.get());

  PKLayer* layer = page->NewLayer(request.bitDepth, request.resolution, request.name.GetStr(), request.typeCode,
                                  request.outputAttribute, request.role);
  if (!layer) {
    if (group->HasChildren()) page->AddUndoItem(group.release(), view);
    return nullptr;
  }

  std::vector<PKLayer*> added;
  try {
    if (request.reduction && layer->GetTypeCode() == kLayerRasterV3)
      pkSetLayerReduction(layer, request.method, request.threshold);
    KxTArray<PKLayer*> members;
    page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
    for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
    if (added.empty()) added.push_back(layer);
    RecordNewLayersUndo(page, added, group.release());
  } catch (...) {
    // The page goes back to how it was: no layer without its undo step.
    for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
    if (added.empty()) page->RemoveLayer(layer, 1);
    if (leftExclusion) page->SetExclusionMode(1, 0, nullptr);
    throw;
  }
  pkGetPageServices()->UpdatePageViews(page, 1, 1, 1, 1);
  return layer;
}

void ResetEmptyRulerHolders(PKLayerArray* list, PKDoItemMulti* group) {
  if (!list || !group) return;
  for (int i = list->GetCount() - 1; i >= list->First(); --i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->CanHoldRulers() || layer->GetRulerAsLayer() != 1 || list->CountFolderMembers(layer, 0) != 0)
      continue;
    auto item = std::make_unique<PKDoItemLayerProperty>();
    PKLayerProperties properties;
    PKDoItemLayerProperty::Read(*layer, properties);
    item->SetBefore(layer->GetId(), properties);
    layer->SetRulerAsLayer(0);
    properties.rulerAsLayer = 0;
    item->SetAfter(properties);
    group->AddChild(item.release());
  }
}

PKSpilledLayers::~PKSpilledLayers() {
  for (int i = 0; i < list.GetSize(); ++i) delete list[i];
}

void pkInsertSpilledLayers(PKPageDocument* page, PKLayer* layer, KxTArray<PKLayer*>& spilled, PKDoItemMulti& group) {
  std::vector<PKLayer*> inserted;
  try {
    PKLayerArray* list = page->GetActiveLayerArray();
    for (int i = 0; i < spilled.GetSize(); ++i) {
      PKLayer* more = spilled[i];
      const int at = list ? list->IndexOf(layer) : -1;
      more->SetFolderDepth(layer->GetFolderDepth());
      page->InsertLayer(more, at < 0 ? -1 : at + 1 + i, 0);
      inserted.push_back(more);
      PKDoItem* item = CreateLayerAddedItem(page, more, nullptr);
      if (!item) throw std::bad_alloc();
      group.AddChild(item);
    }
  } catch (...) {
    for (PKLayer* more : inserted) page->RemoveLayer(more, 0);
    for (int i = 0; i < spilled.GetSize(); ++i) delete spilled[i];
    spilled.RemoveAll();
    throw;
  }
  spilled.RemoveAll();
}

void pkAddUndoWithSpilledLayers(PKPageDocument* page, PKPageViewBase* view, PKLayer* layer, PKDoItem* item,
                                KxTArray<PKLayer*>& spilled) {
  std::unique_ptr<PKDoItem> own(item);
  if (spilled.GetSize() == 0) {
    if (own) page->AddUndoItem(own.release(), view);
    return;
  }
  auto group = std::make_unique<PKDoItemMulti>();
  if (own) {
    group->SetName(own->GetName());
    group->AddChild(own.release());
  }
  pkInsertSpilledLayers(page, layer, spilled, *group);
  page->AddUndoItem(group.release(), view);
}

}  // namespace PKTOOL
