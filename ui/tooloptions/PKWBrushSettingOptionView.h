// The setting row of the drawing tools: a button with the drawing tool kind's
// picture, which offers the other drawing tool kinds, then the setting's name
// and the setting menu.
#pragma once

#include "KxWFlatButton.h"
#include "PKWVariantSettingOptionView.h"

namespace PKTOOL {

class PKWBrushSettingOptionView : public PKWVariantSettingOptionView {
public:
  enum : UINT { kBrushTemplate = 221, kStringKindHint = 5800 };
  enum : int { kKindButton = 1478, kFirstKindCommand = 65001, kFirstDrawingKind = 15, kLastDrawingKind = 20 };

  PKWBrushSettingOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  // The kind's picture, then the setting row.
  void Refresh() override;
  // The drawing tool kinds that have tools, the view's own checked (the
  // caller destroys it).
  HMENU BuildKindMenu() const;
  // Makes the chosen drawing tool kind current; 0 for no choice.
  void ChooseKind(int command);
  // Button 1478: the kind menu at the button's bottom-left corner.
  void OnToolKindButton();

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  void ShowKindPicture(int kind);

  KxWFlatButton m_kindButton;
};

}  // namespace PKTOOL
