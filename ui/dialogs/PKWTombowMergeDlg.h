// Asks for the centre gap (mm) when the crop marks of a spread's two pages
// are merged into one set at the centre: from -10 mm (the finish frames
// overlap) to twice the bleed. Never refuses: OK clamps what was typed.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWTombowMergeDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 627, kGapId = 1218, kSliderButtonId = 100 };

  explicit PKWTombowMergeDlg(double bleedMm);
  ~PKWTombowMergeDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  double m_dGap = 0.0;  // mm; the caller may preset it and reads it after OK

 private:
  double m_dBleed;
  KxWEdit m_gap;
  KxWPopupSlider m_slider;
  KxWFlatButton m_button;
};

}  // namespace PKTOOL
