// The brightness and contrast dialog: two values from -100 to 100, each an
// edit with a popup slider, an automatic button that takes both from the
// current layer's histogram, and the preview. The block keeps the values at
// every change, with an identity curve, so the applied table is the two
// ramps alone.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWFilterAdjustDlg.h"

namespace PKTOOL {

class PKWContrastDlg : public PKWFilterAdjustDlg {
 public:
  enum : int {
    kTemplateId = 639,
    kBrightnessId = 1064,
    kBrightnessButtonId = 1065,
    kContrastId = 1066,
    kContrastButtonId = 1067,
    kAutoId = 1322,
  };

  PKWContrastDlg();
  ~PKWContrastDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;

  // Contrast and brightness in its first two fields.
  _ADJUSTPARAM m_params;

 protected:
  void InitValues() override;
  void Preview() override;
  void ApplyOk(PKPageDocument* page) override;
  void ClientOk() override;
  const _ADJUSTPARAM* ClientBlock() override { return &m_params; }
  void ReadControls() override;
  int OnFilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // The edit's value into the block when its text is valid; 1 when it changed.
  int TakeEdit(KxWEdit& edit, int32_t& field);
  void Auto();

  KxWEdit m_brightnessEdit, m_contrastEdit;
  KxWFlatButton m_brightnessButton, m_contrastButton;
  KxWPopupSlider m_brightnessSlider, m_contrastSlider;
};

}  // namespace PKTOOL
