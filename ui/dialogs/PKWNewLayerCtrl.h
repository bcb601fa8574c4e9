// The embedded panel that chooses the kind, name, resolution, colour depth,
// output attribute and conversion options of a layer about to be made. Its
// owner fixes a mode (what the layer is for) and, in mode 0, a purpose; they
// decide which kinds it offers. The owner may preset the settings before the
// window is created and reads them after Validate or ReadControls. Once
// filled, each user change is reported to the parent as WM_COMMAND (low word
// the panel's child id, high word a change code, lParam the panel's window).
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxWComboBox.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKWNewLayerCtrl : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 1014, kNameId = 1011, kKindId = 1048, kResolutionId = 1007, kDepthId = 1006,
    kVectorizeId = 1531, kDraftId = 1452, kFinishedId = 1453, kReductionId = 1433, kBinarizeId = 1435,
    kThresholdId = 1197, kThresholdButtonId = 1198, kResolutionLabelId = 1138, kDepthLabelId = 1454,
    kReductionLabelId = 1432, kBinarizeLabelId = 1434, kThresholdLabelId = 1328,
  };
  enum : int { kSeparator = 0 };
  // Change codes sent to the parent.
  enum : WORD {
    kChangedKind = 2, kChangedDepth = 3, kChangedResolution = 4, kChangedReduction = 5, kChangedBinarize = 6,
    kChangedThreshold = 8,
  };
  static constexpr uint32_t kAlertSecondMask = 0x82000836u;
  static constexpr uint32_t kAlertMaskOutsideFrame = 0x82000831u;
  static constexpr uint32_t kAlertLowMemory = 0xD0000818u;

  PKWNewLayerCtrl();
  PKWNewLayerCtrl(const KxLength& width, const KxLength& height, int32_t resolutionLimit, int16_t mode,
                  int32_t purpose);
  ~PKWNewLayerCtrl() override;

  void Setup(const KxLength& width, const KxLength& height, int32_t resolutionLimit, int16_t mode, int32_t purpose);

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  virtual void ClearCombos();
  // 1 accepted, 0 refused (the owner keeps its dialog open).
  virtual int Validate(int skipMemoryCheck);
  virtual void EnableControls(int enable);

  void ReadControls();
  void ShowKindControls(int item, int load);
  int FindKindItem(int32_t kind) const;
  static uint32_t LayerTypeFromItem(int32_t kind);
  int FindResolutionItem(int32_t kind, int32_t resolution) const;
  int FindDepthItem(int32_t kind, int32_t depth) const;
  int HasEditFocus() const;
  KxString GetName() const { return m_strName; }
  void OnVectorizeSettings();

  // The kinds offered, in item order (kSeparator for a separator line).
  const KxTArray<int32_t>& GetKindList() const { return m_kinds; }

  // Settings.
  KxString m_strName;
  int32_t m_nKind = kUiKindRasterV3;
  uint32_t m_nTypeCode = kLayerRasterV3;
  int32_t m_nResolution = 600;
  int32_t m_nDepth = 1;
  int32_t m_bDraft = 0;
  int32_t m_nThreshold = 127;
  int32_t m_nReduction = 3;
  int32_t m_nBinarize = 100;
  double m_dVectorizeWidth = 2.0;
  int32_t m_nVectorizeCorrection = 4;
  int32_t m_bVectorizeWhite = 0;
  int32_t m_bUsePreset = 0;

 private:
  void BuildKindList();
  void Notify(WORD code);
  void SelectedKind(int32_t& kind) const;
  int SelectedDepth() const;
  int SelectedResolution() const;
  void ProposeName(int32_t kind);
  void SettleMethodArea(int32_t kind);
  void OnKindChanged();
  void OnDepthChanged();
  void OnReductionChanged();
  void OnBinarizeChanged();
  int CheckMask(uint32_t type);
  int CheckMemory(uint32_t type, int resolution);
  void Enable(int id, bool on) const;
  void Show(int id, bool on) const;

  KxLength m_width, m_height;
  int32_t m_nResolutionLimit = 1200;
  int16_t m_nMode = 0;
  int32_t m_nPurpose = 0;
  KxTArray<int32_t> m_kinds;
  KxString m_strProposed;  // the text the panel last put into the name edit
  int32_t m_bInitialized = 0;
  int32_t m_bNotify = 0;
  KxTArray<HWND> m_disabled;
  KxWEdit m_name, m_threshold;
  KxWPopupSlider m_thresholdSlider;
  KxWFlatButton m_thresholdButton;

  // The kind list, whose up and down keys step over the separator lines (a
  // separator stays reachable by the mouse, where it disables the settings).
  class KindList : public KxWComboBox {
   public:
    explicit KindList(const KxTArray<int32_t>& kinds) : m_kinds(kinds) {}
    int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                             DWORD mapId) override;

   private:
    const KxTArray<int32_t>& m_kinds;
  };
  KindList m_kindList{m_kinds};
};

}  // namespace PKTOOL
