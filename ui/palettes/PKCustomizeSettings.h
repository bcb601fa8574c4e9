// The working copy the customise dialog edits: every custom tool palette
// setting with its buttons, the settings deleted since the dialog opened, and
// the operations of the dialog's controls on them. Nothing reaches the disk
// until Commit, which writes every setting (giving new ones a numbered file)
// before it deletes the files of deleted settings, so a failure never loses a
// setting the user kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKCustomPaletteFile.h"

namespace PKTOOL {

class PKMapResource;
class PKToolManager;
class PKToolPaletteItem;

class PKCustomizeSettings {
public:
  struct ToolSettingCommand {
    KxString name;
    KxFilePath path;  // empty until the setting has a file
    int32_t option = 0;
    std::vector<std::unique_ptr<PKToolPaletteItem>> buttons;
  };
  // Which of delete, up and down the selected row allows.
  struct ButtonStates {
    bool canDelete, canMoveUp, canMoveDown;
  };
  enum CommitResult { kCommitted = 0, kNoFreeName = 1, kWriteFailed = 2 };

  PKCustomizeSettings();
  ~PKCustomizeSettings();

  // Reads every setting found in folder; answers the index of the one whose
  // path is currentPath (0 when none).
  int Load(const KxFilePath& folder, const KxFilePath& currentPath, PKToolManager& tools,
           const PKMapResource& commands, const PKCustomPaletteFile::Alerter& alert);
  int GetCount() const { return static_cast<int>(settings.size()); }
  ToolSettingCommand& GetSetting(int index) { return *settings[static_cast<size_t>(index)]; }

  // ---- Buttons of one setting; rows are its buttons and a last "..." row ----
  // The button already standing for what item would add (the same colour,
  // tool or command); -1 when none. Separators never match.
  int FindDuplicate(int setting, const PKToolPaletteItem& item) const;
  // Takes item in before row (the "..." row appends).
  void InsertButton(int setting, int row, PKToolPaletteItem* item);
  // The answer Yes to the replace question: the existing button moves to the
  // selected row (one up when it stood above it).
  void MoveDuplicate(int setting, int from, int row);
  void DeleteButton(int setting, int row);
  void MoveUp(int setting, int row);
  void MoveDown(int setting, int row);
  ButtonStates GetButtonStates(int setting, int row) const;

  // ---- Settings ----
  int NewSetting(const KxString& name);
  void RenameSetting(int index, const KxString& name);
  // Moves the setting to the deleted ones; its file goes at Commit.
  void DeleteSetting(int index);

  // Writes every setting into folder, then deletes the deleted settings'
  // files. kNoFreeName when a new setting finds no numbered name left,
  // kWriteFailed when a file could not be written; either way the deleted
  // settings' files stay.
  CommitResult Commit(const KxFilePath& folder, const PKMapResource& commands);

private:
  std::vector<std::unique_ptr<ToolSettingCommand>> settings;
  std::vector<std::unique_ptr<ToolSettingCommand>> deleted;
};

}  // namespace PKTOOL
