// The concentration-line page of the property palette, shown while the page
// window previews concentration lines in a temporary copy of the current
// layer (see PKWEffectLineLinesPage). Its four edit modes choose what a press
// on the page does: nothing (hand), move the centre, draw the start-distance
// outline, or reshape it. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKFilterConcentrateLine.h"
#include "PKWEffectLinePage.h"
#include "PKWEffectLineSetDlg.h"

namespace PKTOOL {

// The saved sets of concentration-line settings behind the page's "编辑..."
// button.
class PKWConcentrateLineSetDlg : public PKWEffectLineSetDlg<_CONCENTRATELINE_DATA, 15552> {
public:
  using PKWEffectLineSetDlg::PKWEffectLineSetDlg;
};

class PKWConcentrateLineDlg : public PKWEffectLineLinesPage<PKFilterConcentrateLine, PKWConcentrateLineSetDlg, 11, 4> {
public:
  enum : UINT { kTemplateId = 586 };
  enum : int {
    kHandButton = 1192, kMoveButton = 1265, kDrawLagButton = 1267, kShapeLagButton = 1269,
    kLagCheck = 1261, kLagEdit = 1020,
  };
  // The numbers of the page: length, width, interval, bend and deviation,
  // each with its variation, and the start distance.
  enum : int { kLagRow = 10 };
  static const NumberRow kRows[kNumberCount];

  PKWConcentrateLineDlg();

  void CommitNumber(int row) override;

protected:
  void RefreshView(int invalidate) override;
  int OnOwnCommand(int id, int code, LRESULT* result) override;
  int OnOwnCheck(int id, int on) override;
  void ShowOwnSettings() override;
  void OnModeChosen(int32_t mode) override;
};

}  // namespace PKTOOL
