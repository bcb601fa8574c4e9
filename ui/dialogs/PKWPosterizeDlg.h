// The posterize dialog: the number of output levels, 2..20, in an edit with a
// popup slider. For a client it fills the block's level count and curve.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWFilterAdjustDlg.h"

namespace PKTOOL {

class PKWPosterizeDlg : public PKWFilterAdjustDlg {
 public:
  enum : int { kTemplateId = 846, kCountId = 1440, kCountButtonId = 1441 };

  PKWPosterizeDlg();
  ~PKWPosterizeDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;

  int32_t m_nLevelCount = 2;
  // A client's step: its level count and its table.
  _ADJUSTPARAM m_params;

 protected:
  void InitValues() override;
  void Preview() override;
  void ApplyOk(PKPageDocument* page) override;
  const _ADJUSTPARAM* ClientBlock() override { return &m_params; }
  void ReadControls() override;
  int OnFilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  KxWEdit m_countEdit;
  KxWFlatButton m_countButton;
  KxWPopupSlider m_countSlider;
};

}  // namespace PKTOOL
