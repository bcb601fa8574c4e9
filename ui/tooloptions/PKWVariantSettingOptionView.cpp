/*
 * Keeps the name button's text and hint in step with the setting name of the tool's record, and
 * opens the list of settings from that button. A click goes from OnViewMessage to
 * OnSettingNameButton, which hands a screen position and the tool to the option palette. Other
 * messages pass to the base class.
 */
#include "PKWVariantSettingOptionView.h"

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParam.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

PKWVariantSettingOptionView::PKWVariantSettingOptionView(int viewKind, UINT templateId)
    : PKWSettingOptionView(viewKind, templateId), m_nameButton(KxWFlatButton::kFramed) {}

void PKWVariantSettingOptionView::BindControls() {
  PKWSettingOptionView::BindControls();
  RegisterControl(&m_nameButton, kNameButton);
}

int PKWVariantSettingOptionView::OnInitDialog() {
  m_nameButton.SetStyle(KxWFlatButton::kFramed, 0);
  return PKWSettingOptionView::OnInitDialog();
}

void PKWVariantSettingOptionView::Refresh() {
  PKToolParam* record = tool ? tool->GetParam() : nullptr;
  // Without a tool or record the name is empty, so the button text is cleared and the hint ends in
  // empty brackets.
  const KxString name = record ? record->GetSettingName() : KxString();
  m_nameButton.SetItemText(name.GetStr(), 0);
  KxString hint;
  LoadPalettesString(hint, kStringHint);
  hint += " [";
  hint += name;
  hint += "]";
  m_nameButton.SetItemHint(hint.GetStr(), 0, m_nameButton.GetHintWindow(), 1);
  ::InvalidateRect(m_nameButton.GetHandle(), nullptr, TRUE);
}

void PKWVariantSettingOptionView::OnSettingNameButton() {
  PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette();
  if (!palette) return;
  RECT r{};
  ::GetWindowRect(m_nameButton.GetHandle(), &r);
  // GetWindowRect gives screen coordinates: a button from 100 to 180 puts the list at x 140, at
  // its lower edge.
  palette->ShowToolListPopup((r.left + r.right) / 2, r.bottom, tool);
}

int PKWVariantSettingOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kNameButton && HIWORD(wParam) == BN_CLICKED) {
    OnSettingNameButton();
    *result = 0;
    return 1;
  }
  return PKWSettingOptionView::OnViewMessage(message, wParam, lParam, result);
}

}  // namespace PKTOOL
