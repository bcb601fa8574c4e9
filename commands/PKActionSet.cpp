#include "PKActionSet.h"

#include <memory>

#include "KxArchive.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKCommandBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// The smallest action on file: its section length word, an empty name, the
// expanded flag and the step count.
constexpr uint32_t kMinActionBytes = 4 + 2 + 4 + 4;

// Actions read from a file, deleted unless handed over.
struct ActionList {
  KxTArray<PKAction*> list;
  ~ActionList() {
    for (int i = 0; i < list.GetCount(); ++i) delete list[i];
  }
};

}  // namespace

PKActionSet::PKActionSet() {
  kind = kKind;
  version = kVersion;
  versionRead = kVersion;
  preferenceMode = 0;
}

PKActionSet::~PKActionSet() { ClearActions(); }

void PKActionSet::ClearActions() {
  for (int i = 0; i < actions.GetCount(); ++i) delete actions[i];
  actions.RemoveAll();
}

PKAction* PKActionSet::GetAction(int index) const {
  return index >= 0 && index < actions.GetCount() ? actions[index] : nullptr;
}

void PKActionSet::AddAction(PKAction* action) { actions.Add(action); }

bool PKActionSet::IsModified() const {
  if (PKSettingFileInfo::IsModified()) return true;
  for (int a = 0; a < actions.GetCount(); ++a) {
    const PKAction* action = actions[a];
    for (int i = 0; i < action->items.GetCount(); ++i) {
      const PKCommandBase* command = action->items[i]->command;
      if (command && command->GetRecordedFlag()) return true;
    }
  }
  return false;
}

void PKActionSet::CopyFrom(const PKSettingFileInfo& source) {
  if (this == &source) return;
  PKSettingFileInfo::CopyFrom(source);
  const PKActionSet* set = dynamic_cast<const PKActionSet*>(&source);
  if (!set) return;
  ActionList copies;
  for (int i = 0; i < set->actions.GetCount(); ++i) {
    auto action = std::make_unique<PKAction>();
    action->CopyFrom(*set->actions[i]);
    copies.list.Add(action.get());
    action.release();
  }
  ClearActions();
  actions = copies.list;
  copies.list.RemoveAll();
}

void PKActionSet::Serialize(KxArchive& ar) {
  if (ar.IsSaving()) {
    PKSettingFileInfo::Serialize(ar);
    ar.BeginSection();
    ar << static_cast<int32_t>(actions.GetCount());
    ar.EndSection();
    for (int i = 0; i < actions.GetCount(); ++i) actions[i]->Serialize(ar);
    return;
  }

  // A set is taken from its file whole or not at all: the header fields are
  // put back and the actions never replaced when any part fails.
  const KxString oldName = name;
  const uint16_t oldKey = accelKey, oldVersionRead = versionRead;
  const int32_t oldModified = modified;
  try {
    PKSettingFileInfo::Serialize(ar);
    int32_t count = 0;
    ar.BeginSection();
    const uint32_t start = ar.GetPosition();
    const uint32_t size = ar.GetSectionSize();
    ar >> count;
    if (ar.GetPosition() - start > size) kxThrowError(KXERR_FILE_FORMAT);
    ar.EndSection();
    if (count < 0 || static_cast<uint64_t>(count) * kMinActionBytes > ar.GetLength() - ar.GetPosition())
      kxThrowError(KXERR_FILE_FORMAT);
    ActionList read;
    for (int32_t i = 0; i < count; ++i) {
      auto action = std::make_unique<PKAction>();
      action->Serialize(ar);
      read.list.Add(action.get());
      action.release();
    }
    ClearActions();
    actions = read.list;
    read.list.RemoveAll();
    // An old file is written again in the current version when modified sets
    // are saved.
    if (versionRead == kOldVersion) modified = 1;
  } catch (...) {
    name = oldName;
    accelKey = oldKey;
    versionRead = oldVersionRead;
    modified = oldModified;
    throw;
  }
}

PKSettingFileInfo* CreateActionSet(const PKSettingFileInfo* source) {
  auto set = std::make_unique<PKActionSet>();
  if (source) set->CopyFrom(*source);
  return set.release();
}

}  // namespace PKTOOL
