// The material palette's window: the tree of material sources on the left
// under a caption bar, the view of the chosen tree item on the right, a tool
// bar across the top and a splitter between tree and view. It runs the
// palette-wide commands (folders added to the palette, folders imported into
// and exported from the user's material folder, the previous version's
// materials, the tree and view switches) and registers files and layers as
// materials for the rest of the program. Its layout is kept in the palette's
// preference file. User-interface thread only.
#pragma once

#include <array>
#include <vector>

#include "KxFilePath.h"
#include "KxWDialogBarBase.h"
#include "PKMaterialPalette.h"
#include "PKMaterialUploadBox.h"
#include "PKWMTToolBarDlg.h"
#include "PKWMaterialTree.h"
#include "PKWPaletteWindowT.h"
#include "PKWPaneCaption.h"

struct PKServices;

namespace PKTOOL {

class PKCmdUI;
class PKLayer;
class PKPageInfo;

// A view of the right pane: what the palette asks of it.
class PKWMaterialView {
public:
  virtual ~PKWMaterialView() = default;
  virtual HWND GetWindow() = 0;
  virtual void UpdateCommandUI(PKCmdUI* ui, int group) = 0;
  virtual int ExecuteCommand(int id) = 0;
  virtual void Refresh() = 0;
  virtual void ShowItem(PKWMTItem* item) = 0;
  virtual int HasViewModes() = 0;
  virtual void ShowContextMenu(int x, int y) = 0;
  // The folder list's selected rows that are material folders (not materials).
  virtual std::vector<KxFilePath> GetSelectedSubFolders() { return {}; }
};

// The window layout kept in the preferences.
struct PKMaterialViewSettings {
  int treeWidth = 150;
  int showTree = 1;
  int detailsView = 0;
  // All three keys or none: a missing key gives every default.
  void Read(KxPreferenceFile& file);
  void Write(KxPreferenceFile& file) const;
};

class PKWMaterialPalette : public PKWPaletteWindowT<PKMaterialPalette>,
                           public KxWDialogBarBase,
                           public PKMaterialUploadBox {
public:
  static constexpr int kTreeId = 100, kFirstViewId = 101, kToolBarBarId = 107;
  // The periodic look for received transfers.
  enum : int { kCheckTimerId = 1000, kCheckTimerMs = 60000 };
  // The views by index, as the tree item kinds select them.
  enum : int { kRootView, kFolderView, kSendView, kExchangeView, kWebView, kUploadView, kViewCount };
  enum : int {
    kCmdNetworkSettings = 44008, kCmdAddFolder = 44011, kCmdImportFolder = 44015, kCmdExportFolders = 44016,
    kCmdVersion2Folder = 44020, kCmdShowTree = 44100, kCmdIconView = 44101, kCmdDetailsView = 44102,
    kCmdForward = 44150, kCmdBack = 44151, kCmdLatest = 44152, kCmdPaste = 44500, kCmdMenu = 44501
  };
  // Results of the registrations.
  enum : int { kRegistered = 0, kKindRefused = 1, kFolderRefused = 2 };
  static constexpr uint32_t kAlertFolderRefused = 0x8000251Du;
  static constexpr uint32_t kAlertFolderTakesNoMaterials = 0x8000251Fu;
  static constexpr int kMinTreeWidth = 50;

  PKWMaterialPalette();
  ~PKWMaterialPalette() override;

  void GetWndClassName(KxString* out) override { *out = "PKMaterialPalette"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override;
  int IsResizable() const override { return 1; }
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;
  // Builds the tree once the preferences are read.
  void InitialUpdate() override;

  // ---- PKMaterialPalette ----
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int OnCommand(int id) override { return ExecuteCommand(id); }
  // When shown: the tree in line with the disk, the view listed again.
  void Refresh() override;

  // Runs a command; 1 when handled (also when a guard stopped it).
  int ExecuteCommand(int id);
  // 0 view, 1 tree, 2 splitter, 3 elsewhere (always 3 while rolled up).
  int HitTest(int x, int y) const;
  int HitTestPane(int x, int y) const override { return HitTest(x, y); }
  void Layout();
  // The splitter moved by dx from a press at the tree width widthAtPress:
  // the width clamped to [50, client width - 70] (the upper bound wins).
  int SplitterWidth(int widthAtPress, int dx) const;
  // The tree's selection: the view of the item's kind (unknown kinds change nothing).
  void OnTreeSelChanged(HTREEITEM node);

  // ---- PKMaterialUploadBox (the upload queue) ----
  int IsUploadBoxShown() const override;
  int IsInContent(POINT screen) const override;
  int FindUploadFile(const KxFilePath& path) const override;
  void AddUploadFile(const KxFilePath& path) override;
  int GetUploadFileCount() const override { return static_cast<int>(m_uploadQueue.size()); }
  void RemoveUploadFile(int index) override;
  void RefreshUploadBox() override { Refresh(); }
  // Keys aimed at the web view's page window (the main frame's message
  // filter passes them): the page's answer while the web view is current, else 0.
  int PreTranslateForWebView(MSG* msg);
  // Shows the palette with the service's site page in the web view.
  void OpenServicePage();

  // 1 when the folder list shows a folder within the user's material folder.
  int IsUserFolderShown() const;
  // The folder the folder list shows (empty unless it is the current view).
  const KxFilePath& GetShownFolder() const { return m_shownFolder; }

  // ---- Registering materials (0 done, 1 a kind refused, 2 folder refused) ----
  int RegisterLayersHere(const std::vector<PKLayer*>& layers, PKPageInfo* page);
  int RegisterLayerIn(PKLayer* layer, const KxFilePath& folder);
  int RegisterLayerHere(PKLayer* layer);
  int RegisterFileIn(const KxFilePath& file, const KxFilePath& folder);
  int RegisterFileHere(const KxFilePath& file);
  // A layer (a balloon design) registered in the folder, which is made when
  // missing; refresh: the current view lists it.
  int RegisterLayerMaterial(PKLayer* layer, const KxFilePath& folder, int refresh);
  // When shown: the current view listed again (the tree stays as it is).
  void RefreshView();
  // Whether a folder takes no materials: within the factory, received or
  // previous version's folder.
  bool IsReadOnlyFolder(const KxFilePath& folder) const;

  // A chosen folder that cannot be on the palette: empty, a drive root, a
  // system folder, or within the system's or the programs' folder.
  static bool IsRefusedFolder(const KxFilePath& folder);
  // Adds the folder to the palette (nothing when it is there already).
  void AddFolder(const KxFilePath& folder);
  // Copies the folder into the user's material folder under its name or the
  // first free "name(n)"; answers the new folder (empty after a failure,
  // which is shown and leaves nothing behind).
  KxFilePath ImportMaterialFolder(const KxFilePath& folder);
  void ToggleVersion2Folder();
  // Copies the material folders into a folder the user chooses, in one shell
  // copy (a name taken there gets a free one). Only while the folder list
  // shows a user folder; nothing without folders.
  void ExportMaterials(const std::vector<KxFilePath>& folders);

  PKWMaterialTreeView& GetTree() { return m_tree; }
  PKWMTToolBarDlg& GetToolBar() { return m_toolBar; }
  const PKMaterialViewSettings& GetSettings() const { return m_settings; }
  int GetCurrentViewIndex() const { return m_currentView; }
  HTREEITEM GetCurrentTreeItem() const { return m_currentItem; }
  // Puts a view in a slot (the palette owns it); its window is shown for the slot's items.
  void SetView(int index, PKWMaterialView* view);
  PKWMaterialView* GetCurrentView() const;

private:
  int OnCreate();
  void Paint(HDC dc);
  void OnSizing(WPARAM edge, RECT* rect) const;
  int OnNotify(NMHDR* header, LRESULT* result);
  void ChooseFolder(int forImport);
  RECT ChildRect(HWND child) const;

  PKMaterialViewSettings m_settings;
  PKWMaterialTreeView m_tree;
  std::array<PKWMaterialView*, kViewCount> m_views{};
  int m_currentView = kRootView;
  HTREEITEM m_currentItem = nullptr;
  KxFilePath m_shownFolder;
  KxWDialogBar m_toolBarHost;
  PKWMTToolBarDlg m_toolBar{this};
  PKWPaneCaption m_caption;
  HFONT m_captionFont = nullptr;
  // The splitter drag: the press point's x and the width then (-1: none).
  int m_dragX = 0, m_dragWidth = -1;
};

// A new material palette window object (its window is made by Create).
PKPaletteWindow* CreateMaterialPalette();
// Gives the palette set's material slot this palette (the program's entry).
void pkWireMaterialPalette(PKServices& services);
// The program's material palette window, or null.
PKWMaterialPalette* pkGetMaterialPaletteWindow();

}  // namespace PKTOOL
