// An option view with the setting menu's button (control 1480): the menu of
// the tool option palette for the view's tool opens below it, and the chosen
// command runs on the tool. The base of the views that carry a tool's
// setting row.
#pragma once

#include "KxWFlatButton.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWSettingOptionView : public PKWToolOptionView {
public:
  enum : int { kMenuButton = 1480 };
  enum : UINT { kTemplate = 972 };

  explicit PKWSettingOptionView(int viewKind, UINT templateId = kTemplate);

  void BindControls() override;
  // Shows the setting menu at the button's bottom-left corner and runs the
  // chosen command.
  void OnSettingMenuButton();

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  KxWFlatButton m_menuButton;
};

}  // namespace PKTOOL
