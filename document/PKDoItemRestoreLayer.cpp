/*
 * Keeps a layer's state before and after a change as files in the page's work folder and swaps
 * them on undo and redo. The Create functions go through MakeRestoreItem, which finds the array
 * that holds the layer and fills both records; a side without a layer gets only an id and a base
 * kind. Undo and Redo call Apply with the two records in opposite roles: a restore record with a
 * file means insert, one without means take the layer out.
 */
#include "PKDoItemRestoreLayer.h"

#include <memory>

#include "KxException.h"
#include "KxTArray.h"
#include "PKDoItemMulti.h"
#include "PKDocumentStrings.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFile.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kNewLayerName = 17050;  // "new layer"

// Crop-mark, grid and template layers stand in for each other as current layer.
uint32_t RoleFamily(const PKLayer* layer) {
  const uint32_t role = layer->GetRoleKind();
  return LayerTypeHas(role, kColTemplateRole) ? kLayerTombow : role;
}

// A file name of the work folder that nothing uses yet.
KxFilePath NewUndoFile(const PKPageDocument& page) {
  // The counter is shared by all pages and raised before use, so names run undo00000001.lay,
  // undo00000002.lay and on; a name already in the folder is skipped. Only the path is made here,
  // the file comes with the save.
  static uint32_t counter = 0;
  for (;;) {
    KxFilePath path = page.GetWorkFolder();
    KxString name;
    name.Format("undo%08u.lay", ++counter);
    path += name;
    if (!path.IsExistence()) return path;
  }
}

void RemoveFile(KxFilePath& path) {
  if (!path.IsEmpty() && path.IsExistence()) path.Delete(0);
  path.Empty();
}

// Depth first, each member before its own children: a group holding A and C, with B inside A,
// gives A, B, C. Save and Apply both rely on this order to match members with their ids.
void CollectMembers(PKLayer* layer, KxTArray<PKLayer*>& out) {
  if (PKLayerArray* children = layer->GetChildArray()) {
    for (int i = children->First(); i < children->GetCount(); ++i) {
      PKLayer* member = children->GetLayer(i);
      if (!member) continue;
      out.Add(member);
      CollectMembers(member, out);
    }
  }
}

// The layer to make current when `removed`, the current layer of `array`, goes.
PKLayer* NextCurrent(PKLayerArray& array, PKLayer* removed) {
  // Tried in order: the nearest same-family layer at a lower index, the nearest at a higher one,
  // then from the end down a layer with another id. Removing index 3 of 5 with First() at 0 tries
  // 2, 1, 0, then 4, then 4 down to 0. Null means no other layer is left.
  const int at = array.IndexOf(removed);
  const uint32_t family = RoleFamily(removed);
  for (int i = at - 1; i >= array.First(); --i)
    if (PKLayer* l = array.GetLayer(i); l && RoleFamily(l) == family) return l;
  for (int i = at + 1; i < array.GetCount(); ++i)
    if (PKLayer* l = array.GetLayer(i); l && RoleFamily(l) == family) return l;
  for (int i = array.GetCount() - 1; i >= array.First(); --i)
    if (PKLayer* l = array.GetLayer(i); l && l->GetId() != removed->GetId()) return l;
  return nullptr;
}

}  // namespace

PKDoItemRestoreLayer::~PKDoItemRestoreLayer() {
  RemoveFile(m_before.file);
  RemoveFile(m_after.file);
}

void PKDoItemRestoreLayer::Save(Record& record, PKLayer* layer, int id, int baseKind, PKLayerArray* array,
                                PKPageDocument* page) {
  // The old file goes before the record is reset, because the reset drops the path to it.
  RemoveFile(record.file);
  record = Record();
  // Set even when there is no layer: Apply later uses this id to find the layer to take out.
  record.id = id;
  record.baseKind = baseKind;
  if (!layer || !page) return;
  // A separate copy per record: a layer saved before and after one change
  // (a filter run) keeps both states, and the layer's own file is not touched.
  page->LoadDeferredLayerImage(layer);
  KxFilePath path = NewUndoFile(*page);
  const uint16_t mode = layer->GetSaveMode();
  // The copy mode applies to this one write; the layer's own mode is put back on success and on a
  // throw. The record gets its path only after a complete write, so a failed save leaves it
  // without a file.
  layer->SetSaveMode(KxDocument::kCopySave);
  try {
    layer->OnSaveDocument(&path);
  } catch (...) {
    layer->SetSaveMode(mode);
    if (path.IsExistence()) path.Delete(0);
    throw;
  }
  layer->SetSaveMode(mode);
  record.file = path;
  record.index = array ? array->IndexOf(layer) : -1;
  record.wasCurrent = array && array->GetCurrentLayer() == layer ? 1 : 0;
  KxTArray<PKLayer*> members;
  CollectMembers(layer, members);
  for (int i = 0; i < members.GetCount(); ++i) record.memberIds.push_back(members[i]->GetId());
}

void PKDoItemRestoreLayer::SaveBefore(PKLayer* layer, int id, int baseKind, PKLayerArray* array,
                                      PKPageDocument* page) {
  Save(m_before, layer, id, baseKind, array, page);
}

void PKDoItemRestoreLayer::SaveAfter(PKLayer* layer, int id, int baseKind, PKLayerArray* array,
                                     PKPageDocument* page) {
  Save(m_after, layer, id, baseKind, array, page);
}

int PKDoItemRestoreLayer::RefersToLayer(int layerId) const {
  return layerId != -1 && (m_before.id == layerId || m_after.id == layerId);
}

PKLayerArray* PKDoItemRestoreLayer::TargetArray(PKPageDocument* page, const Record& record) const {
  // A panel member goes back into the child array of its parent; when that lookup gives null,
  // Apply returns 0 and changes nothing.
  if (LayerTypeHas(static_cast<uint32_t>(record.baseKind), kColPanelMember) && m_parentId != -1)
    return page->GetLayers().FindChildArrayById(m_parentId);
  return &page->GetLayers();
}

int PKDoItemRestoreLayer::Apply(PKEditContext* context, const Record& restore, const Record& remove, int redo) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return 0;
  try {
    PKLayerArray* array = TargetArray(page, restore.file.IsEmpty() ? remove : restore);
    if (!array) return 0;
    PKLayer* current = nullptr;
    if (!restore.file.IsEmpty()) {
      // The kept layer is read first: when its file cannot be read the page
      // stays exactly as it was.
      std::unique_ptr<PKLayer> layer(OpenLayerFile(restore.file, page->GetPageInfo()));
      if (!layer) return 0;
      layer->SetId(restore.id);
      KxTArray<PKLayer*> members;
      CollectMembers(layer.get(), members);
      // Ids are put back only when the file gave as many members as were recorded; with a
      // different count they could not be paired by position.
      if (static_cast<size_t>(members.GetCount()) == restore.memberIds.size())
        for (int i = 0; i < members.GetCount(); ++i) members[i]->SetId(restore.memberIds[static_cast<size_t>(i)]);
      if (layer->GetTypeCode() == kLayerPanel) SetWindowLayerId(layer->GetId());

      current = array->GetCurrentLayer();
      if (!remove.file.IsEmpty()) {
        if (PKLayer* old = page->GetLayers().FindById(remove.id)) {
          PKLayerArray* holder = array->IndexOf(old) >= 0 ? array : nullptr;
          int32_t groupId = -1;
          if (!holder) holder = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), remove.id, groupId);
          // Compared before the removal; a null current makes the inserted layer the current one
          // below.
          if (old == current) current = nullptr;
          if (holder) holder->RemoveLayerDeep(old, 1);
        }
      }
      int index = restore.index;
      // The index is used after the removal. One out of range appends: with 5 layers left, a
      // recorded 7 becomes 5.
      if (index < array->First() || index > array->GetCount()) index = array->GetCount();
      PKLayer* inserted = layer.get();
      array->InsertLayerInGroup(layer.release(), 1, index, 0);
      // A layer added as the current one is current again when its addition is redone.
      if (!current || (redo && remove.file.IsEmpty() && restore.wasCurrent)) current = inserted;
    } else {
      PKLayer* old = page->GetLayers().FindById(restore.id);
      if (!old) return 0;
      int32_t groupId = -1;
      PKLayerArray* holder = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), restore.id, groupId);
      if (!holder) return 0;
      array = holder;
      current = array->GetCurrentLayer();
      // Chosen while the old layer is still in the array, since NextCurrent searches outward from
      // its index.
      if (current == old) current = NextCurrent(*array, old);
      array->RemoveLayerDeep(old, 1);
    }
    for (int i = 0; i < array->GetCount(); ++i)
      if (PKLayer* l = array->GetLayer(i)) l->SetSelected(0);
    if (current) {
      array->SetCurrentLayerByPointer(current, 0, 0);
      current->SetSelected(1);
    }
    page->PushModify();
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
    context->currentLayerChanged = 1;
    context->refreshBackup = 1;
    context->changedRect.SetRectEmpty();
    context->wholeView = 1;
    context->invalidate = 1;
    context->relayout = 1;
    context->palettes = 1;
    context->panel = 1;
    return 1;
  } catch (const KxException&) {
    return 0;
  }
}

// For an added layer m_before has no file, so undo takes the layer out and redo reads it back from
// the file of m_after.
int PKDoItemRestoreLayer::Undo(PKEditContext* context) { return Apply(context, m_before, m_after, 0); }

int PKDoItemRestoreLayer::Redo(PKEditContext* context) { return Apply(context, m_after, m_before, 1); }

namespace {

PKDoItem* MakeRestoreItem(PKPageDocument* page, PKLayer* before, PKLayer* after, const char* name) {
  if (!page || (!before && !after)) return nullptr;
  PKLayer* any = before ? before : after;
  auto item = std::make_unique<PKDoItemRestoreLayer>();
  int32_t groupId = -1;
  PKLayerArray* array = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), any->GetId(), groupId);
  if (!array) {
    // No array holds the layer: the edit view's array and opened frame stand in where there are
    // any, else the page's own array and a parent id of -1.
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    array = view && view->GetLayerArray() ? view->GetLayerArray() : &page->GetLayers();
    groupId = view && view->GetOpenedFrame() ? view->GetOpenedFrame()->GetId() : -1;
  }
  item->SetParentId(groupId);
  try {
    if (before)
      item->SaveBefore(before, before->GetId(), static_cast<int>(before->GetBaseKind()), array, page);
    else
      item->SaveBefore(nullptr, after->GetId(), static_cast<int>(after->GetBaseKind()), array, page);
    if (after)
      item->SaveAfter(after, after->GetId(), static_cast<int>(after->GetBaseKind()), array, page);
    else
      item->SaveAfter(nullptr, before->GetId(), static_cast<int>(before->GetBaseKind()), array, page);
  } catch (const KxException&) {
    // The item's destructor removes a file already written for the other record.
    return nullptr;
  }
  if (name) item->SetName(name);
  return item.release();
}

}  // namespace

PKDoItem* CreateLayerRestoreItem(PKPageDocument* page, PKLayer* before, PKLayer* after, const char* name) {
  return MakeRestoreItem(page, before, after, name);
}

PKDoItem* CreateLayerAddedItem(PKPageDocument* page, PKLayer* layer, const char* name) {
  return layer ? MakeRestoreItem(page, nullptr, layer, name) : nullptr;
}

PKDoItem* CreateLayerRemovedItem(PKPageDocument* page, PKLayer* layer, const char* name) {
  return layer ? MakeRestoreItem(page, layer, nullptr, name) : nullptr;
}

// Owns the group from the call on: it is deleted when there is no page or no manager, else handed
// to the manager. Items are made from the last layer to the first, so redoing a group brings the
// last listed layer back first.
void RecordNewLayersUndo(PKPageDocument* page, const std::vector<PKLayer*>& layers, PKDoItemMulti* group) {
  if (!page) {
    delete group;
    return;
  }
  PKPageServices* services = pkGetPageServices();
  services->SetWaitCursor(1);
  struct WaitEnd {
    PKPageServices* s;
    ~WaitEnd() { s->SetWaitCursor(0); }
  } waitEnd{services};
  std::unique_ptr<PKDoItemMulti> owned(group);
  PKUndoManager* manager = page->GetUndoManager();
  PKPageViewBase* view = PKPageDocument::FindPageEditView(page);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    PKDoItem* item = CreateLayerAddedItem(page, *it, nullptr);
    if (!item) continue;
    if (owned) {
      owned->AddChild(item);
    } else {
      NameDoItem(*item, kNewLayerName);
      if (manager)
        manager->AddItem(item, view);
      else
        delete item;
    }
  }
  if (owned && manager) manager->AddItem(owned.release(), view);
}

}  // namespace PKTOOL
