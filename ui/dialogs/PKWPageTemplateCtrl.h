// The page template browser: the template libraries' folder tree on the left
// and the chosen folder's content on the right (plain folders and templates,
// with their paper data in the detail view). Hosts embed it, read the
// focused template and show it in the template preview; every selection
// change is told to the parent with the page-setting changed message.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxWDialogBar.h"
#include "KxWDialogBarBase.h"
#include "KxWListViewCtrl.h"
#include "KxWModelessDialogImplT.h"
#include "KxWTreeViewCtrl.h"
#include "PKCommandTable.h"
#include "PKPageInfo.h"
#include "PKPageTemplateRoots.h"
#include "PKPageTemplateState.h"
#include "PKWNSToolBarDlg.h"
#include "win32/commctrl.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageTemplateItem;
struct PKPageTemplateFolder;

class PKWPageTemplateCtrl : public KxWModelessDialogImplT<KxWindow>, public KxWDialogBarBase {
 public:
  static constexpr UINT kPageSettingChanged = 0x2500;
  enum : int {
    kTemplateId = 945, kTreeId = 1516, kListId = 1133,
    kUpCommand = 1517, kDownCommand = 1518, kIconView = 1523, kListView = 1524, kDetailView = 1525,
    kEditCommand = 1519, kNewTemplateCommand = 1520, kNewFolderCommand = 1521, kDeleteCommand = 1522,
    kMenuButton = 1526, kToolBarBarId = 9999,
  };
  // Images of the list: a user template, a factory template, a plain folder.
  enum : int { kImageUserTemplate = 0, kImageFactoryTemplate = 1, kImageFolder = 2 };
  // The narrowest the tree and the list become by the splitter.
  static constexpr int kMinPaneWidth = 20;
  // Context menu commands that work on the clipboard.
  enum : int { kCutCommand = kCmdTemplateCut, kCopyCommand = kCmdTemplateCopy, kPasteCommand = kCmdTemplatePaste };
  static constexpr uint32_t kAlertDeleteTemplate = 0xD200007Au;
  static constexpr uint32_t kAlertDeleteItems = 0xD0001964u;
  enum SortKey : int { kByName = 1, kByPaper = 2, kByResolution = 4, kByFinish = 8, kByFrame = 16, kByBleed = 32,
                       kDescending = 0x8000 };
  enum RootKind : int { kUserRoot = 0, kFactoryRoot = 1, kOlderRoot = 2 };

  PKWPageTemplateCtrl();
  ~PKWPageTemplateCtrl() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Before creation.
  void SetRoots(const PKPageTemplateRoots& roots) { m_roots = roots; }
  void SetState(const PKPageTemplateState& state) { m_state = state; }
  void SetFilter(int on, const PKPageInfo* layout);
  // The window's state; the tab index is left as it is.
  void GetState(PKPageTemplateState& state);
  // The focused list entry's record, or null.
  PKPageTemplateItem* GetFocusedItem();
  // The decoded thumbnail of the focused template (owned here), or null.
  KxVOffscreen* GetThumbnail() const { return m_pThumbnail; }

  // The sort rule of the list: negative when first comes before second.
  static int CompareItems(const PKPageTemplateItem& first, const PKPageTemplateItem& second, int key);
  int GetSortKey() const { return m_nSortKey; }
  void SortList();
  // Column texts of a list entry (LVN_GETDISPINFO).
  static void GetColumnText(const PKPageTemplateItem& item, int column, KxString& out);

  // The tree node showing the folder, searched below the parent (null: the
  // roots) and, when asked, in the sub-trees too.
  HTREEITEM FindFolderNode(const KxFilePath& folder, HTREEITEM parent, int recursive);
  HWND GetTree() const { return m_tree.GetHandle(); }

  // Editing the library in place; only the user's library is writable, and
  // only the default library is never changed.
  int IsWritable();
  void NewFolder();
  void NewTemplate();
  void EditTemplate();
  void DeleteSelected();
  // The selected entries' folders onto the browser's clipboard, and from it
  // into the shown folder (a cut moves them).
  void CopySelected(int cut);
  void Paste();
  int GetClipboardCount() const { return static_cast<int>(m_clipboard.size()); }
  // The context menu with its entries enabled and checked for the moment
  // (the caller destroys it), and what its entries do.
  enum : int {
    kContextMenuId = 438,
    kMenuSettings = kCmdTemplateSettings,
    kMenuRename = kCmdTemplateRename,
    kMenuNewTemplate = kCmdTemplateNew,
    kMenuNewFolder = kCmdTemplateNewFolder,
    kMenuDelete = kCmdTemplateDelete,
    kMenuOlderVersion = kCmdTemplateOlderVersion
  };
  HMENU BuildContextMenu();
  void RunMenuCommand(int id);
  void ShowContextMenu(int x, int y);
  void ToggleOlderRoot();
  // Label editing of a list entry: 1 refuses the edit.
  int OnBeginLabelEdit(const NMLVDISPINFOA& info);
  void OnEndLabelEdit(const NMLVDISPINFOA& info);
  HWND GetList() const { return m_list.GetHandle(); }
  PKWNSToolBarDlg& GetToolBar() { return m_toolBar; }
  // The tool bar's enabled and checked buttons after a change of folder, entry or view.
  void UpdateToolBar();

  // The gap between the tree and the list, over the tree's height, in client coordinates.
  RECT GetSplitterRect();
  // Moves the tree's right edge and the list's left edge by dx, unless either
  // would become narrower than kMinPaneWidth; 1 when they moved.
  int MoveSplitter(int dx);

  // Dragging the selected entries (LVN_BEGINDRAG): follows the mouse while
  // the button is held, then moves them onto the folder they were dropped on.
  void DragSelected();
  // Moves the selected entries into the folder of a tree node (or, without a
  // node, of the plain-folder list entry at row): templates as new numbered
  // template folders, plain folders under their own name. 1 when anything moved.
  int MoveSelectedTo(HTREEITEM node, int row);

 private:
  HTREEITEM InsertFolder(PKPageTemplateFolder* record, HTREEITEM parent, HTREEITEM after);
  void FillList(const KxFilePath& folder, int kind);
  void OnTreeSelChanged();
  void OnItemChanged(const NMLISTVIEW& change);
  void OnColumnClick(int column);
  void OnDoubleClick();
  void RunCommand(int id);
  void Notify();
  void FreeThumbnail();
  PKPageTemplateFolder* SelectedFolder();
  PKPageTemplateItem* ItemAt(int index);
  void PlaceControls();
  void MakeImageLists();
  void MarkCutEntries();
  void SplitterMouseMove(POINT client);
  void SplitterDrag(POINT client);
  int IsCut(const PKPageTemplateItem& item) const;
  int AppendEntry(std::unique_ptr<PKPageTemplateItem> item);
  void AddFolderNode(const KxFilePath& folder, HTREEITEM parent, int kind);

  KxWTreeViewCtrl m_tree;
  KxWListViewCtrl m_list;
  KxWDialogBar m_toolBarHost;
  PKWNSToolBarDlg m_toolBar;
  HIMAGELIST m_treeImages = nullptr, m_largeImages = nullptr, m_smallImages = nullptr;
  KxVOffscreen* m_pThumbnail = nullptr;
  int32_t m_bFilter = 0;
  PKPageInfo m_filter;
  int32_t m_nSortKey = kByPaper;
  PKPageTemplateState m_state;
  PKPageTemplateRoots m_roots;
  KxFilePath m_olderFolder;
  std::vector<KxFilePath> m_clipboard;
  int32_t m_bCutPending = 0;
};

}  // namespace PKTOOL
