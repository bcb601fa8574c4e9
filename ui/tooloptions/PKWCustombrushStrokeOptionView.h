// The custom brush's stroke: the distance between stamps and its minimum (the
// minimum only while the pen drives the distance); the whole view is off for
// the pen style, which draws a line and no stamps. The interval's caption
// opens the brush control dialog on its page.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWCustombrushStrokeOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 899 };
  enum : int {
    kInterval = 1476, kIntervalPopup = 1475, kMinimum = 1473, kMinimumPopup = 1474, kIntervalLabel = 1478,
    kIntervalPage = 4
  };

  PKWCustombrushStrokeOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& Edit(int id) { return id == kMinimum ? m_minimum.edit : m_interval.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_interval, m_minimum;
  KxWFlatButton m_intervalLabel;
};

}  // namespace PKTOOL
