// The object-selection tool's options: how rulers are picked (all their
// continuous points, on every layer) and the guides snapping to rulers at a
// given interval.
#pragma once

#include "KxWEdit.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKSelectObjectParam;

class PKWSelectObjectOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 526 };
  enum : int { kRulerContinuous = 1231, kGuideSnapRuler = 1246, kInterval = 1247, kAllLayers = 1316, kIntervalPopup = 100 };

  PKWSelectObjectOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& IntervalEdit() { return m_interval.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKSelectObjectParam* Param() const;

  PKOptionValueRow m_interval;
};

}  // namespace PKTOOL
