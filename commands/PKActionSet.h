// A named group of actions stored as one action set file ("qaf", kind 'PKAC',
// big-endian): the setting-file header, a section with the number of
// actions, then each action with its steps. Reading builds the new actions
// apart and takes them only when the whole file was read: a file that fails
// anywhere leaves the set as it was.
#pragma once

#include "KxTArray.h"
#include "PKSettingFileInfo.h"

namespace PKTOOL {

class PKAction;

class PKActionSet : public PKSettingFileInfo {
public:
  static constexpr uint32_t kKind = 0x504B4143;  // 'PKAC'
  static constexpr uint16_t kVersion = 0x0101;
  static constexpr uint16_t kOldVersion = 0x0100;

  PKActionSet();
  ~PKActionSet() override;

  // Also true while some step's command was recorded or edited.
  bool IsModified() const override;
  // The inherited fields; the actions as deep copies when the source is an
  // action set.
  void CopyFrom(const PKSettingFileInfo& source) override;
  void Serialize(KxArchive& ar) override;
  void ClearActions();
  PKAction* GetAction(int index) const;
  int GetCount() const { return actions.GetCount(); }
  // Appends the action, taking it over; when that fails it stays the caller's.
  void AddAction(PKAction* action);

  KxTArray<PKAction*> actions;  // owned
};

// The entry factory of the action set folder.
PKSettingFileInfo* CreateActionSet(const PKSettingFileInfo* source);

}  // namespace PKTOOL
