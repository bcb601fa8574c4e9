/*
 * Links the menu button to the tool option palette. A click has the palette show its menu under
 * the button, and the command it returns goes back to the same palette with the tool that was
 * current when the menu opened.
 */
#include "PKWSettingOptionView.h"

#include "PKToolPaletteWindows.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

PKWSettingOptionView::PKWSettingOptionView(int viewKind, UINT templateId)
    : PKWToolOptionView(viewKind, templateId), m_menuButton(KxWFlatButton::kArrowFace) {}

void PKWSettingOptionView::BindControls() { RegisterControl(&m_menuButton, kMenuButton); }

void PKWSettingOptionView::OnSettingMenuButton() {
  PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette();
  // Without an option palette nothing opens, yet OnViewMessage still reports the click as handled.
  if (!palette) return;
  RECT r{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kMenuButton), &r);
  // The command may rebuild the palette's views: nothing of this view is
  // used after it.
  PKTool* shown = tool;
  const int command = palette->ShowSettingMenu(shown, r.left, r.bottom, m_hWnd);
  palette->RunSettingCommand(shown, command);
}

int PKWSettingOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != kMenuButton || HIWORD(wParam) != BN_CLICKED) return 0;
  OnSettingMenuButton();
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
