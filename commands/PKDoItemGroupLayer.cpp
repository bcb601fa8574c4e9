/*
 * Dissolves a group layer into the array that holds it, or builds it again from its former
 * members. SaveGroup records the group while it still holds its members; after that Undo and Redo
 * go through Apply, which picks Dissolve or Recreate from the item's mode. The group object passes
 * back and forth: Dissolve takes it into m_kept and Recreate hands it to the array again, so the
 * two have to alternate. Apply then resets the selection and raises the view updates for both
 * directions.
 */
#include "PKDoItemGroupLayer.h"

#include <algorithm>

#include "PKEditContext.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kFrameWindowShowsGroup = 0x80000814u;
}  // namespace

// m_kept is set only between Dissolve and Recreate. At other times it is null and the delete does
// nothing, so a group that stands in the page is left alone.
PKDoItemGroupLayer::~PKDoItemGroupLayer() { delete m_kept; }

// Has to run while the group still holds its members, because their ids, visibility and depths are
// read from its child array.
int PKDoItemGroupLayer::SaveGroup(PKLayer* group, PKLayerArray* array) {
  auto* g = dynamic_cast<PKGroupLayer*>(group);
  if (!g || !array) return 0;
  m_groupId = g->GetId();
  m_index = array->IndexOf(g);
  m_depth = g->GetFolderDepth();
  m_members.clear();
  PKLayerArray* children = g->GetChildArray();
  for (int i = children->First(); i < children->GetCount(); ++i)
    if (PKLayer* c = children->GetLayer(i)) m_members.push_back({c->GetId(), c->IsVisible(), c->GetFolderDepth()});
  return 1;
}

int PKDoItemGroupLayer::RefersToLayer(int layerId) const {
  // -1 is also what m_groupId holds before SaveGroup, so without this test an unfilled item would
  // claim to refer to it.
  if (layerId == -1) return 0;
  if (layerId == m_groupId) return 1;
  return std::any_of(m_members.begin(), m_members.end(), [&](const Member& m) { return m.id == layerId; }) ? 1 : 0;
}

uint64_t PKDoItemGroupLayer::GetUsedMemory(int residentOnly) const {
  return m_kept ? m_kept->GetImageMemorySize(residentOnly) : 0;
}

// The parent is looked up by id on each call, and the result is null when no child array is found
// for it, which makes Apply answer 0.
PKLayerArray* PKDoItemGroupLayer::TargetArray(PKPageDocument* page) const {
  if (!page) return nullptr;
  return m_parentId == -1 ? &page->GetLayers() : page->GetLayers().FindChildArrayById(m_parentId);
}

int PKDoItemGroupLayer::Dissolve(PKPageDocument* page, PKLayerArray* array, int clip) {
  // A kept group means the item is already in its dissolved state; going on would overwrite the
  // only pointer to that object.
  if (!array || m_kept) return 0;
  const int at = [&] {
    for (int i = 0; i < array->GetCount(); ++i)
      if (array->GetLayer(i) && array->GetLayer(i)->GetId() == m_groupId) return i;
    return -1;
  }();
  if (at < 0) return 0;
  auto* group = dynamic_cast<PKGroupLayer*>(array->GetLayer(at));
  if (!group || !group->IsGroupLayer()) return 0;
  // A window that edits the group would be left showing a layer the page no
  // longer has.
  if (page && PKPageDocument::FindFrameWindow(page, group, 0)) {
    pkCommandAlert(kFrameWindowShowsGroup);
    return 0;
  }
  // Read before Ungroup, which changes the array's current layer.
  PKLayer* current = array->GetCurrentLayer();
  if (clip && group->GetTypeCode() == kLayerPanel) group->ClipChildrenToPanel();
  group->Ungroup(array);
  // From here the item owns the group, and the destructor deletes it unless Recreate gives it
  // back.
  m_kept = group;
  // Ungroup made the top member current; another current layer stays.
  if (current && current != group) array->SetCurrentLayerByPointer(current, 1, 0);
  return 1;
}

int PKDoItemGroupLayer::Recreate(PKLayerArray* array) {
  if (!array || !m_kept) return 0;
  std::vector<int32_t> ids;
  std::vector<PKLayer*> members;
  // All members are looked up before the first one moves, so a missing one ends the call with the
  // array as it was.
  for (const Member& m : m_members) {
    PKLayer* layer = nullptr;
    for (int i = 0; i < array->GetCount() && !layer; ++i)
      if (array->GetLayer(i) && array->GetLayer(i)->GetId() == m.id) layer = array->GetLayer(i);
    if (!layer) return 0;
    ids.push_back(m.id);
    members.push_back(layer);
  }
  PKLayer* current = array->GetCurrentLayer();
  // Worked out before the move, since the members then leave this array and a current layer among
  // them has to be replaced by the group.
  const bool groupCurrent = std::find(members.begin(), members.end(), current) != members.end();
  PKGroupLayer* group = m_kept;
  group->MoveLayersIntoGroup(array, ids);
  // The recorded visibility and depth are the ones the members had inside the group, so they are
  // written once the layers are in it again.
  for (size_t k = 0; k < members.size(); ++k) {
    members[k]->SetVisible(m_members[k].visible);
    members[k]->SetFolderDepth(m_members[k].depth);
  }
  group->SetId(m_groupId);
  group->SetFolderDepth(m_depth);
  int index = m_index;
  // The array may have become shorter since the index was recorded. With 3 entries a recorded 5
  // becomes 3, which puts the group at the end; an unset -1 goes there too.
  if (index < array->First() || index > array->GetCount()) index = array->GetCount();
  array->InsertLayerInGroup(group, group->IsActive(), index, 0);
  // The array holds the group again, so the pointer is cleared to keep the destructor from
  // deleting a layer of the page.
  m_kept = nullptr;
  // The page may have been saved while the group was away: its file is
  // written again.
  group->MarkModified();
  if (groupCurrent || !current) array->SetCurrentLayerByPointer(group, 0, 0);
  else array->SetCurrentLayerByPointer(current, 0, 0);
  return 1;
}

int PKDoItemGroupLayer::Apply(PKEditContext* context, int dissolve) {
  PKPageDocument* page = context ? context->document : nullptr;
  PKLayerArray* array = TargetArray(page);
  if (!array) return 0;
  // Clipping is asked for only when a dissolving is done again. Undoing a grouping passes 0 and
  // leaves the members uncut.
  const int done = dissolve ? Dissolve(page, array, m_mode == kModeDissolved) : Recreate(array);
  if (!done) return 0;
  for (int i = array->First(); i < array->GetCount(); ++i)
    if (PKLayer* l = array->GetLayer(i)) l->SetSelected(0);
  if (PKLayer* current = array->GetCurrentLayer()) current->SetSelected(1);
  array->UpdateAllInheritedFlags();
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
}

// Undo of a grouping and redo of a dissolving dissolve the group; the others
// bring it back.
int PKDoItemGroupLayer::Undo(PKEditContext* context) { return Apply(context, m_mode == kModeGrouped); }

int PKDoItemGroupLayer::Redo(PKEditContext* context) { return Apply(context, m_mode == kModeDissolved); }

}  // namespace PKTOOL
