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
#include "PKToolListCtrl.h"
#include "PKWBrushHeadListPopup.h"
#include "PKToolOptionPalette.h"
#include "PKWToolListPopup.h"
#include "PKPaletteLogicT.h"
#include "PKWPaletteWindowT.h"

namespace PKTOOL {

class PKLayer;
class PKTool;
class PKWToolOptionView;

class PKWToolOptionPalette
    : public PKWPaletteWindowT<PKPaletteLogicT<PKToolOptionPalette, PKPaletteWindow::kToolOption>> {
public:
  enum : UINT { kStringTitle = 5200 };
  enum : int { kWheelStep = 10, kFirstListId = 1, kToolListScrollBar = 1 };

  PKWToolOptionPalette();
  ~PKWToolOptionPalette() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override;
  void GetDefaultRect(KxRect* out) const override;
  // The logic's keys and the scroll offset.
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
  PKWToolOptionView* GetView(int viewKind) const;
  HWND GetViewWindow(int viewKind) const;
  const std::vector<PKWToolOptionView*>& GetViews() const { return m_views; }

  // ---- Notifications passed to every view; each answers the view count ----
  int RefreshViews() override;
  int SetLayer(PKLayer* layer) override { return NotifyLayerChanged(layer); }
  int UpdatePreviews();
  int NotifyColorsChanged();
  int NotifyLayerChanged(PKLayer* layer);

  // ---- The stack ----
  // Places the views below each other at the widest view's width.
  void LayoutViews();
  // The window size that shows every view.
  SIZE GetFittedSize() const;
  int GetScrollOffset() const { return m_scroll; }
  // Scrolls by delta pixels within the stack; 1 when the offset changed.
  int ScrollBy(int delta);
  // Where a view dragged to the client point y would go: the index of the
  // view it goes in front of, or the view count for the end.
  int DropIndexAt(int y) const;
  // Moves the view to the drop index and stores the new order.
  void MoveView(PKWToolOptionView* view, int dropIndex);
  // The current order and shade states become the stored list of the kind.
  void StoreViewOrder();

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
  using BrushHeadPopup = PKWBrushHeadListPopup<PKBrushPatternListCtrl>;
  BrushHeadPopup* GetBrushHeadPopup() const { return m_brushHeadPopup.get(); }

private:
  // Window size less client size.
  void NonClientSize(int& width, int& height) const;
  void DestroyViews();
  // Resizes the window to its views unless it is rolled up.
  void FitToViews();
  void UpdateScrollBar();
  int TotalViewHeight() const;
  // Follows the pointer while the button is held, then drops the view.
  void DragReorderView(HWND viewWindow);
  // The window grows or shrinks with a view that was collapsed or expanded.
  void FitToResizedView();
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
  std::vector<PKWToolOptionView*> m_views;  // owned, top first
  int32_t m_scroll = 0;
  int32_t m_sizedShaded = 0;  // the last size change left the palette shaded
};

}  // namespace PKTOOL
