// The detailed attribute page of the layer page: every user-visible property
// of the layer (kind, name, resolution and depth, opacity, grey or colour
// display, main, sub and palette colours, the tone area, the lock, the colour
// reduction with its threshold, the output attribute, the ruler settings).
// Each change is written into the layer at once (see PKWPropertyLayerAttrDlg
// for the undo step) and, while an action is being recorded, recorded as a
// layer property step. The popup sliders preview without undo while they
// move. User-interface thread only.
#pragma once

#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWColorButtonSelect.h"
#include "PKWPropertyEdit.h"
#include "PKWPropertyLayerAttrDlg.h"

namespace PKTOOL {

class PKWPropertyLayerPrDlg : public PKWPropertyLayerAttrDlg {
public:
  enum : UINT { kTemplate = 884 };
  enum : int {
    kOpacityControl = 1227, kOpacityButton = 1201, kGreyControl = 1171, kColorControl = 1091,
    kMainControl = 1172, kSubControl = 1173, kMainLabel = 1218, kSubLabel = 1219, kSwapButton = 1207,
    kPaletteControl = 1208, kToneLabel = 1220, kToneColorControl = 1175, kToneOpacityLabel = 1563,
    kToneOpacityControl = 1199, kToneOpacityButton = 1200, kReductionLabel = 1432, kReductionControl = 1433,
    kThresholdLabel = 1328, kThresholdControl = 1197, kThresholdButton = 1198, kDraftControl = 1452,
    kFinishedControl = 1453,
  };
  // The colour buttons' notification of a chosen colour.
  enum : int { kColorChosen = 0x2000 };

  PKWPropertyLayerPrDlg(int32_t layerId, uint32_t flags);

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnEditReturn(HWND edit) override;

  void SetLayer(PKLayer* layer) override;
  int ReadControls(PKLayerProperties& record) override;
  int IsUnchanged(const PKLayerProperties& applied, const PKLayerProperties& current) const override;

  KxWPopupSlider& GetOpacitySlider() { return m_opacitySlider; }

protected:
  uint32_t WrittenProperties() const override { return 0xFFFFFFFFu; }
  void RecordActionStep(const PKLayerProperties& before) override;

private:
  void Apply(int32_t historyId);
  void CommitName();
  void FillControls(const KxString& name);
  void EnableControls();
  void EnableReduction();
  void EnableToneArea(bool on);
  void ShowLock(int locked);
  void OnSlider(WPARAM code, HWND slider);
  void Enable(int id, bool on) const;

  PKWPropertyLayerNameEdit m_name;
  PKWPropertyEdit m_opacity, m_toneOpacity, m_threshold;
  KxWPopupSlider m_opacitySlider, m_toneOpacitySlider, m_thresholdSlider;
  KxWFlatButton m_opacityButton, m_toneOpacityButton, m_thresholdButton, m_swap, m_lock;
  PKWColorButtonSelect m_main, m_sub, m_palette, m_toneColor;
};

}  // namespace PKTOOL
