// The tool option palette's window: a tool window owned by the main frame
// that shows a stack of option views for the selected tool, top to bottom.
// Whenever a tool palette selects a tool it rebuilds the stack from the
// tool's panel list (in the detailed mode the user's stored arrangement of
// the kind): views of kinds still listed are kept, handed the new tool and
// moved to their place, the others are destroyed, missing ones are made by
// the view factory. Its title names the tool; it takes the size of its
// views. In the detailed mode titled views have caption bars: collapsing one
// and dragging one to another place are kept in the kind's stored list.
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "PKBrushPatternListCtrl.h"
#include "PKPaletteLogicT.h"
#include "PKToolListCtrl.h"
#include "PKToolOptionPalette.h"
#include "PKWBrushHeadListPopup.h"
#include "PKWChildViewPaletteT.h"
#include "PKWToolListPopup.h"

namespace PKTOOL {

class PKLayer;
class PKTool;
class PKWToolOptionView;

class PKWToolOptionPalette
    : public PKWChildViewPaletteT<PKPaletteLogicT<PKToolOptionPalette, PKPaletteWindow::kToolOption>> {
public:
  using Base = PKWChildViewPaletteT<PKPaletteLogicT<PKToolOptionPalette, PKPaletteWindow::kToolOption>>;
  enum : UINT { kStringTitle = 5200 };
  enum : int { kFirstListId = 1, kToolListScrollBar = 1 };

  PKWToolOptionPalette();
  ~PKWToolOptionPalette() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override;
  void GetDefaultRect(KxRect* out) const override;
  // The logic's keys (setting mode, the popups' list settings), then the
  // stack's scroll position (the views keep no keys of their own).
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;
  // Shows the selected tool's views.
  void InitialUpdate() override;
  // Switches to the simple mode and answers the size its views then take.
  void GetIdealSize(SIZE* out) const override;

  // ---- PKToolOptionPalette ----
  PKToolPaletteBase* GetMainPalette() const override;
  void RebuildOptionViews() override { RebuildViews(m_tool); }
  void NotifySettingInfoChanged() override { RefreshViews(); }

  // Shows the option views of the tool; 0 (nothing changed) without a tool.
  int RebuildViews(PKTool* tool);
  PKTool* GetTool() const { return m_tool; }
  // The views' kinds, top first.
  std::vector<int> GetShownPanels() const;
  // The view of the kind, null when none shows.
  PKWToolOptionView* GetViewOfKind(int viewKind) const;
  HWND GetViewWindow(int viewKind) const;
  // The view at the index, top first (every view of this palette is an option view).
  PKWToolOptionView* GetOptionView(int index) const;

  // ---- Notifications passed to every view; each answers the view count ----
  int RefreshViews() override;
  int SetLayer(PKLayer* layer) override { return NotifyLayerChanged(layer); }
  int UpdatePreviews();
  int NotifyColorsChanged();
  int NotifyLayerChanged(PKLayer* layer);

  // ---- The stack (laying out, scrolling and dragging are the template's) ----
  // The window size that shows every view.
  SIZE GetFittedSize() const;
  // The current order and shade states become the stored list of the kind.
  void StoreViewOrder();
  // A view was dragged to another place: the kind's stored list follows.
  void OnViewsReordered() override { StoreViewOrder(); }

  // The setting menu of the tool, built from menu 215 (the caller destroys it).
  HMENU BuildSettingMenu(PKTool* tool) const;
  // Tracks the setting menu at the screen point; the chosen command or 0.
  int ShowSettingMenu(PKTool* tool, int x, int y, HWND owner);
  // The list of every setting of the tool's kind at the screen point; the
  // chosen one becomes the selected tool when the list closes. 1 when the
  // list opened.
  int ShowToolListPopup(int x, int y, PKTool* tool);
  // The popup reported that it closes: its list settings are kept, and the
  // tool it shows chosen becomes the selected tool.
  void OnToolListPopupClosed();
  using ToolListPopup = PKWToolListPopup<PKToolListCtrl>;
  ToolListPopup* GetToolListPopup() const { return m_toolListPopup.get(); }
  // The list of the brush patterns at the screen point for a custom brush,
  // its current pattern first; 1 when the list opened.
  int ShowBrushHeadPopup(int x, int y, PKTool* tool);
  // The popup reported that it closes: its list settings are kept, and a
  // pattern chosen in it becomes the custom brush's, as an image head.
  void OnBrushHeadPopupClosed();
  // A popup's window reports that it closes: the close handler of the popup
  // whose window it is; 0 when it is neither.
  int OnPopupClosed(HWND popup);
  using BrushHeadPopup = PKWBrushHeadListPopup<PKBrushPatternListCtrl>;
  BrushHeadPopup* GetBrushHeadPopup() const { return m_brushHeadPopup.get(); }

private:
  // Resizes the window to its views unless it is rolled up; a rolled-up
  // palette opens to that size.
  void FitToViews();
  // Shown: every view is fitted to its controls again, then the palette to
  // its views.
  void OnWindowShown();
  int DetailFlag(PKTool* tool) const;

  PKTool* m_tool = nullptr;
  std::unique_ptr<ToolListPopup> m_toolListPopup;
  std::unique_ptr<BrushHeadPopup> m_brushHeadPopup;
  int32_t m_brushHeadFirstSelection = -1;
  // The open popups' windows, to know their closing notes.
  HWND m_toolListWindow = nullptr;
  PKTool* m_toolListFirstTool = nullptr;
  HWND m_brushHeadWindow = nullptr;
  int32_t m_toolListBrushLayout = 0;
  int32_t m_popupClosing = 0;
};

}  // namespace PKTOOL
