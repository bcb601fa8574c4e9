// The list in the middle of the tone palette: the sub-folders and tone files
// (".tne") of one folder of the tone library, as icons or as a table of name,
// kind, density, lines and angle. Here the user picks the tone the palette
// previews and lays on pages, sorts the list, cuts, copies, pastes and
// deletes tones, makes and renames folders, and drags tones onto a page,
// into the favourites or into the material palette's upload box. A folder
// without an index file is read-only for tones; a locked folder's tones and
// locked sub-folders cannot be changed.
//
// Listing reads every tone file of the folder: a file that does not load
// stops the listing with its error, the rows listed so far staying whole.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxWImageList.h"
#include "KxWListViewCtrl.h"

class KxWExplorerTreeView;

namespace PKTOOL {

class PKCmdUI;
class PKMaterialUploadBox;
class PKTone;
class PKToneFolder;
class PKWToneLinkedListCtrl;

// The record behind every row.
struct PKWToneListItem {
  KxFilePath path;
  PKTone* tone = nullptr;            // owned; null for folders
  PKToneFolder* folder = nullptr;    // owned; a sub-folder with an index file
  const KxFilePath* parent = nullptr;
  int image = 0;
  bool IsFolder() const { return tone == nullptr; }
  ~PKWToneListItem();
};

class PKWToneListCtrl : public KxWListViewCtrl {
public:
  // Sort keys (low bits) and the descending bit.
  enum : int { kSortName = 1, kSortKind = 2, kSortDensity = 4, kSortLines = 8, kSortAngle = 16 };
  static constexpr int kDescending = 0x8000;
  // Commands of the list (the palette's menu and tool bar share them).
  enum : int {
    kCmdCut = 38002, kCmdCopy = 38003, kCmdPaste = 38004, kCmdOpen = 38007, kCmdOpenInShell = 38008,
    kCmdSettings = 38011, kCmdRename = 38012, kCmdDelete = 38013, kCmdSortName = 38050, kCmdSortDescending = 38055,
    kCmdIconView = 38104, kCmdDetailsView = 38105, kCmdNewTone = 38150, kCmdNewFolder = 38152,
    kCmdAddUpload = 38200
  };
  static constexpr uint32_t kAskDelete = 0xD0001964u;
  static constexpr uint32_t kAlertSameFolder = 0x800019C8u;
  static constexpr uint32_t kAlertSourcesGone = 0x800019C9u;
  static constexpr uint32_t kAlertAddedToUploadBox = 0x80002520u;
  static constexpr uint32_t kAlertFactoryToneNotForUploadBox = 0x80002521u;
  static constexpr uint32_t kAlertOneToneForUploadBox = 0x80002522u;

  PKWToneListCtrl();
  ~PKWToneListCtrl() override;

  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Shows another folder: every row goes, the folder is read (its index when
  // it has one) and listed, and the list is sorted. Throws what the listing
  // throws, after sorting the rows it made.
  void SetFolder(const KxFilePath& folder);
  // The same folder again.
  void Refresh();
  // Rows for the folder's entries not listed yet (selected with select).
  // A tone file that does not load stops the listing: its tone is freed,
  // the rows before it stay, and the error passes on.
  void AddNewEntries(int select);
  // Sets the sort key (keepDirection 0 keeps a descending bit set before) and sorts.
  void Sort(int key, int keepDirection);
  int GetSortKey() const { return m_sortKey; }
  // The sort order of two rows: folders first (-10/+10, never reversed),
  // then by the key's value, then by the paths ignoring case; the descending
  // bit reverses all but the folder rule.
  static int CompareItems(const PKWToneListItem& a, const PKWToneListItem& b, int key);

  void UpdateCommandState(PKCmdUI* ui) const;
  // Runs a command of the list; 0 for ids it does not handle.
  int OnCommand(int id);
  // Cut (1) or copy (0) the selected tones into the list's clipboard.
  void CutCopy(int cut);
  void Paste();
  // Deletes the selected rows that may be deleted, with their files and
  // folders, without asking.
  void DeleteSelectedRows();
  // Copies the files (".tne" only) into the shown folder under new numbered
  // names and lists them (selected); nothing for a read-only folder.
  int CopyToneFiles(const std::vector<KxFilePath>& files);
  // Copies a tone file into the user's own tone folder (made when missing).
  void RegisterToneFile(const KxFilePath& path, int refresh);
  // The row's tone in the property palette's designer, which reports to the
  // list (kDesignerResult with kDesignerApplied: the tone is saved).
  void OpenInDesigner(int activate);
  // A new tone in the designer; the list stores it when the designer creates it.
  void OpenNewToneInDesigner();
  static constexpr UINT kDesignerResult = 0x1700;
  static constexpr WPARAM kDesignerApplied = 0x10000;
  void ClearSelection();

  void SetDetailsView(int details);
  int IsDetailsView() const;
  int GetRowCount() const;
  PKWToneListItem* ItemOf(int row) const;
  int FirstSelectedRow() const;
  int NextSelectedRow(int row) const;
  int CountSelectedRows() const;
  const KxFilePath& GetFolderPath() const { return m_folderPath; }
  PKToneFolder* GetFolder() const { return m_folder.get(); }
  // The shown folder takes tones: it has an index and is not locked, and it
  // is not inside the previous version's tone folder.
  int IsWritable() const;
  int IsLocked() const;
  int IsInsidePrevious() const { return m_insidePrevious; }
  int GetClipboardCount() const { return static_cast<int>(m_clipboard.size()); }
  // The numbered name the next new tone file of the folder gets.
  static KxFilePath NextToneFilePath(const KxFilePath& folder);

  void SetTree(KxWExplorerTreeView* tree) { m_tree = tree; }
  void SetLinkedLists(PKWToneLinkedListCtrl* favourites, PKWToneLinkedListCtrl* history) {
    m_favourites = favourites;
    m_history = history;
  }
  // The previous major version's user tone folder (empty: none).
  void SetPreviousFolder(const KxFilePath& folder) { m_previousFolder = folder; }

  // Whether the shown folder lies in the factory tone folder.
  int IsInFactoryFolder() const;
  // The tone file into the material palette's upload box, which holds one
  // file (the one there goes); the palette is listed again and says so.
  static void PutIntoUploadBox(PKMaterialUploadBox& box, const KxFilePath& path);

  // Gives the sub-folder of the row a new name and (unless icon is -1) icon;
  // a new name takes the folder's old item off the tree, which reads the
  // shown folder again. 0 when the row is no folder or the rename failed.
  int UpdateFolderItem(int row, int icon, const char* name);

private:
  PKWToneListItem* MakeRow(const KxFilePath& path, bool isFolder);
  void InsertRow(std::unique_ptr<PKWToneListItem> record, int select);
  void RemoveAllRows();
  int CanDeleteRow(const PKWToneListItem& item) const;
  int CanRenameRow(const PKWToneListItem& item) const;
  void ChangeFolderSettings(int row);
  void NewFolder();
  void EndLabelEdit(int row, const char* text);
  void UpdateToneItem(int row, int reloadIcon);
  void DragRows(int row);
  void ShowLastRow();
  void OnRowDeleted(PKWToneListItem* item);
  void FillDisplayInfo(void* info) const;

  std::vector<std::unique_ptr<PKTone>> m_clipboard;
  int m_cut = 0;
  KxFilePath m_folderPath;
  std::unique_ptr<PKToneFolder> m_folder;
  int m_insidePrevious = 0;
  KxFilePath m_previousFolder;
  KxWImageList m_large;
  KxWImageList m_small;
  int m_sortKey = kSortLines;
  KxWExplorerTreeView* m_tree = nullptr;
  PKWToneLinkedListCtrl* m_favourites = nullptr;
  PKWToneLinkedListCtrl* m_history = nullptr;
  int m_designerRow = -1;
  std::vector<PKWToneListItem*> m_records;  // owned, every row's
};

}  // namespace PKTOOL
