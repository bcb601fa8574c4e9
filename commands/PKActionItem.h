// One step of an action: a recorded command with its settings record and the
// step's flags. Stored as a section (enabled, show-dialog, expanded, command
// number or -1, label) followed by the command's settings record. The step's
// show-dialog flag and its command's dialog flag are kept equal.
#pragma once

#include <cstdint>

class KxArchive;

namespace PKTOOL {

class PKCommandBase;

class PKActionItem {
public:
  static constexpr int32_t kNoCommand = -1;
  static constexpr int32_t kFirstPlugInNumber = 10001;

  PKActionItem() = default;
  virtual ~PKActionItem();
  PKActionItem(const PKActionItem&) = delete;
  PKActionItem& operator=(const PKActionItem&) = delete;

  void SetShowDialog(int32_t flag);
  // A deep copy: the flags, and a new command of the source's number with a
  // copy of its settings. A source without a command leaves this command.
  void CopyFrom(const PKActionItem& source);
  // Reading replaces the command; a step of a number this program does not
  // know is left without one. Failures pass on with the step as it was.
  void Serialize(KxArchive& ar);
  int GetRowCount() const;
  // Takes the command over (the previous one is deleted).
  void SetCommand(PKCommandBase* command);
  PKCommandBase* GetCommand() const { return command; }
  // The command's has-dialog answer, 0 without a command.
  int QueryCommand() const;

  int32_t enabled = 1;
  int32_t showDialog = 0;
  int32_t selected = 0;
  int32_t expanded = 0;
  PKCommandBase* command = nullptr;  // owned
};

}  // namespace PKTOOL
