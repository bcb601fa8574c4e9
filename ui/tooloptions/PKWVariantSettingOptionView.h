// The setting row of a tool: a button with the name of the tool's setting
// (control 1479), which opens the list of the kind's settings below it, and
// the setting menu's button.
#pragma once

#include "KxWFlatButton.h"
#include "PKWSettingOptionView.h"

namespace PKTOOL {

class PKWVariantSettingOptionView : public PKWSettingOptionView {
public:
  enum : int { kNameButton = 1479 };
  enum : UINT { kStringHint = 5801 };

  explicit PKWVariantSettingOptionView(int viewKind = kOptionPanelVariantSetting, UINT templateId = kTemplate);

  void BindControls() override;
  int OnInitDialog() override;
  // The name button shows the tool's setting name, its hint names it too.
  void Refresh() override;
  // Opens the list of the kind's settings at the name button's bottom centre.
  void OnSettingNameButton();
  const KxWFlatButton& NameButton() const { return m_nameButton; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  KxWFlatButton m_nameButton;
};

}  // namespace PKTOOL
