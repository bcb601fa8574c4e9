// The figure material dialog: the brush pattern files in a thumbnail list
// with its view and sort menu, renaming and deleting the selected pattern
// (the files change at once), and a status line with the number of patterns.
// It can be sized down to 300 x 300 pixels; closed with its close button it
// remembers its place and size for the next opening in this run.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxWDialogImplT.h"
#include "KxWFlatButton.h"
#include "KxWStatusBarCtrl.h"
#include "KxWindow.h"
#include "PKBrushPatternListCtrl.h"
#include "PKWThumbnailListCtrl.h"

namespace PKTOOL {

// The figure material dialog's window rectangle when it was last closed with
// its close button (screen pixels); empty until then. Not kept in the
// preferences.
extern KxRect BrushHeadEditDlgRect;

class PKWBrushHeadEditDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 900 };
  enum : int { kList = 100, kStatusBar = 101, kListMenuButton = 102, kImport = 1357, kRename = 1358, kDelete = 1363 };
  enum : int { kFirstWidth = 500, kFirstHeight = 400, kLeastSize = 300 };
  enum : UINT { kTitleRename = 2971, kCountText = 5117, kMenuImageSet = 22, kSmallIcon = 107 };
  static constexpr uint32_t kAlertDelete = 0xD2000079u;

  using List = PKWThumbnailListCtrl<PKBrushPatternListCtrl>;

  PKWBrushHeadEditDlg();
  ~PKWBrushHeadEditDlg() override;

  // The opener fills the list (patterns, view and sort mode, selection)
  // before the dialog runs.
  List& GetList() { return m_list; }
  // Selects the entry of that file; none when no entry has it.
  void SelectPattern(const KxFilePath& path);

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  // The close button: the window rectangle is remembered.
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Places the list, the button column and the status bar in the client area.
  void Layout();
  // A rectangle being dragged by the edge is kept at least kLeastSize wide
  // and high by moving that edge.
  static void LimitSize(WPARAM edge, RECT* rect);
  void ShowListMenu();
  // Rename and delete are offered while an entry is selected.
  void OnListNotify();
  // The text in the status bar; null shows the number of patterns.
  void UpdateStatus(const char* text);
  // kRename or kDelete on the selected pattern.
  void OnButton(int control);

private:
  // The questions to the user, over the dialog: a new name (true on OK,
  // with the name) and whether to delete (true on Yes).
  bool AskNewName(KxString& name);
  bool AskDelete(const KxString& name);
  void EnableButtons();

  List m_list;
  KxWFlatButton m_menuButton;
  KxWStatusBarCtrl m_statusBar;
};

}  // namespace PKTOOL
