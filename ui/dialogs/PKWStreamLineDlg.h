// The stream-line page of the property palette, shown while the page window
// previews stream lines in a temporary copy of the current layer (see
// PKWEffectLineLinesPage). The three edit-mode buttons choose what a press on
// the page does: nothing (hand), move the row's centre, or draw the row's
// shift curve. A set chosen in the set dialog brings its own centre; the page
// opens where the last stream-line page stood. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKFilterStreamLine.h"
#include "PKWEffectLinePage.h"
#include "PKWEffectLineSetDlg.h"

namespace PKTOOL {

// The saved sets of stream-line settings behind the page's "编辑..." button.
class PKWStreamLineSetDlg : public PKWEffectLineSetDlg<_STREAMLINE_DATA, 15550> {
public:
  using PKWEffectLineSetDlg::PKWEffectLineSetDlg;
};

class PKWStreamLineDlg : public PKWEffectLineLinesPage<PKFilterStreamLine, PKWStreamLineSetDlg, 12, 3> {
public:
  enum : UINT { kTemplateId = 675 };
  enum : int {
    kHandButton = 1192, kMoveButton = 1265, kMoveDrawingButton = 1267,
    kPasteModeList = kColorCombo, kPresetList = kSetCombo,
    kAlignButton = 1499, kArrangeStart = 1500, kArrangeCentre = 1501, kArrangeEnd = 1502,
    kCountEdit = 1342,
  };
  // The numbers of the page: count, length, width, angle, bend and spacing,
  // each but the count with its variation, and the shift.
  enum : int { kCountRow = 0 };
  static const NumberRow kRows[kNumberCount];

  PKWStreamLineDlg();

  int IsClosing() const { return m_initialising; }
  void OnEditModeClick(int id) { OnModeButton(id); }
  void CommitNumber(int row) override;
  void OnArrange(int id);
  void OnAlign();

protected:
  const PKLayer* PasteLayer() const override;
  int OnOwnCommand(int id, int code, LRESULT* result) override;
  void ShowOwnSettings() override;
};

}  // namespace PKTOOL
