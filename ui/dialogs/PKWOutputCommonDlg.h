// The block of controls the page and story export and print dialogs share: the
// output area, the colour mode, which classes of layers and which page items
// are output, and the buttons that open the colour, raster and tone detail
// dialogs. It edits a PKOutputDetails that belongs to the derived dialog.
// While a page is attached, every change shows on the page at once through the
// page view's output preview.
#pragma once

#include <cstdint>

#include "KxWComboBox.h"
#include "PKOutputDetails.h"
#include "PKWModelessDlg.h"
#include "PKWSliderEdit.h"

namespace PKTOOL {

class PKPageDocument;

class PKWOutputCommonDlg : public PKWModelessDlg {
 public:
  // Which dialog family the block belongs to (given to the detail dialogs).
  enum : int { kPrintKind = 1, kExportKind = 2 };
  enum : int {
    // The area radios: 0 inside the crop marks, 1 including the bleed, 2 the whole page (or panel), 3 the selection.
    kAreaFinishId = 1182, kAreaBleedId = 1183, kAreaWholeId = 1184, kAreaSelectionId = 1185,
    kMonoId = 1090, kRgbId = 1091, kColorDetailsId = 1101,
    kDraftId = 1092, kTemplateId = 1097, kFinishId = 1093, kToneId = 1094, kTextId = 1095, kToneDetailsId = 1103,
    kRasterDetailsId = 1104, kTombowId = 1098, kEdgeId = 1102, kGridId = 1115, kPaperNumberId = 1099,
    kStoryNameId = 1100, kNombreId = 1520,
  };
  // String of the whole-area radio's caption when a panel is output.
  static constexpr uint32_t kWholePanelText = 10115;

  explicit PKWOutputCommonDlg(int kind);
  ~PKWOutputCommonDlg() override;

  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  void BindControls() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Copies the block's controls into the details.
  void ReadControls();
  // Stores the details where the page's edit view reads its output preview
  // (print or export defaults by the view's mode) and repaints the view.
  void RefreshPreview();
  // Enables or disables a control of the dialog.
  void EnableItem(int id, int enable);
  int IsChecked(int id) const;
  void SetCheck(int id, int checked);

  PKOutputDetails* m_pDetails = nullptr;  // the derived dialog's working copy
  PKPageDocument* m_pDocument = nullptr;  // not owned; null without a page
  int m_nKind;

 protected:
  // The area radios' handler (reads, resets the spread offsets, previews).
  virtual void OnAreaClicked(int id);
  // The colour-mode radios, the check boxes and the detail buttons.
  int OnBlockCommand(int id, int code);
};

// The detail dialogs run modally on the block's details. Cancel restores the
// copy taken at construction; with a page each change is stored as the print
// defaults (opened from a print dialog) or the export defaults (from an export
// dialog) and the page view repaints.
class PKWOutputDetailsDlgBase : public KxWDialogImplT<KxWindow> {
 public:
  PKWOutputDetailsDlgBase(PKOutputDetails* details, PKPageDocument* page, int kind);
  // OK keeps what the controls hold; each dialog reads its own controls.
  int OnOK() override;
  int OnCancel() override;
  virtual void ReadControls() = 0;
  const PkDialogTemplate* GetTemplate() override;

  PKOutputDetails* m_pDetails;
  PKPageDocument* m_pDocument;
  PKOutputDetails m_saved;
  int m_nKind;

 protected:
  // Stores the details for the page's preview and repaints it (with a page).
  void StoreForPreview();
  int IsChecked(int id) const;
  void SetCheck(int id, int checked);
  void EnableItem(int id, int enable);
};

// Colours of the layer classes and page items: each group is written into the
// details at once.
class PKWOutputPictureDetailsDlg : public PKWOutputDetailsDlgBase {
 public:
  enum : int {
    kDialogId = 407,
    kNameLayerId = 1103, kNameCyanId = 1104,
    kTextLayerId = 1113, kTextCyanId = 1117, kTextBlackId = 1118,
    kOtherLayerId = 1119, kOtherBlackId = 1120,
    kTombowLayerId = 1107, kTombowCyanId = 1108, kTombowBlackId = 1114,
    kGridLayerId = 1109, kGridCyanId = 1110, kGridBlackId = 1115,
    kPageNumberLayerId = 1125, kPageNumberCyanId = 1112,
    kStoryNameLayerId = 1126, kStoryNameCyanId = 1111,
    kNombreLayerId = 1129, kNombreCyanId = 1127,
  };
  using PKWOutputDetailsDlgBase::PKWOutputDetailsDlgBase;
  UINT GetTemplateId() override { return kDialogId; }
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void ReadControls() override;
};

// The raster and tone detail dialogs, whose values come with popup sliders:
// from the moment the details are shown, each change of a control (a
// slider's move among them) is read into the details at once.
class PKWOutputLiveDetailsDlg : public PKWOutputDetailsDlgBase {
 public:
  using PKWOutputDetailsDlgBase::PKWOutputDetailsDlgBase;
  int OnInitDialog() final;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) final;

 protected:
  // The details into the controls.
  virtual void ShowDetails() = 0;
  // A control's notification, the controls that depend on it enabled or
  // disabled; true when it may have changed a value.
  virtual bool OnControlCommand(int id, int code) = 0;

 private:
  bool m_ready = false;
};

// Raster reduction of the output: per layer, or one method (none, threshold,
// virtual gradation, tone) with the threshold.
class PKWOutputRasterDetailsDlg : public PKWOutputLiveDetailsDlg {
 public:
  enum : int {
    kDialogId = 978, kThresholdId = 1197, kSliderButtonId = 1198, kMethodId = 1433,
    kPerLayerId = 1491, kOwnMethodId = 1492,
  };
  using PKWOutputLiveDetailsDlg::PKWOutputLiveDetailsDlg;
  UINT GetTemplateId() override { return kDialogId; }
  void BindControls() override;
  void ReadControls() override;

 private:
  void ShowDetails() override;
  bool OnControlCommand(int id, int code) override;
  void EnableThreshold(int enable);

  PKWSliderEdit m_threshold;
  KxWComboBox m_method;
};

// Tone corrections of the output: black and white density shifts, grey or
// dot output, line count by the output resolution.
class PKWOutputToneDetailsDlg : public PKWOutputLiveDetailsDlg {
 public:
  enum : int {
    kDialogId = 918, kBlackValueId = 1472, kWhiteValueId = 1473, kBlackButtonId = 1210, kWhiteButtonId = 1211,
    kBlackId = 1353, kWhiteId = 1369, kViewLayerId = 1491, kViewGreyId = 1492, kViewDotsId = 1493,
    kLineLayerId = 1494, kLineResolutionId = 1495,
  };
  using PKWOutputLiveDetailsDlg::PKWOutputLiveDetailsDlg;
  UINT GetTemplateId() override { return kDialogId; }
  void BindControls() override;
  void ReadControls() override;

 private:
  void ShowDetails() override;
  bool OnControlCommand(int id, int code) override;

  PKWSliderEdit m_black, m_white;
};

}  // namespace PKTOOL
