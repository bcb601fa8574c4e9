/*
 * Keeps the entries array, the index current and the setting files on disk in step. Rescan
 * rebuilds the list from the folder and picks the current entry; the other operations work on
 * single entries and their files. folder, extension, digits and factory have to be set before
 * anything is scanned or created. The dialog operations ask for a name and key first and then end
 * in AddEntry or SaveAs. With no entries left, current is -1 and the placeholder stands in.
 */
#include "PKSettingsManager.h"

#include <cstring>
#include <memory>

#include "KxAlert.h"
#include "KxFindFile.h"
#include "KxPreferenceFile.h"
#include "PKCommandAlerts.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTitleNew = 2970;     // "新建设置", also the proposed name
constexpr uint32_t kTitleRename = 2971;  // "更改设置名"
constexpr uint32_t kTitleSave = 2972;    // "保存设置"
constexpr uint32_t kTitleCopy = 2973;    // "复制设置"
constexpr uint32_t kAlertDelete = 0xD2000079u;  // "删除「%s」。确定吗？", Yes/No
// Folder trees deeper than this are not followed (a link that leads back up
// would otherwise never end the scan).
constexpr int kMaxScanDepth = 16;

// strcmp orders by byte value, so "B" comes before "a".
bool ByName(const PKSettingFileInfo* a, const PKSettingFileInfo* b) {
  return std::strcmp(a->name.GetStr(), b->name.GetStr()) < 0;
}

}  // namespace

PKSettingsManager::PKSettingsManager() = default;

PKSettingsManager::~PKSettingsManager() {
  Clear(ownsEntries);
  delete placeholder;
}

PKSettingFileInfo* PKSettingsManager::GetCurrent() const {
  if (current >= 0 && current < entries.GetCount()) return entries[current];
  return placeholder;
}

// current is not touched here. Rescan resets it straight afterwards, and GetCurrent checks its
// range before using it.
void PKSettingsManager::Clear(int deleteEntries) {
  if (deleteEntries)
    for (int i = 0; i < entries.GetCount(); ++i) delete entries[i];
  entries.RemoveAll();
}

void PKSettingsManager::Append(PKSettingFileInfo* entry) { entries.Add(entry); }

void PKSettingsManager::Scan(const KxFilePath& dir, int depth) {
  // Rescan starts at depth 0, so folders down to depth 16 are read and one at depth 17 is skipped.
  if (dir.IsEmpty() || depth > kMaxScanDepth) return;
  KxFindFile find;
  for (bool more = find.First(dir); more; more = find.Next()) {
    // Following the parent entry would lead the recursion back up and out of the folder.
    if (find.IsParentFolder()) continue;
    const KxFilePath found = find.GetFilePath();
    if (find.IsFolder()) {
      Scan(found, depth + 1);
      continue;
    }
    if (!found.IsExtensionFile(extension.GetStr())) continue;
    // The unique_ptr owns the entry until it is in the list, so a failed load or an exception from
    // Append frees it. release comes after Append for that reason.
    std::unique_ptr<PKSettingFileInfo> entry(factory(nullptr));
    entry->path = found;
    // A file that cannot be read has shown its message and stays out.
    if (!entry->Load(found)) continue;
    Append(entry.get());
    entry.release();
  }
}

void PKSettingsManager::Rescan(PKSettingFileInfo* wanted) {
  // The old entries are deleted before wanted is read, so wanted must not point to one of them
  // while ownsEntries is set.
  Clear(ownsEntries);
  current = -1;
  Scan(folder, 0);
  SortFilePathArray(entries, &ByName);
  if (!wanted) wanted = &remembered;
  if (entries.GetCount() == 0) {
    delete placeholder;
    // Cleared before the factory runs, so that an exception there does not leave a deleted pointer
    // for the destructor to delete again.
    placeholder = nullptr;
    placeholder = factory(nullptr);
    LoadCommandString(placeholder->name, kPlaceholderNameId);
    current = -1;
    return;
  }
  for (int i = 0; i < entries.GetCount(); ++i) {
    // The match is by path and not by name, since two files may hold the same name. An empty path
    // matches nothing and leads to the first entry.
    if (!wanted->path.IsEmpty() && entries[i]->path == wanted->path) {
      current = i;
      return;
    }
  }
  current = 0;
  // Writes the fallback into wanted, which is remembered when the caller passed null, so the next
  // scan looks for this entry.
  wanted->path = entries[0]->path;
  wanted->name = entries[0]->name;
}

void PKSettingsManager::Select(int index) {
  if (index < 0 || index >= entries.GetCount()) return;
  PKSettingFileInfo* previous = current >= 0 && current < entries.GetCount() ? entries[current] : nullptr;
  current = index;
  if (!loadOnSelect) return;
  // The save has to come before the load below. When the chosen entry is already the current one,
  // its unsaved values reach the file first and are then read back instead of being lost.
  if (previous && !previous->preferenceMode) previous->Save(previous->path);
  entries[index]->Load(entries[index]->path);
}

PKSettingFileInfo* PKSettingsManager::ChooseFromMenu(int x, int y, HWND owner) {
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return nullptr;
  for (int i = 0; i < entries.GetCount(); ++i) {
    KxString text;
    entries[i]->GetDisplayName(text, true);
    ::AppendMenuA(menu, MF_STRING | (i == current ? MF_CHECKED : 0), kFirstMenuId + i, text.GetStr());
  }
  const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, x, y, 0, owner, nullptr);
  ::DestroyMenu(menu);
  // Reverses the id given to each menu item: the third entry has id 65003, which gives index 2. A
  // menu closed without a choice returns 0.
  const int index = chosen - kFirstMenuId;
  if (chosen == 0 || index < 0 || index >= entries.GetCount()) return nullptr;
  Select(index);
  return entries[index];
}

PKSettingFileInfo* PKSettingsManager::SelectByKey(uint16_t key, int select) {
  const int count = entries.GetCount();
  if (count == 0 || current < 0 || current >= count) return nullptr;
  // With 4 entries and current 2, the order tried is 3, 0, 1. A list of one entry therefore finds
  // nothing, even when its own key matches.
  for (int step = 1; step < count; ++step) {
    const int i = (current + step) % count;
    if (entries[i]->accelKey != key) continue;
    if (select) {
      current = i;
      if (loadOnSelect) entries[i]->Load(entries[i]->path);
    }
    return entries[i];
  }
  return nullptr;
}

bool PKSettingsManager::GetNextFreePath(KxFilePath& out) const {
  if (folder.IsEmpty()) return false;
  return out.GetSequencialFilePath(folder, digits, extension.GetStr(), nullptr);
}

bool PKSettingsManager::NameDialog(uint32_t titleId, KxString& name, uint16_t& key) {
  return pkGetCommandHost()->AskSettingName(titleId, name, key) == IDOK;
}

bool PKSettingsManager::New(const KxString& name, uint16_t key) { return AddEntry(nullptr, name, key); }

// The file is saved before the entry joins the list, so a failed save leaves entries and current
// as they were. The new entry goes to the end and takes its sorted place only at the next Rescan.
bool PKSettingsManager::AddEntry(PKSettingFileInfo* source, const KxString& name, uint16_t key) {
  KxFilePath to;
  if (!GetNextFreePath(to)) return false;
  std::unique_ptr<PKSettingFileInfo> entry(factory(source));
  entry->name = name;
  entry->accelKey = key;
  if (!entry->Save(to)) return false;
  // Set here because an archive save does not record the path itself.
  entry->path = to;
  Append(entry.get());
  entry.release();
  current = entries.GetCount() - 1;
  return true;
}

bool PKSettingsManager::NewWithDialog() {
  KxString name;
  LoadCommandString(name, kTitleNew);
  uint16_t key = 0;
  if (!NameDialog(kTitleNew, name, key)) return false;
  return New(name, key);
}

bool PKSettingsManager::Copy(PKSettingFileInfo* source) {
  if (!source) return false;
  KxString name;
  LoadCommandString(name, kTitleNew);
  uint16_t key = 0;
  if (!NameDialog(kTitleCopy, name, key)) return false;
  return AddEntry(source, name, key);
}

bool PKSettingsManager::Rename() { return RenameCurrent(kTitleRename); }

bool PKSettingsManager::SaveWithDialog() { return RenameCurrent(kTitleSave); }

bool PKSettingsManager::RenameCurrent(uint32_t titleId) {
  // With no entries left, the placeholder (what was deleted last) is saved as a new one.
  if (entries.GetCount() == 0) return Copy(placeholder);
  PKSettingFileInfo* entry = GetCurrent();
  if (!entry) return false;
  // The dialog edits copies, so cancelling it leaves the entry untouched.
  KxString name = entry->name;
  uint16_t key = entry->accelKey;
  if (!NameDialog(titleId, name, key)) return false;
  return SaveAs(entry, name, key);
}

bool PKSettingsManager::SaveAs(PKSettingFileInfo* entry, const KxString& name, uint16_t key) {
  if (!entry) return false;
  entry->name = name;
  entry->accelKey = key;
  return entry->Save(entry->path);
}

bool PKSettingsManager::Delete() {
  if (entries.GetCount() == 0 || current < 0 || current >= entries.GetCount()) return false;
  PKSettingFileInfo* entry = entries[current];
  KxAlert alert;
  alert.SetAlertID(kAlertDelete, 0, entry->name.GetStr());
  if (alert.doAlert(pkGetCommandHost()->GetMainWindow()) != IDYES) return false;
  // The placeholder takes its copy before the entry is freed. Once the list is empty,
  // RenameCurrent passes it to Copy, which can write the deleted settings to a new file.
  if (!placeholder) placeholder = factory(nullptr);
  // The placeholder keeps what was deleted, under the placeholder's name.
  placeholder->CopyFrom(*entry);
  placeholder->accelKey = 0;
  LoadCommandString(placeholder->name, kPlaceholderNameId);
  KxFilePath file = entry->path;
  file.Delete();
  delete entry;
  entries.RemoveAt(current);
  // The count is already the new one. Deleting index 2 of three entries makes 1 current, deleting
  // index 0 of three keeps 0, and deleting the only entry gives -1.
  current = entries.GetCount() == 0 ? -1 : (current - 1 < 0 ? 0 : current - 1);
  return true;
}

// entry is used by kCopy alone; the other commands act on the current entry. false covers a
// cancelled dialog and an unknown id as well as a failure.
bool PKSettingsManager::DoCommand(int id, PKSettingFileInfo* entry) {
  switch (id) {
    case kRename:
      return Rename();
    case kNew:
      return NewWithDialog();
    case kDelete:
      return Delete();
    case kSave:
      return SaveWithDialog();
    case kCopy:
      return Copy(entry);
    default:
      return false;
  }
}

bool PKSettingsManager::SaveModified() {
  for (int i = 0; i < entries.GetCount(); ++i)
    if (entries[i]->IsModified() && !entries[i]->Save(entries[i]->path)) return false;
  return true;
}

void PKSettingsManager::GetCurrentInfo(PKSettingFileInfo& out) const {
  if (entries.GetCount() == 0 || current < 0 || current >= entries.GetCount()) {
    out.path.Empty();
    out.name.Empty();
    return;
  }
  out.path = entries[current]->path;
  out.name = entries[current]->name;
}

void PKSettingsManager::ReadPreferences(KxPreferenceFile& file) {
  KxString name, path;
  // Name and path are taken together or not at all: if either is missing, both are emptied and the
  // next Rescan falls back to the first entry.
  if (!file.GetPreferenceFile("CurrentSettingName", name) || !file.GetPreferenceFile("CurrentSettingPath", path)) {
    remembered.name.Empty();
    remembered.path.Empty();
    return;
  }
  remembered.name = name;
  remembered.path = path;
}

void PKSettingsManager::WritePreferences(KxPreferenceFile& file) {
  PKSettingFileInfo info;
  // With no current entry this gives two empty strings, which replace the choice stored earlier.
  GetCurrentInfo(info);
  try {
    file.SetPreferenceFile("CurrentSettingName", info.name.GetStr());
    file.SetPreferenceFile("CurrentSettingPath", info.path.GetPathString().GetStr());
  } catch (...) {
    // The remembered choice is a convenience; losing it is no failure.
  }
}

}  // namespace PKTOOL
