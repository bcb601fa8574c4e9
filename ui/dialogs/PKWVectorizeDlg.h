// The settings a conversion into vector lines uses: the widest line kept, the
// correction strength and whether white is converted too. OK always accepts;
// the edits bring out-of-range values into range.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWVectorizeDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 970, kWidthId = 1529, kWidthButtonId = 1530, kCorrectionId = 1531, kCorrectionButtonId = 1532,
    kWhiteId = 1369,
  };

  PKWVectorizeDlg();
  ~PKWVectorizeDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  double m_dMaxWidth = 2.0;  // mm
  int32_t m_nCorrection = 4;
  int32_t m_bWhite = 0;

 private:
  KxWEdit m_width, m_correction;
  KxWPopupSlider m_widthSlider, m_correctionSlider;
  KxWFlatButton m_widthButton, m_correctionButton;
};

}  // namespace PKTOOL
