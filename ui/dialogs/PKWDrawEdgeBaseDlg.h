// The draw-border dialogs: a colour (monochrome layers: black, white or
// transparent; grey layers: a density), the border's position against the
// selection's boundary and its line size. Position and size start from, and
// after OK become, the values the program keeps while it runs.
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

class PKWDrawEdgeBaseDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kOutsideId = 1526, kOnLineId = 1527, kInsideId = 1528, kSizeId = 1530, kSizeButtonId = 1529 };

  ~PKWDrawEdgeBaseDlg() override;

  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  uint32_t m_nColor = 0;
  int32_t& m_nChoice;
  int32_t m_nDensity = 100;
  int32_t m_nPosition;  // 0 outside, 1 on the boundary, 2 inside
  double m_dSize;       // mm

 protected:
  PKWDrawEdgeBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear);

 private:
  UINT m_nTemplateId;
  int m_bGrey;
  PKSelectColorChoice m_colour;
  PKSelectDensityChoice m_density;
  KxWEdit m_size;
  KxWPopupSlider m_sizeSlider;
  KxWFlatButton m_sizeButton;
};

}  // namespace PKTOOL
