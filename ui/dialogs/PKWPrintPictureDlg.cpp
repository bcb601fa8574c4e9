#include "PKWPrintPictureDlg.h"

#include <algorithm>

#include "KxAlert.h"
#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPrintControl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Size-mode radios and the mode each stands for, in the order they are read.
struct SizeRadio {
  int id;
  int32_t mode;
};
constexpr SizeRadio kSizeRadios[] = {
    {PKWPrintPictureDlg::kActualSizeId, 0}, {PKWPrintPictureDlg::kActualPixelsId, 3},
    {PKWPrintPictureDlg::kFitId, 1},        {PKWPrintPictureDlg::kFoldedId, 2},
    {PKWPrintPictureDlg::kSpreadSheetId, 4}, {PKWPrintPictureDlg::kFreeSizeId, 6},
};
constexpr int kMmPerInch = 254;  // tenths

}  // namespace

PKWPrintPictureDlg::PKWPrintPictureDlg() : PKWOutputCommonDlg(kPrintKind) {}

PKWPrintPictureDlg::~PKWPrintPictureDlg() = default;

const PkDialogTemplate* PKWPrintPictureDlg::GetTemplate() { return LoadDialogsTemplate(GetTemplateId()); }

void PKWPrintPictureDlg::Prepare(const PKPrintSettings& settings, PKPageDocument* page) {
  TakeSettings(&settings, page, page ? page->GetPrintControl() : nullptr);
}

void PKWPrintPictureDlg::TakeSettings(const PKPrintSettings* settings, PKPageDocument* page,
                                      PKPrintControl* printControl) {
  // 1.
  m_bOutputSizeCorrected = m_bOutputAreaCorrected = m_bThirdFlag = 0;
  m_current = *settings;
  m_initial = *settings;
  m_currentPrinterResolution = m_current.PrinterResolution;
  m_initialPrinterResolution = m_initial.PrinterResolution;
  m_pDocument = page;
  m_nResult = kCancelled;
  PKPrintSettings* both[2] = {&m_current, &m_initial};
  // 2. Folded and four-on-a-sheet output are for stories.
  for (PKPrintSettings* s : both)
    if (s->OutputSize == kFourPages || s->OutputSize == kFolded) {
      s->OutputSize = kActualSize;
      m_bOutputSizeCorrected = 1;
    }
  // 3. A panel has no spread sheet and no crop-mark areas.
  if (settings->Kind == kPanelTarget)
    for (PKPrintSettings* s : both) {
      if (s->OutputSize == kSpreadOnOneSheet) {
        s->OutputSize = kActualSize;
        m_bOutputSizeCorrected = 1;
      }
      if (s->Details.OutputArea == 0 || s->Details.OutputArea == 1) {
        s->Details.OutputArea = kWholeArea;
        m_bOutputAreaCorrected = 1;
      }
    }
  // A story's record never rotates or splits.
  if (settings->Kind == kStoryTarget)
    for (PKPrintSettings* s : both) {
      s->Rotate90 = 0;
      s->Separate = 0;
      s->SeparateCount = 2;
    }
  // 4. Without a selection its area cannot be printed; the saved copy keeps it.
  if (!m_current.Details.HasSelection && m_current.Details.OutputArea == kAreaSelection) {
    m_current.Details.OutputArea = settings->Kind == kPanelTarget ? kWholeArea : kPageArea;
    m_bOutputAreaCorrected = 1;
  }
  // 5.
  m_pOutputData = &m_current;
  m_pLinkedDocument = page;
  m_pDetails = &m_current.Details;
  if (page) {
    // What the print preview shows now, to be shown again after Cancel.
    PKPrintSettings shown;
    page->GetOutputSettings(shown);
    m_previewDetails = shown.Details;
  }
  if (page && printControl) printControl->Attach(&m_current, page);
}

PKPrintControl* PKWPrintPictureDlg::PrintControl() const {
  return m_pDocument ? m_pDocument->GetPrintControl() : nullptr;
}

void PKWPrintPictureDlg::UpdateView() {
  if (!m_pDocument) return;
  if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument)) view->Update(1, 1);
}

void PKWPrintPictureDlg::ShowLayout(int on) {
  if (!m_pDocument) return;
  if (auto* view = dynamic_cast<PKPageView*>(PKPageDocument::FindPageEditView(m_pDocument))) view->SetPrintAreaMode(on);
}

int PKWPrintPictureDlg::OnInitDialog() {
  PKPrintSettings& s = m_current;
  const int panel = s.Kind == kPanelTarget;
  // 1.
  PKWOutputCommonDlg::OnInitDialog();
  // 2. Folded pages are never offered for a page.
  EnableItem(kFoldedId, 0);
  // 3.
  if (panel) {
    for (int id : {int(kSpreadSheetId), int(kLeftId), int(kRightId), int(kBothId), int(kAreaFinishId),
                   int(kAreaBleedId)})
      EnableItem(id, 0);
    KxString caption;
    LoadDialogsString(caption, kWholePanelText);
    ::SetDlgItemTextA(m_hWnd, kAreaWholeId, caption.GetStr());
  }
  // 4.
  if (s.Spread == 1) {
    SetCheck(kLeftId, s.Side == 0);
    SetCheck(kRightId, s.Side == 1);
    SetCheck(kBothId, s.Side != 0 && s.Side != 1);
  } else {
    SetCheck(kLeftId, 1);
    for (int id : {int(kLeftId), int(kRightId), int(kBothId)}) EnableItem(id, 0);
  }
  // 5.
  for (const SizeRadio& r : kSizeRadios) SetCheck(r.id, s.OutputSize == r.mode);
  // 6.
  SetCheck(kRotateId, s.Rotate90);
  HWND count = ::GetDlgItem(m_hWnd, kSeparateCountId);
  ::SendMessageA(count, CB_RESETCONTENT, 0, 0);
  for (const char* text : {"2", "3", "4"}) ::SendMessageA(count, CB_ADDSTRING, 0, (LPARAM)text);
  SetCheck(kSeparateId, s.Separate);
  ::SendMessageA(count, CB_SETCURSEL, WPARAM(std::clamp(s.SeparateCount - 2, 0, 2)), 0);
  EnableItem(kSeparateCountId, s.Separate != 0);
  // 7. A corrected mode is taken as if clicked; a stored one still offers
  // the areas and the splitting as that mode does, so that the dialog opens
  // as its values say, also after a cancelled visit that had switched them.
  for (const SizeRadio& r : kSizeRadios)
    if (IsChecked(r.id)) {
      if (m_bOutputSizeCorrected) OnSizeMode(r.id);
      else OfferSizeModeChoices(r.id);
      break;
    }
  if (m_bOutputAreaCorrected) PKWOutputCommonDlg::OnAreaClicked(kAreaWholeId);
  // 8.
  ShowLayout(1);
  // 9.
  SetCheck(kPreviewId, m_bPreview);
  ApplyPreview();
  return 1;
}

void PKWPrintPictureDlg::ReadDialog() {
  PKPrintSettings& s = m_current;
  ReadControls();
  if (s.Spread != 1 || IsChecked(kLeftId)) s.Side = 0;
  else s.Side = IsChecked(kRightId) ? 1 : 2;
  for (const SizeRadio& r : kSizeRadios)
    if (IsChecked(r.id)) {
      s.OutputSize = r.mode;
      break;
    }
  s.Rotate90 = IsChecked(kRotateId);
  s.Separate = IsChecked(kSeparateId);
  const int chosen = int(::SendDlgItemMessageA(m_hWnd, kSeparateCountId, CB_GETCURSEL, 0, 0));
  if (chosen >= 0) s.SeparateCount = chosen + 2;
}

void PKWPrintPictureDlg::OfferSizeModeChoices(int id) {
  const PKOutputDetails& d = m_current.Details;
  if (m_current.Spread == 1 && m_current.Kind != kPanelTarget)
    for (int side : {int(kLeftId), int(kRightId), int(kBothId)}) EnableItem(side, 1);
  const int tombow = d.HasTombow != 0 && m_current.Kind != kPanelTarget;
  int framed = 0, whole = 0, selection = 0, separate = 0;
  switch (id) {
    case kFreeSizeId: separate = 1; break;
    case kSpreadSheetId: framed = tombow, whole = 1; break;
    case kFoldedId: break;
    case kFitId: framed = tombow, whole = 1, selection = d.HasSelection != 0; break;
    default: framed = tombow, whole = 1, selection = d.HasSelection != 0, separate = 1; break;
  }
  EnableItem(kAreaFinishId, framed);
  EnableItem(kAreaBleedId, framed);
  EnableItem(kAreaWholeId, whole);
  EnableItem(kAreaSelectionId, selection);
  EnableItem(kSeparateId, separate);
  EnableItem(kSeparateCountId, separate && IsChecked(kSeparateId));
}

void PKWPrintPictureDlg::OnSizeMode(int id) {
  OfferSizeModeChoices(id);
  // The spread sheet offers no selection, and the crop-mark areas only with crop marks.
  const int framed = m_current.Details.HasTombow != 0 && m_current.Kind != kPanelTarget;
  if (id == kSpreadSheetId &&
      (IsChecked(kAreaSelectionId) || (!framed && (IsChecked(kAreaFinishId) || IsChecked(kAreaBleedId))))) {
    for (int area : {int(kAreaFinishId), int(kAreaBleedId), int(kAreaSelectionId)}) SetCheck(area, 0);
    SetCheck(kAreaWholeId, 1);
  }
  if (!m_pDocument) return;
  ReadDialog();
  if (PKPrintControl* control = PrintControl()) control->ChangeSizeMode();
  UpdateView();
}

void PKWPrintPictureDlg::ApplyPreview() {
  if (!m_pDocument) return;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument);
  if (IsChecked(kPreviewId)) {
    ReadDialog();
    // The print preview reads the print defaults' details; the page's own
    // settings stay as they are until OK.
    PKPageDocument::SetPrintSettingsA(m_current.Details);
    if (view) view->outputPreviewMode = 1;
  } else if (view) {
    view->outputPreviewMode = 0;
  }
  UpdateView();
}

int PKWPrintPictureDlg::CheckSheetLayout() {
  if (!m_pDocument) return 1;
  int printW = m_current.PrinterWidth, printH = m_current.PrinterHeight;
  if (IsChecked(kRotateId)) std::swap(printW, printH);
  const PKPrintPlacement* paper = nullptr;
  for (int i = 0; i < 4 && !paper; ++i) {
    if (m_current.LeftPaper[i].Enable) paper = &m_current.LeftPaper[i];
    else if (m_current.RightPaper[i].Enable) paper = &m_current.RightPaper[i];
  }
  if (!paper) return 1;
  const double base = m_pDocument->GetPageInfo()->GetBaseResolution();
  const double w = paper->Width * 10.0 / kMmPerInch * base, h = paper->Height * 10.0 / kMmPerInch * base;
  int fits = w > 0.0 && h > 0.0;
  if (fits && printW > 0 && printH > 0) {
    const double scale = std::max(w / printW, h / printH);
    fits = base / scale <= kMaxSheetResolution;
  }
  if (fits) return 1;
  KxAlert alert;
  alert.SetAlertID(kAlertPaperTooSmall, 0);
  alert.doAlert(m_hWnd);
  return 0;
}

int PKWPrintPictureDlg::OnOK() {
  // 1.
  m_bPreview = IsChecked(kPreviewId);
  // 2.
  if (!CheckSheetLayout()) return 0;
  // 3.
  PKWOutputCommonDlg::OnOK();
  ReadDialog();
  // 4.
  if (m_pDocument) {
    if (PKPrintControl* control = PrintControl()) control->StoreToSettings();
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument)) view->outputPreviewMode = 0;
    m_pDocument->SetOutputSettings(m_current);
    if (PKPrintControl* control = PrintControl()) control->Setup(nullptr, nullptr);
    ShowLayout(0);
    UpdateView();
  }
  // 5.
  m_nResult = kOk;
  return 1;
}

int PKWPrintPictureDlg::OnCancel() {
  m_bPreview = IsChecked(kPreviewId);
  EndCancel();
  if (m_pDocument) {
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument)) view->outputPreviewMode = 0;
    // The preview's details go back; the page's own settings were never touched.
    PKPageDocument::SetPrintSettingsA(m_previewDetails);
    if (PKPrintControl* control = PrintControl()) control->Setup(nullptr, nullptr);
    ShowLayout(0);
    UpdateView();
  }
  m_nResult = kCancelled;
  return 1;
}

int PKWPrintPictureDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    PKPrintControl* control = PrintControl();
    int handled = 1;
    if (code == BN_CLICKED && (id == kLeftId || id == kRightId || id == kBothId)) {
      m_current.Side = id - kLeftId;
      if (m_pDocument) {
        ReadDialog();
        if (control) control->ResetSpreadOffsets();
        UpdateView();
      }
    } else if (code == BN_CLICKED && id >= kActualSizeId && id <= kFreeSizeId) {
      OnSizeMode(id);
    } else if (code == BN_CLICKED && id == kRotateId) {
      if (m_pDocument) {
        ReadDialog();
        if (control) control->RotateSheets();
        UpdateView();
      }
    } else if ((code == BN_CLICKED && id == kSeparateId) || (code == CBN_SELCHANGE && id == kSeparateCountId)) {
      EnableItem(kSeparateCountId, IsChecked(kSeparateId));
      if (m_pDocument) {
        ReadDialog();
        if (control) control->RebuildSheets(0);
        UpdateView();
      }
    } else if (code == BN_CLICKED && id == kPreviewId) {
      ApplyPreview();
    } else if (code == BN_CLICKED && id == kPrintNowId) {
      m_bPreview = IsChecked(kPreviewId);
      if (m_pDocument) {
        ReadDialog();
        if (!m_pDocument->HasOutputLayers(m_current)) {
          KxAlert question;
          question.SetAlertID(kQuestionNoLayers, 0);
          if (question.doAlert(m_hWnd) != IDYES) {
            *result = 0;
            return 1;
          }
        }
      }
      if (OnOK()) {
        m_nResult = kPrint;
        Destroy();
      }
    } else {
      handled = 0;
    }
    if (handled) {
      *result = 0;
      return 1;
    }
  }
  return PKWOutputCommonDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
