// The history palette's window: a sizable tool window with the tool bar
// (Undo, Redo and the history menu) above the list of steps and the list's
// scroll bar. It keeps at least 80 x 100 pixels of client area, hands paint,
// size, scroll, wheel and clicks to its PKHistoryPalette logic, and keeps its
// placement in its placement file. The frame over it hides it on close and
// rolls it up to its caption.
#pragma once

#include "KxWFlatButton.h"
#include "PKHistoryPalette.h"
#include "PKWPaletteFrame.h"

namespace PKTOOL {

class PKWHistoryPalette : public PKWPaletteFrameT<PKHistoryPalette> {
public:
  static constexpr uint32_t kTitleId = 8001;  // "历史记录"
  static constexpr int kToolBarHeight = 24;
  static constexpr int kBitmap = 635;
  static constexpr int kMenu = 671;
  static constexpr int kMinWidth = 80, kMinHeight = 100;

  PKWHistoryPalette() = default;
  ~PKWHistoryPalette() override = default;

  void GetWndClassName(KxString* out) override { *out = "PKHistoryPalette"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKLegacyPaletteWindow ----
  uint32_t GetDocumentKinds() const override { return 2; }
  void LoadPlacement(KxPreferenceFile* file) override;
  void SavePlacement(KxPreferenceFile& file) override;
  void GetDefaultSize(int& width, int& height) const override {
    width = 190;
    height = 150;
  }
  const char* GetKindCode() const override { return "History"; }
  void SetVisible(int visible, int apply) override;

  // ---- PKHistoryPalette ----
  RECT GetListRect() const override;
  HWND GetScrollBar() const override { return m_scrollBar; }
  void UpdateToolBar() override;
  int IsPaletteShown() const override { return m_visible && m_hWnd && !m_shaded; }

  // The tool bar's Undo, Redo and menu buttons, by command.
  KxWFlatButton& GetButton(int command);
  // Runs a tool bar command; 1 when handled.
  int OnCommand(int id);

protected:
  void ReportError(int code) override;

private:
  void CreateControls();
  void ShowHistoryMenu();
  void OnVScroll(int request);
  int OnCommandHandled(int id, int code, LRESULT* result);

  KxWFlatButton m_undo, m_redo, m_menu;
  HWND m_scrollBar = nullptr;
};

// A new history palette window object (its window is made by LoadPlacement).
PKLegacyPaletteWindow* CreateHistoryPaletteWindow();

}  // namespace PKTOOL
