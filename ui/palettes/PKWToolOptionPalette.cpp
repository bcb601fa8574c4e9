#include "PKWToolOptionPalette.h"

#include <algorithm>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKCustombrushParam.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolCategory.h"
#include "PKToolKinds.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolPaletteWindows.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

constexpr int kSettingMenuId = 215;
constexpr int kFirstListId = 1;
constexpr int kWidth = PKToolOptionPalette::kDefaultWidth;

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

int CustombrushStyle(PKTool* tool) {
  auto* record = tool ? dynamic_cast<PKCustombrushParam*>(tool->GetParam()) : nullptr;
  return record ? record->brushStyle : 0;
}

}  // namespace

PKWToolOptionPalette::PKWToolOptionPalette() { PKToolPaletteWindows::SetOptionPalette(this); }

PKWToolOptionPalette::~PKWToolOptionPalette() {
  PKToolPaletteWindows::ForgetOptionPalette(this);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void PKWToolOptionPalette::GetWndClassName(KxString* out) { *out = "PKWToolOptionPalette"; }

PKToolPaletteBase* PKWToolOptionPalette::GetMainPalette() const { return PKToolPaletteWindows::MainPalette(); }

HWND PKWToolOptionPalette::GetViewWindow(int panelId) const {
  for (size_t i = 0; i < m_panels.size(); ++i)
    if (m_panels[i] == panelId) return m_views[i];
  return nullptr;
}

void PKWToolOptionPalette::RebuildViews(PKTool* tool) {
  m_tool = tool;
  std::vector<int> wanted;
  if (tool) {
    ToolOptionStateList list;
    BuildOptionPanelList(list, tool->kind, detailMode, CustombrushStyle(tool));
    for (int i = 0; i < list.GetCount(); ++i) wanted.push_back(list[i].panelId);
  }
  // Views of panels still listed stay (moved to their new place); the others go.
  std::vector<HWND> views;
  for (int panel : wanted) {
    HWND view = GetViewWindow(panel);
    if (!view && m_hWnd) {
      char name[32] = "";
      GetOptionPanelName(name, panel);
      view = ::CreateWindowExA(0, "STATIC", name, WS_CHILD | WS_VISIBLE | SS_SUNKEN, 0, 0, kWidth, kViewHeight,
                               m_hWnd, (HMENU)(INT_PTR)(kFirstView + panel), kxwGetInstanceHandle(), nullptr);
    }
    views.push_back(view);
  }
  for (size_t i = 0; i < m_panels.size(); ++i)
    if (std::find(wanted.begin(), wanted.end(), m_panels[i]) == wanted.end() && m_views[i] &&
        ::IsWindow(m_views[i]))
      ::DestroyWindow(m_views[i]);
  m_panels = wanted;
  m_views = views;
  if (!m_hWnd) return;
  KxString title;
  if (tool) {
    KxString name;
    tool->GetDisplayName(name, 1);
    title = "[";
    title += name;
    title += "] ";
  }
  char text[64] = "";
  ::LoadStringA(Module(), kStringTitle, text, sizeof text);
  title += text;
  ::SetWindowTextA(m_hWnd, title.GetStr());
  ::EnableWindow(::GetDlgItem(m_hWnd, kSettingButton), tool && !SettingMenuItems(tool).empty());
  PlaceViews();
}

void PKWToolOptionPalette::PlaceViews() {
  int y = kBandHeight;
  for (HWND view : m_views) {
    if (!view) continue;
    ::MoveWindow(view, 0, y, kWidth, kViewHeight, TRUE);
    y += kViewHeight;
  }
  if (m_shaded) return;
  // The palette takes the size of its views.
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  const int extraX = (window.right - window.left) - client.right, extraY = (window.bottom - window.top) - client.bottom;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth + extraX, y + extraY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HMENU PKWToolOptionPalette::BuildSettingMenu(PKTool* tool) const {
  HMENU loaded = ::LoadMenuA(Module(), MAKEINTRESOURCEA(kSettingMenuId));
  HMENU source = loaded ? ::GetSubMenu(loaded, 0) : nullptr;
  HMENU menu = ::CreatePopupMenu();
  for (int command : SettingMenuItems(tool)) {
    if (command == 0) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    char text[128] = "";
    if (source) ::GetMenuStringA(source, static_cast<UINT>(command), text, sizeof text, MF_BYCOMMAND);
    UINT flags = MF_STRING;
    if ((command == kCmdSimple && detailMode == 0) || (command == kCmdDetailed && detailMode == 1)) flags |= MF_CHECKED;
    ::AppendMenuA(menu, flags, static_cast<UINT_PTR>(command), text);
  }
  if (loaded) ::DestroyMenu(loaded);
  return menu;
}

int PKWToolOptionPalette::ShowSettingMenu(PKTool* tool, int x, int y, HWND owner) {
  HMENU menu = BuildSettingMenu(tool);
  if (!menu) return 0;
  int chosen = 0;
  if (::GetMenuItemCount(menu) > 0)
    chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, x, y, 0, owner ? owner : m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return chosen;
}

void PKWToolOptionPalette::ShowSettingList(PKToolPaletteBase* palette, PKToolPaletteToolItem* item, int x, int y) {
  if (!palette || !item) return;
  HMENU menu = ::CreatePopupMenu();
  PKToolCategory& tools = item->tools;
  for (int i = 0; i < tools.GetCount(); ++i) {
    KxString name;
    tools.GetToolAt(i)->GetDisplayName(name, 1);
    ::AppendMenuA(menu, MF_STRING | (i == tools.GetCurrentIndex() ? MF_CHECKED : 0),
                  static_cast<UINT_PTR>(kFirstListId + i), name.GetStr());
  }
  const int chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, x, y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  if (chosen < kFirstListId || chosen >= kFirstListId + tools.GetCount()) return;
  PKTool* tool = tools.GetToolAt(chosen - kFirstListId);
  palette->SelectTool(tool);
  // The button shows the new setting's picture.
  palette->RefreshToolButton(tool);
}

// ---- PKPaletteWindow ----

void PKWToolOptionPalette::SetVisible(int visible, int apply) {
  m_visible = visible ? 1 : 0;
  if (apply && m_hWnd) ::ShowWindow(m_hWnd, m_visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void PKWToolOptionPalette::ToggleVisible() {
  SetVisible(!m_visible, 1);
  if (m_visible && m_hWnd) ::SetActiveWindow(m_hWnd);
}

void PKWToolOptionPalette::ToggleVisibleNoActivate() { SetVisible(!m_visible, 1); }

void PKWToolOptionPalette::ToggleShade() {
  if (!m_hWnd) return;
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  if (!m_shaded) {
    m_unshaded = window;
    m_shaded = 1;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, (window.bottom - window.top) - client.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    m_shaded = 0;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_unshaded.right - m_unshaded.left, m_unshaded.bottom - m_unshaded.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceViews();
  }
}

void PKWToolOptionPalette::LoadPlacement(KxPreferenceFile* file) {
  Placement placement;
  placement.rect = KxRect(0, 0, kDefaultWidth, kDefaultHeight);
  placement.visible = 1;
  if (file) {
    ReadPreferences(*file);
    ReadPosition(*file, placement);
  }
  if (!Create(PKToolPaletteWindows::MainFrame(), kStyle, WS_EX_TOOLWINDOW, nullptr, "", placement.rect.left,
              placement.rect.top, placement.rect.Width(), placement.rect.Height()))
    return;
  char text[32] = "";
  ::LoadStringA(Module(), 5203, text, sizeof text);
  ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kWidth - 60, 2, 58, 20, m_hWnd,
                    (HMENU)(INT_PTR)kSettingButton, kxwGetInstanceHandle(), nullptr);
  RebuildViews(PKToolPaletteWindows::SelectedTool());
  m_visible = 0;
  SetVisible(placement.visible, 1);
  if (placement.shaded) ToggleShade();
}

void PKWToolOptionPalette::SavePlacement(KxPreferenceFile& file) {
  WritePreferences(file);
  Placement placement;
  RECT r{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  if (m_shaded) r = m_unshaded;
  placement.rect = KxRect(r.left, r.top, r.right, r.bottom);
  placement.visible = m_visible;
  placement.shaded = m_shaded;
  WritePosition(file, placement);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void PKWToolOptionPalette::GetDefaultSize(int& width, int& height) const {
  auto* self = const_cast<PKWToolOptionPalette*>(this);
  if (detailMode != 0) self->SetDetailMode(0);
  RECT r{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  if (m_shaded) r = m_unshaded;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

int PKWToolOptionPalette::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                               DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) != kSettingButton || HIWORD(wParam) != BN_CLICKED) return 0;
      return RunMapEntry(result, [&] {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(m_hWnd, kSettingButton), &r);
        PKTool* tool = m_tool;
        const int command = ShowSettingMenu(tool, r.left, r.bottom, m_hWnd);
        if (command) RunSettingCommand(tool, command);
      });
    case WM_CLOSE:
      return RunMapEntry(result, [&] { SetVisible(0, 1); });
    case WM_NCLBUTTONDBLCLK:
      if (wParam != HTCAPTION) return 0;
      return RunMapEntry(result, [&] { ToggleShade(); });
  }
  return 0;
}

}  // namespace PKTOOL
