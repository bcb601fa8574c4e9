/*
 * Puts the layers of one array into a recorded order, together with their folder depths and ruler
 * settings. Read takes such a state from an array; Undo applies the one from before and Redo the
 * one from after. Apply first checks that the array still holds the recorded layers, then takes
 * them all out and inserts them again from the bottom up.
 */
#include "PKDoItemLayerOrder.h"

#include "PKEditContext.h"
#include "PKFolderLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKDoItemLayerOrder::State PKDoItemLayerOrder::Read(const PKLayerArray& array) {
  State state;
  // The three vectors grow together, so index k means the same layer in each of them.
  for (int i = array.First(); i < array.GetCount(); ++i) {
    const PKLayer* layer = array.GetLayer(i);
    if (!layer) continue;
    state.ids.push_back(layer->GetId());
    state.depths.push_back(layer->GetFolderDepth());
    state.rulers.push_back(layer->GetRulerAsLayer());
  }
  return state;
}

int PKDoItemLayerOrder::Apply(PKEditContext* context, const State& state, int folderOpen) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return 0;
  PKLayerArray* array = m_parentId == -1 ? &page->GetLayers() : page->GetLayers().FindChildArrayById(m_parentId);
  if (!array) return 0;
  const int first = array->First();
  // Equal counts together with the search for each id show that no other layer has joined the
  // array. With First() at 1, an array of 4 entries fits a state of 3 ids.
  if (array->GetCount() - first != static_cast<int>(state.ids.size())) return 0;
  // Every recorded layer is found before anything moves.
  std::vector<PKLayer*> order;
  std::vector<int> active;
  for (int id : state.ids) {
    PKLayer* found = nullptr;
    for (int i = first; i < array->GetCount() && !found; ++i)
      if (array->GetLayer(i) && array->GetLayer(i)->GetId() == id) {
        found = array->GetLayer(i);
        // The active flag belongs to the array's entry, not to the layer, so it is saved here
        // before RemoveAt drops the entry. It stays in step with the order vector.
        active.push_back(array->GetEntry(i).active);
      }
    if (!found) return 0;
    order.push_back(found);
  }
  PKLayer* current = array->GetCurrentLayer();
  // Removing from the top down keeps the indexes of the remaining entries valid, and entries below
  // First() stay in place.
  for (int i = array->GetCount() - 1; i >= first; --i) array->RemoveAt(i, 0);
  for (size_t k = 0; k < order.size(); ++k) {
    PKLayer* layer = order[k];
    layer->SetFolderDepth(state.depths[k]);
    if (layer->CanHoldRulers() && layer->GetRulerAsLayer() != state.rulers[k]) layer->SetRulerAsLayer(state.rulers[k]);
    array->InsertLayer(layer, active[k], -1);
  }
  for (int i = 0; i < array->GetCount(); ++i)
    if (PKLayer* l = array->GetLayer(i)) l->SetSelected(0);
  if (current) {
    // The current layer was read before the removal and is set again by pointer, because its index
    // may now be different.
    array->SetCurrentLayerByPointer(current, 0, 0);
    current->SetSelected(1);
  }
  for (PKLayer* layer : order) {
    auto* folder = dynamic_cast<PKFolderLayer*>(layer);
    // The call toggles, so it is made only when the folder's state differs from the wanted one.
    // Both sides are reduced to true or false first, so that two different nonzero values count as
    // equal.
    if (folder && folder->GetId() == m_openedFolderId && (folder->IsOpen() != 0) != (folderOpen != 0))
      folder->ToggleOpenInArray(array);
  }
  page->PushModify();
  pkGetPageServices()->NotifyLayerListChanged(page, 1);
  array->UpdateAllInheritedFlags();
  context->invalidate = 1;
  context->relayout = 1;
  context->palettes = 1;
  context->panel = 1;
  context->changedRect.SetRectEmpty();
  context->wholeView = 1;
  return 1;
}

int PKDoItemLayerOrder::Undo(PKEditContext* context) { return Apply(context, m_before, 0); }

int PKDoItemLayerOrder::Redo(PKEditContext* context) { return Apply(context, m_after, 1); }

}  // namespace PKTOOL
