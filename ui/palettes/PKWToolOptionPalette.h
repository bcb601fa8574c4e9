// The tool option palette's window: a tool window owned by the main frame
// that shows the option views of the selected tool. It rebuilds its views
// whenever a tool palette selects a tool: the panels of the tool's panel list
// (in the detailed mode the user's stored arrangement of the kind), views of
// panels still listed kept and moved, the others made or destroyed; its title
// names the tool. A setting button above the views opens the setting menu,
// whose commands the palette's logic runs. Placement and list settings are
// kept in its placement file.
// User-interface thread only.
#pragma once

#include <vector>

#include "KxWWindowImplT.h"
#include "PKPaletteWindow.h"
#include "PKToolOptionPalette.h"

namespace PKTOOL {

class PKTool;
class PKToolPaletteBase;
class PKToolPaletteToolItem;

class PKWToolOptionPalette : public KxWWindowImplT<KxWindow>, public PKToolOptionPalette, public PKPaletteWindow {
public:
  enum { kSettingButton = 100, kFirstView = 200, kViewHeight = 20, kBandHeight = 24, kStringTitle = 5200 };
  static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

  PKWToolOptionPalette();
  ~PKWToolOptionPalette() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND GetHandle() const override { return m_hWnd; }
  int IsVisible() const override { return m_visible; }
  int IsShaded() const override { return m_shaded; }
  void SetVisible(int visible, int apply) override;
  void ToggleVisible() override;
  void ToggleVisibleNoActivate() override;
  void ToggleShade() override;
  void LoadPlacement(KxPreferenceFile* file) override;
  void SavePlacement(KxPreferenceFile& file) override;
  // Switches to the simple mode and answers the size its views then take.
  void GetDefaultSize(int& width, int& height) const override;
  const char* GetKindCode() const override { return "ToolOption"; }

  // ---- PKToolOptionPalette ----
  PKToolPaletteBase* GetMainPalette() const override;
  void RebuildOptionViews() override { RebuildViews(m_tool); }

  // Shows the option views of the tool (null: none).
  void RebuildViews(PKTool* tool);
  PKTool* GetTool() const { return m_tool; }
  // The option panels shown, top first.
  const std::vector<int>& GetShownPanels() const { return m_panels; }
  HWND GetViewWindow(int panelId) const;

  // The setting menu of the tool, built from menu 215 (the caller destroys it).
  HMENU BuildSettingMenu(PKTool* tool) const;
  // Tracks the setting menu at the screen point; the chosen command or 0.
  int ShowSettingMenu(PKTool* tool, int x, int y, HWND owner);
  // The list of the settings of a settings button's kind at the screen point;
  // choosing one makes the palette select it.
  void ShowSettingList(PKToolPaletteBase* palette, PKToolPaletteToolItem* item, int x, int y);

private:
  void PlaceViews();

  PKTool* m_tool = nullptr;
  std::vector<int> m_panels;
  std::vector<HWND> m_views;  // by m_panels
  int32_t m_visible = 1;
  int32_t m_shaded = 0;
  RECT m_unshaded{};
};

}  // namespace PKTOOL
