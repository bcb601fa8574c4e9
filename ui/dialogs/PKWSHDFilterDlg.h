// The SHD filter's settings: the output resolution (the choices a 2-bit
// raster layer offers at the page's base resolution), the binarisation type
// (threshold, virtual tone, error diffusion) and the threshold, which only
// the first type uses. Modal, made on the stack for each run.
#pragma once

#include <cstdint>

#include "KxWComboBox.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKWSHDFilterDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 739,
    kResolutionId = 1082,
    kTypeId = 1367,
    kThresholdId = 1333,
    kThresholdButtonId = 1334,
  };
  enum : uint32_t { kFirstTypeString = 15700 };
  // The layer kind whose resolution choices are offered (2-bit raster).
  static constexpr int kResolutionKind = kUiKindRasterV3;

  PKWSHDFilterDlg();
  ~PKWSHDFilterDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // The type combo's selection changed: the threshold is enabled for type 0 only.
  void OnTypeChange();

  int32_t m_baseResolution = 600;  // dpi; decides the choices, never changed here
  int32_t m_resolution = 600;      // dpi
  int32_t m_type = 0;              // 0 threshold, 1 virtual tone, 2 error diffusion
  int32_t m_threshold = 127;       // 0..255

 private:
  void EnableThreshold(int on);

  KxWComboBox m_resolutionCombo;
  KxWComboBox m_typeCombo;
  KxWEdit m_thresholdEdit;
  KxWFlatButton m_thresholdButton;
  KxWPopupSlider m_thresholdSlider;
};

}  // namespace PKTOOL
