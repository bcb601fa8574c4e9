// The select-by-colour dialogs: a colour (see the base; a monochrome choice is
// kept as given even when the layer lacks it; grey layers add a tolerance in
// percent) and how the result combines with the selection there is: new, add,
// subtract or intersect.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWSelectColorBaseDlg.h"

namespace PKTOOL {

class PKWSelectAreaSpecificBaseDlg : public PKWSelectColorBaseDlg {
 public:
  enum : int { kToleranceId = 1359, kToleranceButtonId = 1360, kFirstModeId = 1521 };

  ~PKWSelectAreaSpecificBaseDlg() override;

  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int32_t m_nTolerance = 10;   // percent
  int32_t m_nToleranceByte = 0;
  int32_t m_nMode = 0;         // 0 new, 1 add, 2 subtract, 3 intersect

 protected:
  PKWSelectAreaSpecificBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear);

 private:
  void CheckMode(int mode);

  KxWEdit m_tolerance;
  KxWPopupSlider m_toleranceSlider;
  KxWFlatButton m_toleranceButton;
  KxWFlatButton m_modes[4];
};

}  // namespace PKTOOL
