// The print-shop submission dialog: the finish paper (B4, A4, B5, A5 portrait or
// a size typed in centimetres), the resolution (600 or 1200 dpi), the layer
// switches, the tone and raster details, a comment, and optionally image files
// for checking with their base name, type and folder. It edits its own copies;
// the caller copies them back after OK.
//
// Use: construct from the output settings and the print-order settings, set
// m_pManager (the plug-ins offered for the checking images), m_nFilterIndex
// (the remembered save-image filter index, 1-based) and m_defaultFolder, run
// DoModal, and on IDOK take the fields (m_nFilterIndex changes only when the
// checking images are asked for).
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKOutputDetails.h"
#include "PKOutputSettings.h"
#include "PKPrintOrderSettings.h"

class PKFPIManager;

namespace PKTOOL {

class PKWOutputNCPDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 592,
    kResolutionId = 1007, kSampleId = 1282, kWidthId = 1077, kHeightId = 1078,
    kWidthButtonId = 100, kHeightButtonId = 101,
    kToneId = 1277, kTextId = 1278, kNombreId = 1528, kToneDetailsId = 1103, kRasterDetailsId = 1104,
    kCommentId = 1283, kCheckOtherId = 1295, kBaseNameId = 1196, kTypeId = 1198, kFolderId = 1199,
    kBrowseId = 1200,
  };
  enum : int { kB4 = 0, kA4 = 1, kB5 = 2, kA5 = 3, kCustom = 4 };
  static constexpr uint32_t kAlertNoBaseName = 0x8000271Du;  // string 10013
  static constexpr uint32_t kUntitledText = 10022;
  static constexpr uint32_t kBrowseTitleText = 10014;
  static constexpr uint32_t kFirstSampleText = 15012;  // B4, A4, B5, A5 follow
  static constexpr uint32_t kCustomSampleText = 15011;
  static constexpr int kCommentLimit = 255;

  PKWOutputNCPDlg(const PKOutputSettings& settings, const PKPrintOrderSettings& order, int firstPage, int lastPage);
  ~PKWOutputNCPDlg() override;

  // The finish size of a paper kind in centimetres (kinds 0 to 3); false for others.
  static bool PaperSize(int sample, double& width, double& height);
  // The finish size from the settings: typed for kind 4, else the paper's.
  void LoadSettings(const PKOutputSettings& settings);

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The folder chooser behind "...": a chosen folder replaces the folder text.
  void BrowseFolder();

  double m_width = 18.2, m_height = 25.7;  // centimetres
  double m_resolution = 600.0;
  PKPrintOrderSettings m_order;
  PKOutputDetails m_details;
  int32_t m_nFirstPage, m_nLastPage;
  PKFPIManager* m_pManager = nullptr;  // not owned
  int32_t m_nFilterIndex = 0;
  KxFilePath m_defaultFolder;

 private:
  void ShowSample(int sample);
  void EnableChecking(int enable);
  void EnableItem(int id, int enable);

  KxWEdit m_widthEdit, m_heightEdit;
  KxWFlatButton m_widthButton, m_heightButton;
  KxWPopupSlider m_widthSlider, m_heightSlider;
};

// The "done" box of a web submission export: whether to start the frame editor.
// Without a frame editor the box is unchecked and disabled.
class PKWOutputFrameEditorDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 594, kStartEditorId = 1286 };

  PKWOutputFrameEditorDlg(int start, const KxFilePath& editorPath);
  ~PKWOutputFrameEditorDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  int m_nStart;
  KxFilePath m_editorPath;
};

}  // namespace PKTOOL
