// The material palette's view of one material folder: a row for every
// material and every sub-folder in it, as 58 x 58 icons or as details (name,
// type, description). It sorts, opens, renames in place, cuts, copies and
// pastes, deletes, registers files, exports, edits settings, adds to the
// exchange service's send queue and upload box and puts a material into the
// active document window. Rows are dragged with either mouse button onto the
// palette's tree, onto the list's own folders or onto a page, story or action
// palette window; files dropped from the shell are registered. Folders within
// the factory, received and previous version's material folders are read
// only in parts. User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "KxWEdit.h"
#include "PKWMaterialListView.h"

namespace PKTOOL {

class PKWMTFolderListView : public PKWMaterialListView {
public:
  // Sort keys (bits) and the descending bit.
  enum : uint32_t { kSortName = 1, kSortType = 2, kSortDescription = 4, kSortDescending = 0x8000 };
  enum : int {
    kCmdCut = 44000, kCmdCopy = 44001, kCmdPaste = 44002, kCmdAddToSendQueue = 44003, kCmdNewFolder = 44009,
    kCmdOpen = 44010, kCmdRegister = 44013, kCmdExport = 44014, kCmdSettings = 44017, kCmdRename = 44018,
    kCmdDelete = 44019, kCmdSortType = 44050, kCmdSortName = 44051, kCmdSortDescription = 44052,
    kCmdSortDescending = 44053, kCmdUploadBox = 44153
  };
  // The drop menu's choices.
  enum : int { kMenuDrop = 645, kDropCopy = 51000, kDropMove = 51001, kDropCancel = 51002 };
  // What UpdateRow refreshes.
  enum : int { kUpdateName = 1, kUpdateType = 2, kUpdateDescription = 4, kUpdateIcon = 8 };
  static constexpr uint32_t kAlertAddedToSendQueue = 0x8200251Eu;
  static constexpr uint32_t kAlertAddedToUploadBox = 0x80002520u;
  static constexpr uint32_t kAlertNotForUploadBox = 0x800001A7u;
  static constexpr uint32_t kAlertConfirmDelete = 0xD0001964u;

  explicit PKWMTFolderListView(PKWMaterialPalette* palette);
  ~PKWMTFolderListView() override;

  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKWMaterialView ----
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int ExecuteCommand(int id) override;
  // New entries of the folder only (no sort).
  void Refresh() override { Fill(0); }
  void ShowItem(PKWMTItem* item) override;
  int HasViewModes() override { return 1; }
  std::vector<KxFilePath> GetSelectedSubFolders() override;
  KxFilePath GetFolderPath() const override { return m_path; }

  // Adds a row for every entry of the folder that has none (selected with
  // selectNew, the last one scrolled into view).
  void Fill(int selectNew);
  // Drops every row and lists the folder again, sorted.
  void Rebuild();
  void SortBy(uint32_t key, int exact);
  uint32_t GetSortKey() const { return m_sortKey; }
  void OnColumnClick(int column);
  void UpdateRow(int row, int what);
  // Selects the sub-folder row's node below the tree's selected node.
  void OpenFolderRow(int row);
  int IsIconMode() const;
  int CountSelected() const;
  // The selected rows in order.
  std::vector<int> GetSelectedRows() const;
  // Whether the copy buffer holds a cut of the row's object.
  bool IsCutRow(int row) const;
  bool HasCopyBuffer() const { return !m_copyBuffer.empty(); }

  // ---- Label editing ----
  int OnBeginLabelEdit(int row);
  // Takes over the control's edit box (characters refused for folders).
  void AttachLabelEdit();
  // The typed text (null when cancelled) becomes the row's name.
  void OnEndLabelEdit(int row, const char* text);

  // ---- Drag and drop (PKWMTFolderListDrag.cpp) ----
  int IsDragging() const { return m_dragImages != nullptr; }
  void OnBeginDrag(int row, POINT at);
  void OnDragMove();
  // A press while dragging cancels the drag.
  void OnButtonDown();
  void EndDrag(POINT at, int right);
  // The drop of the dragged rows onto the target (list client coordinates).
  void DropRows(POINT at, int right);
  void DropOnSendBox();
  void DropOnUploadBox();
  // Registers the files (folders are skipped) in the folder shown.
  void RegisterDroppedFiles(const std::vector<KxFilePath>& files);
  // Where the drag would drop now: 0 none, 1 the tree's node, 2 the list's row
  // (-1 for the list's own folder).
  int GetDropTarget(int* row, HTREEITEM* node) const;
  const std::vector<int>& GetDraggedRows() const { return m_dragRows; }

  // The read-only tests of the folder shown: factory, received, previous version.
  bool InFactory() const;
  bool InReceived() const;
  bool InVersion2() const;

private:
  // One cut or copied row: a copy of its material or of its folder.
  struct _COPYBUFFER {
    std::unique_ptr<PKMaterial> material;
    std::unique_ptr<PKMaterialFolder> folder;
  };
  // The folder item becomes the folder shown (no rows are made).
  void SetFolder(PKWMTItem* item);
  // The ends of a drag and the shell's dropped files; 1 when handled.
  int OnLButtonUp(POINT at);
  int OnRButtonUp(POINT at);
  void OnDropFiles(HDROP drop);
  void ClearRows();
  void TrimImages();
  void OnGetDispInfo(NMLVDISPINFOA* info);
  void OnDoubleClick();
  int AddImage(const PKWMaterialListRow& row);
  bool ContainsPath(const KxFilePath& path) const;
  void CopySelection(int cut);
  void Paste();
  void AddToSendQueue(const std::vector<int>& rows, bool fromReceived);
  void AddToUploadBox(int row);
  void NewFolder();
  void RegisterFiles();
  void ExportSelection();
  void EditSettings();
  void DeleteSelection();
  void PasteIntoWindow();
  // The top document window's handle when the row's material suits it, else null.
  HWND SuitingWindow(int row) const;
  void RefreshTreeFromCurrent();
  void RefreshTreeFromRoot();
  void ResetDrag();
  void SetSelectionAnimation(int on);
  // Copies or moves one row's object into the folder; true when done.
  bool CopyRowTo(int row, const KxFilePath& target, int move);

  KxFilePath m_path;
  std::unique_ptr<PKMaterialFolder> m_folder;
  std::unique_ptr<PKWMTFolderItem> m_item;
  HIMAGELIST m_large = nullptr, m_small = nullptr;
  uint32_t m_sortKey = kSortName;
  // Drag state.
  HIMAGELIST m_dragImages = nullptr;
  int m_dragBeginRow = 0;
  std::vector<int> m_dragRows;
  POINT m_hotSpot{};
  int m_targetKind = 0, m_targetRow = -1;
  HTREEITEM m_targetNode = nullptr;
  // The copy buffer.
  std::vector<_COPYBUFFER> m_copyBuffer;
  KxFilePath m_copySource;
  int m_cut = 0;
  KxWEdit m_labelEdit;
  int m_editRow = -1;
  static constexpr UINT kAttachLabelEdit = WM_APP + 0x60;
};

}  // namespace PKTOOL
