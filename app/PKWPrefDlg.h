// The preferences dialog: a tree of pages on a private working copy of the
// application's preference record, which reaches the application only on OK.
// The working copy can be written to a preference file and one can be read
// back. In memory-only mode (start-up, when the image memory pool could not
// be made) it holds the memory page alone.
#pragma once

#include "KxFilePath.h"
#include "KxWDialogImplT.h"
#include "KxWTreeViewCtrl.h"
#include "KxWindow.h"
#include "PKAppPreferences.h"
#include "PKWPrefAlignMap.h"

namespace PKTOOL {

class PKWPrefChildDlg;

class PKWPrefDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 979, kTreeId = 1564, kPageAreaId = 1565, kImportId = 3, kExportId = 4 };
  enum : int {
    kMemoryPage = 1, kCursorPage = 2, kLayerPalettePage = 3, kUndoPage = 4, kRulerPage = 5, kPagePage = 7, kScaleAnglePage = 8, kPrintPage = 9, kOtherPage = 10,
    kNetworkPage = 12,
  };

  // pageId: the page to open (0: none asked for). target: the record the
  // dialog edits (null: the application's).
  explicit PKWPrefDlg(int pageId, PKAppPreferences* target = nullptr);
  ~PKWPrefDlg() override;

  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  PKWPrefChildDlg* GetCurrentPage() const;
  // The first item under start (0: the roots) whose page has the id, each
  // item's children searched before its next sibling when recurse is set.
  HTREEITEM FindTreeItem(int pageId, HTREEITEM start, int recurse) const;

  // The working record written to a preference file (never with the
  // exchange service's password). Throws on failure.
  void ExportTo(const KxFilePath& path);
  // A preference file read into the working record: the shown page's section
  // only when currentOnly, else the whole file. The memory settings, the
  // user data folder and the frame editor path are never taken from it. A
  // file that cannot be read whole changes nothing and throws.
  void ImportFrom(const KxFilePath& path, int currentOnly);

  PKAppPreferences& GetWorkingPreferences() { return m_working; }
  static int GetLastPageId() { return s_lastPageId; }
  static void SetLastPageId(int id) { s_lastPageId = id; }

  int32_t m_memoryOnly = 0;

private:
  void CreatePreferencePages();
  void InsertPages(PKWPrefAlignMap& node, HTREEITEM parent);
  int OnSelChanging(const NMTREEVIEWA* change);
  void OnSelChanged(const NMTREEVIEWA* change);
  void OnExport();
  void OnImport();
  void ReloadPages(PKWPrefAlignMap& node);
  // The panel gaps of the record go to the ruler-cut tool's parameters; its
  // option view shows them again when it is the active tool.
  void PushRulerCutGaps();
  // A failure of an import or export, shown over the dialog.
  void ShowFailure();

  PKAppPreferences& Target();

  KxWTreeViewCtrl m_tree;
  PKAppPreferences* m_target;
  PKAppPreferences m_working;
  PKWPrefAlignMap m_root;
  int32_t m_requestedPage;
  std::unique_ptr<PkDialogTemplate> m_template;

  static int s_lastPageId;
};

}  // namespace PKTOOL
