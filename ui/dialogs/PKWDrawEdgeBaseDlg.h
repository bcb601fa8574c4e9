// The draw-border dialogs: a colour (see the base), the border's position
// against the selection's boundary and its line size. Position and size start
// from, and after OK become, the values the program keeps while it runs.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWSelectColorBaseDlg.h"

namespace PKTOOL {

class PKWDrawEdgeBaseDlg : public PKWSelectColorBaseDlg {
 public:
  enum : int { kOutsideId = 1526, kOnLineId = 1527, kInsideId = 1528, kSizeId = 1530, kSizeButtonId = 1529 };

  ~PKWDrawEdgeBaseDlg() override;

  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  int32_t m_nPosition;  // 0 outside, 1 on the boundary, 2 inside
  double m_dSize;       // mm

 protected:
  PKWDrawEdgeBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear);

 private:
  KxWEdit m_size;
  KxWPopupSlider m_sizeSlider;
  KxWFlatButton m_sizeButton;
};

}  // namespace PKTOOL
