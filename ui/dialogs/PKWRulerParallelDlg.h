// Lines the selected ruler sides up parallel to the base side: each other
// side moves onto the nearer of the two lines that run the spacing to either
// side of the base, its points moving horizontally or vertically. The spacing
// is the horizontal or vertical set value of the preferences or one typed in
// (with a popup slider). See PKWRulerAlignDlgBase for the run.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWRulerAlignDlgBase.h"

namespace PKTOOL {

class PKWRulerParallelDlg : public PKWRulerAlignDlgBase {
public:
  enum : int {
    kTemplateId = 585, kMoveHorizontallyId = 1254, kMoveVerticallyId = 1255, kUseHorizontalId = 1257,
    kUseVerticalId = 1258, kUseSpecifiedId = 1256, kHorizontalValueId = 1042, kVerticalValueId = 1041,
    kSpecifiedId = 1218, kSliderButtonId = 1259,
  };
  enum : int { kSpacingHorizontal = 0, kSpacingVertical = 1, kSpacingSpecified = 2 };

  PKWRulerParallelDlg();
  ~PKWRulerParallelDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Sets the dialog up for one run on the sides (see the base) with the set
  // values and the specified spacing in millimetres, and lays them out once.
  void Prepare(const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
               const KxTArray<int>& indices, PKPageEditViewBase* view, double horizontalMm, double verticalMm,
               double specifiedMm);

  // 1: points move horizontally onto the lines, 0: vertically.
  int GetMoveDirection() const { return m_moveHorizontally; }
  int GetSpacingMode() const { return m_spacingMode; }
  double GetSpecifiedSpacing() const { return m_specified; }
  void SetMoveDirection(int horizontally);
  void SetSpacingMode(int mode);

protected:
  void Arrange(int refreshFrames) override;

private:
  void EnableSpecified();

  KxWEdit m_horizontalEdit, m_verticalEdit, m_specifiedEdit;
  KxWFlatButton m_sliderButton;
  KxWPopupSlider m_slider;
  int m_moveHorizontally = 1;
  int m_spacingMode = kSpacingHorizontal;
  double m_horizontal = 0.0;
  double m_vertical = 0.0;
  double m_specified = 5.0;
};

}  // namespace PKTOOL
