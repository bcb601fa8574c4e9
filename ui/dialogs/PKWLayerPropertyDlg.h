// Shows and edits the user-visible properties of one layer kind on a record
// its caller gives; a clear bit of the editable-field flags disables the
// controls of a field and keeps the record's value. OK writes the edited
// fields back into the record; the dialog changes no layer itself.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKLayerProperties.h"
#include "PKWColorButtonSelect.h"

namespace PKTOOL {

class PKWLayerPropertyDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 466, kKindNameId = 1238, kNameId = 1013, kResolutionId = 1007, kDepthId = 1006,
    kOpacityId = 1227, kOpacityButtonId = 100, kGreyId = 1171, kColourId = 1091, kMainId = 1172, kSubId = 1173,
    kMainLabelId = 1218, kSubLabelId = 1219, kSwapId = 1207, kPaletteId = 1208, kToneShownId = 1294,
    kToneLabelId = 1220, kToneColourId = 1175, kToneOpacityId = 1199, kToneOpacityButtonId = 1200,
    kToneOpacityLabelId = 1563, kLockId = 1174, kDraftId = 1452, kFinishedId = 1453, kOutputLabelId = 1472,
    kLayerizeId = 1479, kHideRulerId = 1497, kRulerLabelId = 1473, kReductionId = 1433, kReductionLabelId = 1432,
    kThresholdId = 1197, kThresholdButtonId = 1198, kThresholdLabelId = 1328,
  };
  // Editable-field flags.
  enum : uint32_t {
    kEditName = 0x1, kEditResolution = 0x2, kEditLock = 0x4, kEditDepth = 0x8, kEditColourMode = 0x10,
    kEditMain = 0x20, kEditSub = 0x40, kEditToneArea = 0x80, kEditOutput = 0x200, kEditRuler = 0x400,
    kEditReduction = 0x1000, kEditOpacity = 0x2000,
  };

  PKWLayerPropertyDlg(int32_t resolutionLimit, uint32_t flags);
  ~PKWLayerPropertyDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  virtual void ClearCombos();

  void OnDepthChanged();
  void OnReductionChanged();
  uint32_t GetFlags() const { return m_dwFlags; }

  int32_t m_nKind = 0;
  PKLayerProperties m_props;

 private:
  void Enable(int id, bool on) const;
  void EnableToneArea(bool on) const;
  void EnableThreshold(bool on) const;
  void SwapColours();
  void ShowLock();

  uint32_t m_dwFlags;
  int32_t m_nResolutionLimit;
  KxWEdit m_name, m_opacity, m_toneOpacity, m_threshold;
  KxWPopupSlider m_opacitySlider, m_toneOpacitySlider, m_thresholdSlider;
  KxWFlatButton m_opacityButton, m_toneOpacityButton, m_thresholdButton, m_swap;
  KxWFlatButton m_lock;
  PKWColorButtonSelect m_main, m_sub, m_palette, m_toneColour;
};

}  // namespace PKTOOL
