// The tone palette's window: the folder tree of the tone library (the
// factory tones, the user's tones and, on request, the previous version's),
// the tone list of the chosen folder, the favourites or the history list
// above them, and a preview of the chosen tone. The tone chosen last in any
// of the three lists is the palette's selected tone, which the program takes
// as its current tone and the paste command lays on the active page; tones
// laid from the palette are recorded in the history. The favourites and the
// history are kept in the palette's preference file as their tone files'
// paths, and the tone history folder keeps only the history's copies.
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxWDialogBarBase.h"
#include "KxWExplorerTreeView.h"
#include "PKTonePalette.h"
#include "PKWPaletteWindowT.h"
#include "PKWPaneCaption.h"
#include "PKWToneLinkedListCtrl.h"
#include "PKWToneListCtrl.h"
#include "PKWToneToolBarDlg.h"

class KxVOffscreen;

namespace PKTOOL {

// The palette's own preference values.
struct PKToneViewSettings {
  int showTree = 1, showPreview = 0, showFavourites = 0, showHistory = 0;
  int treeWidth = 150, favouriteHeight = 70;
  int detailsView = 0;
  int previewScale = 100, previewSize = 1;
  int addPreviousFolder = 0;
  std::vector<KxFilePath> favourites, history;
  // All keys or none: a missing key sets every value to its default and
  // empties both lists; 1 when every key was read.
  int Read(KxPreferenceFile& file);
  void Write(KxPreferenceFile& file) const;
};

class PKWTonePalette : public PKWPaletteWindowT<PKTonePalette>, public KxWDialogBarBase {
public:
  enum : int { kTreeId = 100, kListId = 101, kFavouritesId = 102, kHistoryId = 103 };
  enum : int {
    kCmdPasteTone = 38000, kCmdReplaceTone = 38001, kCmdUpFolder = 38005, kCmdDownFolder = 38006,
    kCmdImportFolder = 38009, kCmdExportFolders = 38010, kCmdSettings = 38011, kCmdDelete = 38013,
    kCmdPreviousFolder = 38014, kCmdShowTree = 38100, kCmdShowPreview = 38101, kCmdShowFavourites = 38102,
    kCmdShowHistory = 38103, kCmdMenu = 38503
  };
  static constexpr int kMenu = 555;
  static constexpr uint32_t kAlertToneGone = 0x80000138u;

  PKWTonePalette();
  ~PKWTonePalette() override;

  void GetWndClassName(KxString* out) override { *out = "PKTone"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override;
  int IsResizable() const override { return 1; }
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;
  // Fills the panes once the preferences are read.
  void InitialUpdate() override;

  // ---- PKTonePalette ----
  PKTone* GetCurrentTone() override { return m_selected; }
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int OnCommand(int id) override { return RunCommand(id); }
  void AddTone(PKTone* tone, PKDoItem* undo, const KxRect* rect) override;
  int ShowSelectedTone(int activate) override;
  // When shown: the tree reads its roots again, the tone list lists new
  // entries (selected) and takes the focus.
  void Refresh() override;

  PKTone* GetSelectedTone() const { return m_selected; }
  // Runs a command of the palette; 0 when it is none of its own nor the list's.
  int RunCommand(int id);
  // Adds the tone to the history: a tone with a file as it is (unless
  // saveCopy), else saved first as a new numbered file of the tone history
  // folder (the tone keeping its own file).
  void AddToHistory(PKTone& tone, int saveCopy, int focus);
  void SendToDesigner(int activate);
  void RegisterToneFile(const KxFilePath& path, int refresh) { m_list.RegisterToneFile(path, refresh); }
  // Lays the panes out for the client size.
  void Layout();
  // Shows the folder of the tree's item in the tone list.
  void ShowTreeFolder();

  PKWToneListCtrl& GetToneList() { return m_list; }
  PKWToneLinkedListCtrl& GetFavourites() { return m_favourites; }
  PKWToneLinkedListCtrl& GetHistory() { return m_history; }
  KxWExplorerTreeView& GetTree() { return m_tree; }
  const PKToneViewSettings& GetSettings() const { return m_settings; }
  RECT GetPreviewRect() const { return m_previewRect; }
  // The tool bar at the top (its window exists once the palette's does).
  PKWToneToolBarDlg& GetToolBar() { return m_toolBar; }
  // The dialog bar's id.
  static constexpr UINT kToolBarBarId = 107;

private:
  int CreateChildren();
  void FillPanes();
  void CleanHistoryFolder();
  void OnToneChosen(int listId, int row);
  void OnRowDeleted(int listId, LPARAM record);
  void TellToneChanged();
  void DrawPreview();
  void Paint(HDC dc);
  void ShowContextMenu(POINT screen);
  // Copies a tone folder the user chooses into the user tone folder (a
  // numbered name when the name is taken).
  void ImportFolder();
  // Copies the selected unlocked sub-folders of the tone list into a folder
  // the user chooses, in one shell copy; a name taken there gets a free one.
  // Throws when the copy fails.
  void ExportFolders();
  int OnNotify(NMHDR* header, LRESULT* result);

  PKToneViewSettings m_settings;
  KxWExplorerTreeView m_tree;
  PKWToneListCtrl m_list;
  PKWToneLinkedListCtrl m_favourites{PKWToneLinkedListCtrl::kOptionCopyToPartner};
  PKWToneLinkedListCtrl m_history{PKWToneLinkedListCtrl::kOptionHistory};
  PKWPaneCaption m_captions[3];
  KxWDialogBar m_toolBarHost;
  PKWToneToolBarDlg m_toolBar{this};
  HFONT m_captionFont = nullptr;
  RECT m_previewRect{};
  std::unique_ptr<PKTone> m_previewTone;
  PKTone* m_selected = nullptr;  // a row's tone, not owned
  KxFilePath m_previousFolder;
  KxFilePath m_historyFolder;
  int m_freshSettings = 1;
};

// A new tone palette window object (its window is made by Create).
PKPaletteWindow* CreateTonePalette();

}  // namespace PKTOOL
