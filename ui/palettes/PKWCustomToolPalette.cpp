/*
 * Puts a header of two buttons on top of the custom tool palette: one names the current setting
 * and opens the list of settings, the other opens a command menu. CreateCustomItemWindow makes
 * both when the selector item needs its window, and m_selector and m_menuButton remember them for
 * layout, refresh and removal. A click comes in through OnOtherCommand, and OnHeaderButton runs
 * the popup and then brings header and items up to date. The remaining work goes to the base
 * class.
 */
#include "PKWCustomToolPalette.h"

#include <new>

#include "KxString.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

}  // namespace

PKPaletteWindow* CreateCustomToolPalette() {
  // The nothrow form gives null instead of an exception when memory runs out, hence the test
  // before the flag is set.
  auto* palette = new (std::nothrow) PKWCustomToolPalette;
  if (palette) palette->flags |= PKCustomToolPalette::kFlagSelector;
  return palette;
}

PKWCustomToolPalette::~PKWCustomToolPalette() {
  DestroyPaletteWindow();
  // The qualified name states which version runs: inside a destructor no override of a further
  // derived class can be reached.
  PKWCustomToolPalette::RemoveAllItems();
}

void PKWCustomToolPalette::GetWndClassName(KxString* out) { *out = "PKCustomToolPalette"; }

// The buffer is static, so the string is loaded once for all palettes and the returned pointer
// stays valid. A failed load leaves it empty and is tried again on the next call.
const char* PKWCustomToolPalette::Title() const {
  static char title[32] = "";
  if (!title[0]) ::LoadStringA(Module(), kStringTitle, title, sizeof title);
  return title;
}

void PKWCustomToolPalette::Initialise() {
  // Settings are loaded before the rebuild, so a selector button made then can already show the
  // current name.
  if (flags & kFlagSelector) ReloadSettings(current);
  Rebuild(nullptr);
}

int PKWCustomToolPalette::CreateCustomItemWindow(PKToolPaletteItem* item) {
  if (!m_hWnd) return 0;
  // Control 10 fills the selector but for the menu button at its right end.
  auto* setting = new KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kFramed);
  // For an item 100 pixels wide the setting button gets the left 80 and the menu button the last
  // 20.
  if (!setting->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kSettingButton, "", item->rect.left, item->rect.top,
                       item->rect.Width() - kMenuButtonWidth, item->rect.Height())) {
    // Nothing has been stored in the item or in m_selector yet, so a failure leaves no pointer to
    // the deleted button.
    delete setting;
    return 0;
  }
  item->window = setting;
  item->controlId = kSettingButton;
  m_selector = item;
  m_menuButton = new KxWFlatButton(KxWFlatButton::kArrowFace | KxWFlatButton::kFramed);
  if (!m_menuButton->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kMenuButton, "",
                            item->rect.right - kMenuButtonWidth, item->rect.top, kMenuButtonWidth,
                            item->rect.Height())) {
    // The palette works without the menu button, so its failure is not reported; other methods
    // test m_menuButton for null.
    delete m_menuButton;
    m_menuButton = nullptr;
  }
  UpdateSelector();
  return 1;
}

// Frees just the menu button, which no item refers to. m_selector points at an item, so it is
// dropped before the base removes the items.
void PKWCustomToolPalette::RemoveAllItems() {
  if (m_menuButton) {
    if (m_menuButton->GetHandle() && ::IsWindow(m_menuButton->GetHandle())) ::DestroyWindow(m_menuButton->GetHandle());
    delete m_menuButton;
    m_menuButton = nullptr;
  }
  m_selector = nullptr;
  PKWToolPaletteT<PKCustomToolPalette, PKPaletteWindow::kCustomTool>::RemoveAllItems();
}

void PKWCustomToolPalette::LayoutControls() {
  PKWToolPaletteT<PKCustomToolPalette, PKPaletteWindow::kCustomTool>::LayoutControls();
  if (!m_selector) return;
  const KxRect& r = m_selector->rect;
  if (m_selector->window)
    ::MoveWindow(m_selector->window->GetHandle(), r.left, r.top, r.Width() - kMenuButtonWidth, r.Height(), TRUE);
  if (m_menuButton)
    ::MoveWindow(m_menuButton->GetHandle(), r.right - kMenuButtonWidth, r.top, kMenuButtonWidth, r.Height(), TRUE);
}

void PKWCustomToolPalette::RefreshPalette() {
  if (m_visible && !m_shaded) {
    UpdateSelector();
    RefreshMenuItems();
  }
  PKWToolPaletteT<PKCustomToolPalette, PKPaletteWindow::kCustomTool>::RefreshPalette();
}

void PKWCustomToolPalette::UpdateSelector() {
  if (!m_selector || !m_selector->window) return;
  CustomPaletteSetting setting;
  GetCurrentSetting(setting);
  KxString text = setting.name;
  // An empty path, not an empty name, is what marks that there is no setting.
  if (setting.path.IsEmpty()) {
    char none[64] = "";
    ::LoadStringA(Module(), kStringNoSetting, none, sizeof none);
    text = none;
  }
  m_selector->window->SetItemText(text.GetStr(), 0);
  ::EnableWindow(m_selector->window->GetHandle(), setting.path.IsEmpty() ? FALSE : TRUE);
  ::InvalidateRect(m_selector->window->GetHandle(), nullptr, TRUE);
}

// Entry ids are 65001 plus the index, so the third setting has id 65003; OnHeaderButton subtracts
// the same base.
HMENU PKWCustomToolPalette::BuildSettingsMenu() const {
  HMENU menu = ::CreatePopupMenu();
  const std::vector<CustomPaletteSetting>& all = GetSettings();
  for (size_t i = 0; i < all.size(); ++i)
    ::AppendMenuA(menu, MF_STRING | (static_cast<int>(i) == GetCurrentIndex() ? MF_CHECKED : 0),
                  static_cast<UINT_PTR>(kFirstSettingId + static_cast<int>(i)), all[i].name.GetStr());
  return menu;
}

void PKWCustomToolPalette::OnHeaderButton(int controlId) {
  HWND control = ::GetDlgItem(m_hWnd, controlId);
  RECT r{};
  if (control) ::GetWindowRect(control, &r);
  if (controlId == kSettingButton) {
    HMENU menu = BuildSettingsMenu();
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of posting WM_COMMAND.
    const int chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    const int index = chosen - kFirstSettingId;
    if (chosen && index >= 0 && index < static_cast<int>(GetSettings().size())) ChooseSetting(index);
  } else if (controlId == kMenuButton) {
    HMENU loaded = ::LoadMenuA(Module(), MAKEINTRESOURCEA(kCustomMenu));
    HMENU popup = loaded ? ::GetSubMenu(loaded, 0) : nullptr;
    const int chosen =
        popup ? ::TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RETURNCMD, (r.left + r.right) / 2, r.bottom, 0, m_hWnd,
                                 nullptr)
              : 0;
    // Destroying the loaded menu frees its popup as well; the chosen id is a plain number and
    // remains usable.
    if (loaded) ::DestroyMenu(loaded);
    // SendMessage returns only after the main frame has handled the command, so the updates below
    // see its effect.
    if (chosen) ::SendMessageA(PKToolPaletteWindows::MainFrame(), WM_COMMAND, MAKELONG(chosen, 0), 0);
  }
  UpdateSelector();
  RefreshMenuItems();
}

void PKWCustomToolPalette::OnOtherCommand(UINT id, UINT code) {
  if ((id == kSettingButton || id == kMenuButton) && code == BN_CLICKED) {
    OnHeaderButton(static_cast<int>(id));
    return;
  }
  PKWToolPaletteT<PKCustomToolPalette, PKPaletteWindow::kCustomTool>::OnOtherCommand(id, code);
}

}  // namespace PKTOOL
