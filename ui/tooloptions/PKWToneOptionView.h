// The screen tone the gradation tool makes: lines per inch (typed or chosen
// from a menu of common rulings) and the angle.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKToneParam;

class PKWToneOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 715, kStringPresetFormat = 11070 };
  enum : int { kLines = 1049, kAngle = 1050, kPresetButton = 1051, kAnglePopup = 1052 };
  enum : int { kPresetCount = 10 };
  // The rulings of the preset menu, entries 1 to 10 in this order.
  static const double kPresetLines[kPresetCount];

  PKWToneOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  // The preset menu at the button's lower-left corner; a choice goes through
  // ChoosePreset.
  void ShowPresetMenu();
  // Entry 1 to 10 of the menu: the lines edit takes its value, whose change
  // then reaches the record. Other entries change nothing.
  void ChoosePreset(int entry);

  KxWEdit& LinesEdit() { return m_lines; }
  KxWEdit& AngleEdit() { return m_angle.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKToneParam* Param() const;

  KxWEdit m_lines;
  KxWFlatButton m_preset;
  PKOptionValueRow m_angle;
};

}  // namespace PKTOOL
