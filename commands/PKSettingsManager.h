// A folder tree of named setting files of one kind, one of which is current:
// scans the files of its extension into entries sorted by name, remembers the
// current entry across runs in the preferences, and creates, copies,
// renames, saves and deletes entries (the named operations ask for a name
// and a shortcut key through the command host's dialog). New files get the
// first free numbered name in the folder; a file's name never changes.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKCommandTable.h"
#include "PKSettingFileInfo.h"
#include "win32/base.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKSettingsManager {
public:
  // Makes a new entry of the subclass's type, a copy of source when given.
  typedef PKSettingFileInfo* (*Factory)(const PKSettingFileInfo* source);
  // Command ids of the file operations (DoCommand).
  enum : int {
    kRename = kCmdActionSetRename,
    kNew = kCmdActionSetNew,
    kDelete = kCmdActionSetDelete,
    kSave = kCmdActionSetSave,
    kCopy = kCmdActionSetCopy,
  };
  static constexpr int kFirstMenuId = 65001;
  static constexpr uint32_t kPlaceholderNameId = 8504;  // "没有设置"

  PKSettingsManager();
  virtual ~PKSettingsManager();
  PKSettingsManager(const PKSettingsManager&) = delete;
  PKSettingsManager& operator=(const PKSettingsManager&) = delete;

  virtual void ReadPreferences(KxPreferenceFile& file);
  virtual void WritePreferences(KxPreferenceFile& file);

  // Rescans the folder and makes the wanted entry (or the remembered one)
  // current; with none found, the first entry, and wanted follows it.
  void Rescan(PKSettingFileInfo* wanted);
  PKSettingFileInfo* ChooseFromMenu(int x, int y, HWND owner);
  // Makes the entry at index current (saving the previous one and reloading
  // the chosen one from its file when loadOnSelect); the menu's choice.
  void Select(int index);
  // The next entry after the current one with the key, wrapping; never the
  // current entry itself.
  PKSettingFileInfo* SelectByKey(uint16_t key, int select);
  bool New(const KxString& name, uint16_t key);
  bool NewWithDialog();
  bool Copy(PKSettingFileInfo* source);
  bool Rename();
  bool SaveWithDialog();
  bool SaveAs(PKSettingFileInfo* entry, const KxString& name, uint16_t key);
  bool Delete();
  bool DoCommand(int id, PKSettingFileInfo* entry);
  // Saves every modified entry to its own path; stops at the first failure
  // (false).
  bool SaveModified();
  void GetCurrentInfo(PKSettingFileInfo& out) const;
  void Clear(int deleteEntries);
  bool GetNextFreePath(KxFilePath& out) const;

  // The current entry, or the placeholder when none is current.
  PKSettingFileInfo* GetCurrent() const;
  int GetCount() const { return entries.GetCount(); }
  PKSettingFileInfo* GetAt(int index) const { return entries[index]; }

  KxFilePath folder;
  int32_t digits = 0;
  KxString extension;
  KxTArray<PKSettingFileInfo*> entries;
  PKSettingFileInfo* placeholder = nullptr;  // owned
  int32_t current = -1;
  PKSettingFileInfo remembered;
  int32_t ownsEntries = 1;
  int32_t loadOnSelect = 1;
  Factory factory = nullptr;

private:
  void Scan(const KxFilePath& dir, int depth);
  bool NameDialog(uint32_t titleId, KxString& name, uint16_t& key);
  void Append(PKSettingFileInfo* entry);
  // A new entry made by the factory from source (null: defaults), saved to the
  // next free file and made current; false when nothing was added.
  bool AddEntry(PKSettingFileInfo* source, const KxString& name, uint16_t key);
  // Asks a new name and key for the current entry under titleId and saves it.
  bool RenameCurrent(uint32_t titleId);
};

// Sorts the pointers in place by less(a, b): a selection sort that puts at
// each position, from the first, the smallest remaining element, the last
// of equal ones winning. Answers the count. Other lists use it too.
template <typename T>
int SortFilePathArray(KxTArray<T*>& array, bool (*less)(const T*, const T*)) {
  const int count = array.GetCount();
  for (int i = 0; i < count; ++i) {
    int smallest = i;
    for (int j = i + 1; j < count; ++j)
      if (!less(array[smallest], array[j])) smallest = j;
    if (smallest != i) {
      T* swap = array[i];
      array[i] = array[smallest];
      array[smallest] = swap;
    }
  }
  return count;
}

}  // namespace PKTOOL
