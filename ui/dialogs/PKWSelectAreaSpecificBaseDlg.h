// The select-by-colour dialogs: a colour (monochrome layers: black, white or
// transparent, kept as given even when the layer lacks it; grey layers: a
// density and a tolerance in percent) and how the result combines with the
// selection there is: new, add, subtract or intersect.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKSelectColorChoice.h"
#include "PKSelectDensityChoice.h"

namespace PKTOOL {

class PKWSelectAreaSpecificBaseDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kToleranceId = 1359, kToleranceButtonId = 1360, kFirstModeId = 1521 };

  ~PKWSelectAreaSpecificBaseDlg() override;

  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  uint32_t m_nColor = 0;
  int32_t& m_nChoice;
  int32_t m_nDensity = 100;    // percent
  int32_t m_nTolerance = 10;   // percent
  int32_t m_nToleranceByte = 0;
  int32_t m_nMode = 0;         // 0 new, 1 add, 2 subtract, 3 intersect

 protected:
  PKWSelectAreaSpecificBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear);

 private:
  void CheckMode(int mode);

  UINT m_nTemplateId;
  int m_bGrey;
  PKSelectColorChoice m_colour;
  PKSelectDensityChoice m_density;
  KxWEdit m_tolerance;
  KxWPopupSlider m_toleranceSlider;
  KxWFlatButton m_toleranceButton;
  KxWFlatButton m_modes[4];
};

}  // namespace PKTOOL
