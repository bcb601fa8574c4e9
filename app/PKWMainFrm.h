// The program's main window: a multiple-document frame with the MDI client in
// which page and story windows live, the status bar at the bottom and the main
// tool bar. It is the program's first message filter, receives documents
// handed over by a second start and dropped files, refreshes the palettes on a
// 500 ms timer and brings the menus up to date when they open.
#pragma once

#include <string>

#include "KxWDialogBar.h"
#include "KxWDialogBarBase.h"
#include "KxWMessageFilter.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PKMainFrameSettings.h"
#include "PKWProgressStatusBar.h"
#include "PKWToolBarDlg.h"
#include "win32/windows.h"

namespace PKTOOL {

class PKWApp;

class PKWMainFrm : public KxWWindowImplT<KxWindow>, public KxWMessageFilter, public KxWDialogBarBase {
public:
  static constexpr int kToolBarId = 100;
  static constexpr int kStatusBarId = 101;
  static constexpr int kMdiClientId = 0xca0;
  static constexpr unsigned kPaletteTimer = 1000;
  static constexpr int kStatusPartWidth = 130;
  static constexpr UINT kMsgShowTitle = 2024;     // status text: the program title
  static constexpr UINT kMsgShowText = 2025;      // status text: lParam
  static constexpr UINT kMsgOpenAtom = WM_USER + 1;  // wParam: a global atom naming a document
  static constexpr const char* kClassName = "PKApp";
  static constexpr const char* kTitle = "Quillpage Max";

  explicit PKWMainFrm(PKWApp* app);

  void GetWndClassName(KxString* out) override;
  void GetWndClassInfo(WNDCLASSEXA* wc) override;
  LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int PreTranslateMessage(MSG* message) override;

  int IsBarVisible(int id) const;
  void ShowBar(int id, int show);
  void ToggleBar(int id);
  void RecalcLayout();
  HWND GetStatusBar() const { return m_hStatusBar; }
  HWND GetToolBar() const { return m_hToolBar; }
  PKWProgressStatusBar& GetProgressStatusBar() { return m_statusBar; }
  PKWToolBarDlg& GetToolBarDlg() { return m_toolBarDlg; }
  KxWDialogBar& GetToolBarBar() { return m_toolBar; }
  void SetStatusText(const char* text);
  // The tool bar's dialog bar placement (kept in the preferences between runs).
  void GetToolBarPlacement(PKToolBarPlacement& out);
  void SetToolBarPlacement(const PKToolBarPlacement& in);

  int32_t m_bTimerRunning = 0;

  // Message handlers.
  int OnCreate();
  void OnInitMenu(HMENU menu);
  void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  void OnCommand(UINT id, UINT code, HWND control);
  void OnTimer(unsigned id) override;
  void OnActivateApp(WPARAM active);
  void OnDropFiles(HDROP drop);
  void OnOpenAtom(WPARAM atom);
  LRESULT OnNotify(NMHDR* header);

private:
  HWND BarWindow(int id) const;
  bool RefuseKeyCommand(UINT id);
  std::string CommandName(UINT id) const;

  PKWApp* m_pApp;
  PKWProgressStatusBar m_statusBar;
  KxWDialogBar m_toolBar;
  PKWToolBarDlg m_toolBarDlg;
  HWND m_hStatusBar = nullptr;
  HWND m_hToolBar = nullptr;
};

}  // namespace PKTOOL
