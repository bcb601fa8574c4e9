#include "PKLayerUndoRecorders.h"

#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerProperty.h"
#include "PKCommandSettingsDataLayerProperty.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerOrder.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemRestoreLayer.h"
#include "PKPageServices.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

int SetLayerOpacityWithUndo(PKPageDocument* page, PKLayer* layer, int opacityBefore, int toneAreaOpacityBefore,
                            int opacity, int toneAreaOpacity) {
  if (!page || !layer) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerProperties before;
  layer->GetProperties(before);
  before.opacity = opacityBefore;
  before.toneAreaOpacity = toneAreaOpacityBefore;
  layer->SetOpacity(opacity, 1);
  layer->SetToneAreaOpacity(toneAreaOpacity, 1);
  const uint32_t base = layer->GetBaseKind();
  PKLayerArray* list = view ? view->GetLayerArray() : nullptr;
  if ((base == kLayerRaster || base == kLayerMask || base == kLayerSelectArea) && list && list->First() == 1 &&
      list->GetCount() > 0 && list->GetLayer(0) != layer) {
    list->GetLayer(0)->SetOpacity(opacity, 1);
    list->GetLayer(0)->SetToneAreaOpacity(toneAreaOpacity, 1);
  }
  layer->MarkModified();
  PKLayerProperties after;
  layer->GetProperties(after);
  try {
    auto item = std::make_unique<PKDoItemLayerProperty>();
    KxString name;
    LoadCommandString(name, 17057);
    item->SetName(name.GetStr());
    item->SetBefore(layer->GetId(), before);
    item->SetAfter(after);
    page->AddUndoItem(item.release(), view);
  } catch (...) {
    return 0;
  }
  pkGetAppHost()->RefreshPropertyPalette();
  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerProperty>();
      step->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataLayerProperty*>(step->GetSettings());
      r->MarkChanges(before, after);
      r->SetValues(after);
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

namespace {

PKDoItemLayerOrder::State ReadOrder(const PKLayerArray& array) {
  PKDoItemLayerOrder::State state = PKDoItemLayerOrder::Read(array);
  for (size_t i = 0; i < state.ids.size(); ++i) {
    const PKLayer* layer = array.GetLayer(array.First() + static_cast<int>(i));
    if (!layer->CanHoldRulers()) state.rulers[i] = 0;
  }
  return state;
}

}  // namespace

int MoveLayerWithUndo(PKPageDocument* page, uint32_t roleKind, int targetPosition, int sourcePosition) {
  if (!page) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  if (!list) return 0;
  PKLayer* entered = view ? view->enteredGroup : nullptr;
  PKLayerArray* state = roleKind == kLayerRaster && entered && entered->GetChildArray() ? entered->GetChildArray()
                        : roleKind == kLayerRaster                                      ? list
                                                                                        : &page->GetLayers();
  const PKDoItemLayerOrder::State before = ReadOrder(*state);
  list->MoveLayer(roleKind, targetPosition, sourcePosition);
  PKPageServices* services = pkGetPageServices();
  services->UpdatePageViews(page, 1, 1, 0, 0);
  if (view) view->SyncLayerArray();
  services->NotifyLayerListChanged(page, 1);
  page->BackupLayer(list->GetCurrentLayer());
  page->PushModify();
  for (int i = state->First(); i < state->GetCount(); ++i) {
    PKLayer* layer = state->GetLayer(i);
    if (layer->CanHoldRulers() && state->CountFolderMembers(layer, 0) == 0) layer->SetRulerAsLayer(0);
  }
  const PKDoItemLayerOrder::State after = ReadOrder(*state);
  try {
    auto item = std::make_unique<PKDoItemLayerOrder>();
    KxString name;
    LoadCommandString(name, 17059);
    item->SetName(name.GetStr());
    if (roleKind == kLayerRaster && entered) item->SetParentId(entered->GetId());
    item->SetBefore(before);
    item->SetAfter(after);
    page->AddUndoItem(item.release(), view);
  } catch (...) {
    return 0;
  }
  services->UpdatePageViews(page, 1, 1, 1, 0);
  return 1;
}

int AddLayerAddedUndo(PKPageDocument* page, PKLayer* layer, uint32_t nameId, const char* argument) {
  if (!page || !layer) return 1;
  if (PKDoItem* item = CreateLayerAddedItem(page, layer, nullptr)) {
    item->SetNameByIdArg(nameId, argument);
    page->AddUndoItem(item, PKPageDocument::FindPageEditView(page));
  }
  pkGetPageServices()->UpdatePageViews(page, 1, 0, 1, 1);
  return 1;
}

}  // namespace PKTOOL
