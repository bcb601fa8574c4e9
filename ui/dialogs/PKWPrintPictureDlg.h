// The page print dialog: page side, print size mode, output area, colour mode
// and output switches (the shared block), 90-degree rotation, splitting over
// sheets, and the print layout shown live on the page through the page's print
// control. OK keeps the settings, "打印" keeps them and prints at once, Cancel
// drops them and puts the page's layout back.
//
// Use: Prepare(settings, page), RunLoop(owner, 0); for GetResult() kOk or
// kPrint take GetSettings(). Before the run m_bPreview is the remembered
// "PrintSettingsPreview" flag; afterwards it holds the state to remember.
#pragma once

#include <cstdint>

#include "PKPrintSettings.h"
#include "PKWOutputCommonDlg.h"

namespace PKTOOL {

class PKPageDocument;
class PKPrintControl;

class PKWPrintPictureDlg : public PKWOutputCommonDlg {
 public:
  enum : int { kOk = 0, kCancelled = 1, kPrint = 2 };
  enum : int {
    kDialogId = 915,
    kLeftId = 1318, kRightId = 1319, kBothId = 1320,
    kActualSizeId = 1148, kFitId = 1149, kActualPixelsId = 1150, kFoldedId = 1151, kSpreadSheetId = 1152,
    kFreeSizeId = 1153, kRotateId = 1232, kSeparateId = 1432, kSeparateCountId = 1488, kPreviewId = 1359,
    kPrintNowId = 1236,
  };
  // Size modes and areas the corrections name.
  enum : int { kActualSize = 0, kFolded = 2, kSpreadOnOneSheet = 4, kFourPages = 5 };
  enum : int { kWholeArea = 2, kPageArea = 1, kAreaSelection = 3 };
  // What is printed: a story's settings (kind 0), a page (1) or one panel (2).
  enum : int { kStoryTarget = 0, kPageTarget = 1, kPanelTarget = 2 };
  static constexpr uint32_t kAlertPaperTooSmall = 0x80000859u;
  static constexpr uint32_t kQuestionNoLayers = 0xD000085Bu;
  static constexpr double kMaxSheetResolution = 2400.0;

  PKWPrintPictureDlg();
  ~PKWPrintPictureDlg() override;

  // Copies the settings into the working and the saved copy, corrects the
  // combinations that do not fit the target, and with a page hands the working
  // copy to the page's print control so that the page shows the layout.
  void Prepare(const PKPrintSettings& settings, PKPageDocument* page);
  // The same with the print control given (null: none).
  void TakeSettings(const PKPrintSettings* settings, PKPageDocument* page, PKPrintControl* printControl);

  UINT GetTemplateId() override { return kDialogId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetResult() const { return m_nResult; }
  const PKPrintSettings& GetSettings() const { return m_current; }

  // Reads side, size mode, rotation and splitting (and the block) into the working copy.
  void ReadDialog();
  void OnSizeMode(int id);
  // Enables the sides, the areas and the splitting that the size mode offers.
  void OfferSizeModeChoices(int id);
  // 1 when the first enabled paper placement fits the printer at no more than
  // 2400 dpi of the page's base resolution; else the alert, 0.
  int CheckSheetLayout();

  PKPrintSettings m_current;
  PKPrintSettings m_initial;
  double m_currentPrinterResolution = 0.0;
  double m_initialPrinterResolution = 0.0;
  int32_t m_bOutputSizeCorrected = 0;
  int32_t m_bOutputAreaCorrected = 0;
  int32_t m_bThirdFlag = 0;
  int32_t m_bPreview = 0;
  int m_nResult = kCancelled;
  // The links of the block to its output data and to the document.
  PKPrintSettings* m_pOutputData = nullptr;
  PKPageDocument* m_pLinkedDocument = nullptr;

 private:
  PKPrintControl* PrintControl() const;
  PKOutputDetails m_previewDetails;  // what the print preview read when the dialog was prepared
  void ShowLayout(int on);
  void ApplyPreview();
  void UpdateView();
};

}  // namespace PKTOOL
