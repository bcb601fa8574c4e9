// The custom brush's airbrush: spray range and density, each with its
// minimum (the minimums only while the pen drives their value); usable with
// the airbrush style (and with none), off for the pen and stamp styles. The
// range and density captions open the brush control dialog on their pages.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWCustombrushAirbrushOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 907 };
  enum : int {
    kSpray = 1009, kSprayPopup = 1472, kSprayMinimum = 1477, kSprayMinimumPopup = 1478, kDensity = 1010,
    kDensityPopup = 1473, kDensityMinimum = 1480, kDensityMinimumPopup = 1481, kSprayLabel = 1474,
    kDensityLabel = 1475, kSprayPage = 5, kDensityPage = 6
  };

  PKWCustombrushAirbrushOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& Edit(int id);
  const KxWFlatButton& LabelButton(int id) const { return id == kDensityLabel ? m_densityLabel : m_sprayLabel; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_spray, m_sprayMinimum, m_density, m_densityMinimum;
  KxWFlatButton m_sprayLabel, m_densityLabel;
};

}  // namespace PKTOOL
