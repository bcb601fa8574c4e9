// The panel tool's setting row: five check buttons choosing how a panel's
// outline is drawn (rectangle, ellipse, polygon, polyline, lasso), the
// current one checked, and the setting menu's button. Choosing another way
// refreshes every view of the palette, since the way decides which of their
// options apply.
#pragma once

#include "KxWFlatButton.h"
#include "PKWSettingOptionView.h"

namespace PKTOOL {

class PKFrameCutParam;

class PKWFrameCutSettingOptionView : public PKWSettingOptionView {
public:
  enum : UINT { kFrameCutTemplate = 971 };
  enum : int { kFirstType = 1548, kTypeCount = 5 };

  PKWFrameCutSettingOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  // The button of the creation type checked, the others not; a type outside
  // 0 to 4 leaves them as they are.
  void Refresh() override;
  // The button of the type (0 to 4) was clicked.
  void ChooseType(int type);
  const KxWFlatButton& TypeButton(int type) const { return m_types[type]; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKFrameCutParam* Param() const;
  void CheckType(int type);

  KxWFlatButton m_types[kTypeCount];
};

}  // namespace PKTOOL
