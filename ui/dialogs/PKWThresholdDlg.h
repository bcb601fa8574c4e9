// The threshold dialog: black and white by a threshold table, by ordered
// dither or by error diffusion, with the threshold (0..255) for the first
// kind only. It runs for its command only, never for a client.
#pragma once

#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWFilterAdjustDlg.h"

namespace PKTOOL {

class PKWThresholdDlg : public PKWFilterAdjustDlg {
 public:
  enum : int { kTemplateId = 636, kTypeId = 1367, kThresholdId = 1333, kThresholdButtonId = 1334 };
  enum : uint32_t { kFirstTypeString = 15700 };

  PKWThresholdDlg();
  ~PKWThresholdDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;

  int32_t m_nType = 0;  // 0 threshold table, 1 ordered dither, 2 error diffusion
  int32_t m_nThreshold = 127;
  int32_t m_nWhiteTransparent = 0;  // travels with the settings, unused here

 protected:
  void InitValues() override;
  void Preview() override;
  void ApplyOk(PKPageDocument* page) override;
  void ReadControls() override;
  int OnFilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void EnableThreshold();

  KxWComboBox m_type;
  KxWEdit m_thresholdEdit;
  KxWFlatButton m_thresholdButton;
  KxWPopupSlider m_thresholdSlider;
};

}  // namespace PKTOOL
