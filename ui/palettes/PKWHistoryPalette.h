// The history palette's window: a sizable tool window with the tool bar
// (Undo, Redo and the history menu) above the list of steps and the list's
// scroll bar. It keeps at least 80 x 100 pixels of client area, hands paint,
// size, scroll, wheel and clicks to its PKHistoryPalette logic, and keeps its
// placement in its placement file. The frame over it hides it on close and
// rolls it up to its caption.
#pragma once

#include "PKHistoryPalette.h"
#include "PKWPaletteWindowT.h"

namespace PKTOOL {

class PKCmdUI;

class PKWHistoryPalette : public PKWPaletteWindowT<PKHistoryPalette> {
public:
  static constexpr uint32_t kTitleId = 8001;  // "历史记录"
  static constexpr int kToolBarHeight = 24;
  static constexpr int kBitmap = 635;
  static constexpr int kMenu = 671;
  static constexpr int kMinWidth = 80, kMinHeight = 100;

  PKWHistoryPalette() = default;
  ~PKWHistoryPalette() override { DestroyPaletteWindow(); }

  void GetWndClassName(KxString* out) override { *out = "PKHistoryPalette"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  uint32_t GetRequiredDocKinds() const override { return 2; }
  HWND CreateWindowHandle() override;
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 190, 150); }
  // The stored place, never smaller than the least size.
  int ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) override;
  void InitialUpdate() override;
  void PrepareShow() override { Refresh(); }

  // ---- PKHistoryPalette ----
  RECT GetListRect() const override;
  HWND GetScrollBar() const override { return m_scrollBar; }
  void UpdateToolBar() override;
  int IsPaletteShown() const override { return m_visible && m_hWnd && !m_shaded; }

  static constexpr int kToolBarId = 200;
  // The tool bar of the Undo, Redo and menu buttons (a "ToolbarWindow32").
  HWND GetToolBar() const { return m_toolBar; }
  // Runs a tool bar command; 1 when handled.
  int OnCommand(int id);
  // Sets the history menu's items as the top page window sets its Edit
  // menu's undo and redo: enabled and named after the step, or greyed
  // with their "invalid" texts. Every item stays enabled without a page window.
  void PrepareHistoryMenu(HMENU popup);

protected:
  void ReportError(int code) override;
  // The window whose command states the tool bar and menu take: the top
  // page window, through its Edit menu states.
  virtual int HasCommandStateWindow() const;
  virtual void UpdateEditCommandStates(PKCmdUI* ui);

private:
  // The tool bar; -1 (no window) when it cannot be made.
  int CreateControls();
  void ShowHistoryMenu();
  void OnVScroll(int request);
  int OnCommandHandled(int id, int code, LRESULT* result);

  // The hint of a tool bar button into its tool tip.
  int OnToolTipText(NMHDR* header);

  HWND m_toolBar = nullptr;
  HWND m_scrollBar = nullptr;
};

// A new history palette window object (its window is made by Create).
PKPaletteWindow* CreateHistoryPaletteWindow();

}  // namespace PKTOOL
