// What the colour-pick tool samples: all layers, the tone at the clicked
// point, the colour converted from opacity, and the average over a square of
// a given size (or, hidden, over a range).
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKColorPickParam;

class PKWColorPickOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 901 };
  enum : int { kAllLayers = 1316, kUseRound = 1484, kRound = 1483, kRoundPopup = 1231, kRoundLabel = 1485,
               kGetTone = 1317, kGetColor = 1570, kArea = 1435 };

  PKWColorPickOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& RoundEdit() { return m_round.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKColorPickParam* Param() const;
  void EnableRound(bool enable);

  PKOptionValueRow m_round;
};

}  // namespace PKTOOL
