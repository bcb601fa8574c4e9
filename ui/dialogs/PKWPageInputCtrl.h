// The panel in which the user types or picks a page's geometry: the base
// resolution, the paper with its presets, the display unit and, with the inner
// sizes ticked, the finish frame, the basic frame with its offset and the
// bleed; optionally single page or spread. A host dialog fills m_pageInfo and
// m_wMode, creates the panel as its child and, after Validate answered 1,
// copies m_pageInfo out. Every change is told to the parent with
// kPageSettingChanged (wParam 1, lParam the panel) so the host can redraw its
// preview. With the structure choice on, the panel works on one page: a
// spread is halved at initialisation and doubled again by Validate.
#pragma once

#include <cstdint>

#include "KxWComboBox.h"
#include "KxWComboBoxEx.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWModelessDialogImplT.h"
#include "KxWPopupSlider.h"
#include "PKPageInfo.h"
#include "PKWControlResize.h"
#include "PKWPageLengthEdit.h"

namespace PKTOOL {

class PKWPageInputCtrl : public KxWModelessDialogImplT<KxWindow> {
 public:
  static constexpr UINT kPageSettingChanged = 0x2500;
  enum ModeFlag : uint16_t { kReadOnly = 1, kStructure = 2, kSizeEditable = 4 };
  enum : UINT { kTemplateWithStructure = 944, kTemplateWithoutStructure = 948 };
  enum ItemId : int {
    kResolutionBox = 1536, kUnitBox = 1165, kPaperBox = 1150, kFinishBox = 1157, kFrameBox = 1168,
    kDimensionCheck = 1484, kSingleRadio = 1031, kSpreadRadio = 1032, kPaperGroup = 1134,
  };
  // The eight length fields, in the order of m_lengths.
  enum Field : int { kPaperW, kPaperH, kFinishW, kFinishH, kFrameW, kFrameH, kOffset, kBleed, kFieldCount };
  static const int kEditIds[kFieldCount];
  static const int kButtonIds[kFieldCount];
  // Presets of the three preset boxes; entry 8 is the custom size.
  static constexpr int kPresetCount = 9;
  static const double kPresetMm[8][2];
  static const int kPresetPaperType[8];

  PKWPageInputCtrl();
  ~PKWPageInputCtrl() override;

  UINT GetTemplateId() override;
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  virtual void UpdateControlStates();
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // 1 after writing the accepted input into m_pageInfo; 0 after telling the
  // user what is wrong (or after the fields' own correction and beep).
  int Validate();

  PKWLengthEdit& LengthEdit(Field f) { return m_lengths[f].edit; }
  KxWPopupSlider& Slider(Field f) { return m_lengths[f].slider; }

  PKPageInfo m_pageInfo;
  uint16_t m_wMode = kStructure | kSizeEditable;

 private:
  struct LengthField {
    PKWPageLengthEdit edit;
    KxWFlatButton button;
    KxWPopupSlider slider;
  };

  // The resolution typed in the box: 72 when it does not parse, odd raised by one.
  int TypedResolution();
  int SelectedUnit();
  void FillPresets(KxWComboBox& box);
  void MatchPresets(KxWComboBox& box, const KxLength& width, const KxLength& height);
  void MatchPaper();
  void MatchFinish();
  void MatchFrame();
  void ShowField(Field f);
  void ShowInnerFields();
  void ShowPaperPixels();
  void Notify();
  void OnLengthChanged(Field f);
  void OnPaperBox();
  void OnInnerBox(Field width, KxWComboBox& box);
  void OnDimensionClicked();
  void OnPaperSlider();
  int OnCommand(int id, int code);
  int Alert(uint32_t alertId);

  KxWComboBoxEx m_resolutionBox;
  KxWEdit m_resolutionEdit;
  KxWComboBox m_unitBox;
  KxWComboBox m_paperBox;
  KxWComboBox m_finishBox;
  KxWComboBox m_frameBox;
  LengthField m_lengths[kFieldCount];
  PKWControlResize m_resize;
  // Set while the panel writes its own fields, so their change handlers do not
  // take the shown (cut) text back into m_pageInfo.
  int m_showing = 0;
};

}  // namespace PKTOOL
