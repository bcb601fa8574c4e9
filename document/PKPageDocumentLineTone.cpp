// The group that gathers the layers of a line-and-tone conversion and keeps
// its settings, so that it can be converted again later.
#include <memory>
#include <new>
#include <vector>

#include "KxException.h"
#include "PK2DRXInfo.h"
#include "PK2DRXSettings.h"
#include "PKBitmapLayerBackup.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerUndoItems.h"
#include "PKLineToneGroupInfo.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageLayerBuilders.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStrDefaultGroupName = 3141;  // "2D群组图层"
constexpr uint32_t kStrReconvert = 15412;        // undo name of a group converted again
constexpr uint32_t kStrConvert = 17016;          // undo name of a new conversion

}  // namespace

// Returns the new group, already in the active layer list and current there, or null when the user
// cancels or an error has been reported. The group is built from a PKGroupRecord, placed in the
// list, then recorded for undo. With info.replaced set it takes the place of that folder, which is
// deleted at the end; otherwise it goes in as a new conversion.
PKLayer* PKPageDocument::CreateLineToneGroup(_LINETONEGROUPINFO info) {
  PKPageServices* services = pkGetPageServices();
  // Zero compression means the group's name, resolution and compression are still to be asked for.
  // Cancelling returns before the page is touched, and the answers go only into this call's own
  // copy of info.
  if (info.compression == 0) {
    KxString name;
    LoadDocumentString(name, kStrDefaultGroupName);
    double resolution = info.resolution;
    int32_t compression = 0;
    if (!services->AskLineToneGroup(this, name, resolution, compression)) return nullptr;
    info.resolution = resolution;
    info.compression = compression;
    info.name = name;
  }
  std::unique_ptr<PKLayer> owned;
  PKLayer* inserted = nullptr;
  // A failure takes a group already in the page out again and deletes it;
  // the conversion's layers stay the caller's, who deletes them.
  auto drop = [&] {
    // The group has one owner at a time: owned until the insertion, the list after it. inserted
    // tells which, so the group is deleted exactly once.
    PKLayer* group = inserted ? inserted : owned.get();
    if (!group) return;
    if (inserted) RemoveLayer(inserted, 0);
    // The group is emptied before it is deleted, with a delete flag of 0, so that the caller's
    // layers outlive it.
    if (PKLayerArray* members = group->GetChildArray())
      while (members->GetCount() > 0) members->RemoveAt(members->GetCount() - 1, 0);
    if (inserted) delete inserted;
    owned.reset();
  };
  try {
    PKGroupRecord record;
    if (info.layers) {
      // Members and ids are added in pairs, so equal indexes in both lists mean the same layer.
      for (int i = 0; i < info.layers->GetCount(); ++i) {
        PKLayer* member = info.layers->GetLayer(i);
        record.members.Add(member);
        record.memberIds.Add(member->GetId());
      }
    }
    record.compression = info.compression;
    record.resolution = info.resolution;
    record.name = info.name;
    record.panel = 0;
    record.ownArea = 0;
    owned.reset(CreateGroupLayer(record));
    auto* group = dynamic_cast<PKGroupLayer*>(owned.get());
    if (!group) return nullptr;
    group->SetName(info.name.GetStr());
    group->SetInfoFlags(group->GetInfoFlags() | PKGroupLayer::kInfo2D);
    if (info.settings) {
      PK2DRXInfo kept;
      info.settings->GiveInfo(kept);
      PK2DRXInfo::SetLineToneInfo(group->Get2DInfo(), kept);
    }

    PKLayerArray* array = GetActiveLayerArray();
    int index = info.index;
    auto* replaced = dynamic_cast<PKGroupLayer*>(info.replaced);
    // A replaced folder decides the place alone: at index 4, the new group goes in at 5, directly
    // above it and at its depth. Without one, a -1 in either index or folderDepth leaves both to
    // PlaceLayerAboveCurrent, which also sets the depth.
    if (info.replaced) {
      if (replaced && (replaced->GetInfoFlags() & PKGroupLayer::kInfo3D)) {
        group->SetInfoFlags(group->GetInfoFlags() | PKGroupLayer::kInfo3D);
        group->Get3DInfo().CopyGlobalBlock(replaced->Get3DInfo());
      }
      index = array->IndexOf(info.replaced) + 1;
      group->SetFolderDepth(info.replaced->GetFolderDepth());
    } else if (info.index == -1 || info.folderDepth == -1) {
      index = PlaceLayerAboveCurrent(group);
    } else {
      group->SetFolderDepth(info.folderDepth);
    }
    group->SetSelected(1);
    // This goes straight to the array and not through InsertLayer, so the view sync and the list
    // notification follow by hand. From here group is a plain pointer into the list.
    array->InsertLayerAt(owned.release(), group->IsActive(), index, 1);
    inserted = group;
    SetCurrentLayer(group);
    PKPageEditViewBase* view = FindPageEditView(this);
    if (view) view->SyncLayerArray();
    services->NotifyLayerListChanged(this, 1);

    if (info.replaced) {
      KxTArray<PKLayer*> gone;
      array->CollectFolderMembers(info.replaced, 1, gone);
      for (int i = gone.GetSize() - 1; i >= 0; --i) gone[i]->SetVisible(1);
      try {
        // Adding the group and removing the old layers form one undo step. It has to be built
        // while the old layers still exist, since the loop after it deletes them.
        auto step = std::make_unique<PKDoItemMulti>();
        NameDoItem(*step, kStrReconvert);
        if (PKDoItem* added = CreateLayerAddedItem(this, group, nullptr)) step->AddChild(added);
        for (int i = gone.GetSize() - 1; i >= 0; --i)
          if (PKDoItem* removed = CreateLayerRemovedItem(this, gone[i], nullptr)) step->AddChild(removed);
        AddUndoItem(step.release(), view);
      } catch (...) {
        // The conversion stands without its undo step.
      }
      for (int i = gone.GetSize() - 1; i >= 0; --i) RemoveLayer(gone[i], 1);
    } else {
      // Unlike the branch above, this has no inner try: an exception while the item is made
      // reaches the outer handlers, and the group is taken out again.
      if (PKDoItem* added = CreateLayerAddedItem(this, group, nullptr)) {
        NameDoItem(*added, kStrConvert);
        AddUndoItem(added, view);
      }
      services->UpdatePageViews(
          this, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
      if (PKBitmapLayerBackup* backup = GetLayerBackup()) {
        if (PKBitmapLayerBackup::Accepts(group))
          backup->Store(group);
        else
          backup->Clear();
      }
    }
    return group;
  } catch (const KxException& e) {
    // The page is put back before the message is shown, in each of the three handlers.
    drop();
    services->ShowError(e);
  } catch (const std::bad_alloc&) {
    drop();
    services->ShowErrorCode(8);
  } catch (...) {
    drop();
    services->ShowErrorCode(0);
  }
  return nullptr;
}

}  // namespace PKTOOL
