/*
 * Edits working copies of a print order and its output details in one dialog, and handles a second
 * small box with a single start choice. The constructor copies the caller's settings, OnInitDialog
 * corrects values the controls cannot show and fills the lists, and OnOK reads the controls back
 * into the members. The paper kind, the checking switch and the detail dialogs' changes reach the
 * members before OK; the other controls are read only there. List positions double as stored
 * values for paper kinds and, counted from 1, for export formats, so the order of filling matters.
 * Sizes are held in centimetres.
 */
#include "PKWOutputNCPDlg.h"

#include <cstdio>
#include <string>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKOutputFolderCheck.h"
#include "PKWOutputCommonDlg.h"
#include "kxwBrowseForFolder.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kBaseNameLimit = 256;
// Also sizes the buffer in BrowseFolder, which adds one byte for the terminator: 261 in all.
constexpr int kFolderLimit = 260;
constexpr double kMinCentimetres = 1.0;
constexpr double kMaxCentimetres = 100.0;

struct Paper {
  double width, height;
};
// Indexed directly by the sample value, so the rows must keep the order of the constants from kB4
// to kA5.
constexpr Paper kPapers[] = {{25.7, 36.4}, {21.0, 29.7}, {18.2, 25.7}, {14.8, 21.0}};

// Text beyond 1023 bytes is cut off, and a missing item gives an empty string.
std::string ItemText(HWND dialog, int id) {
  char buffer[1024] = "";
  ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

PKWOutputNCPDlg::PKWOutputNCPDlg(const PKOutputSettings& settings, const PKPrintOrderSettings& order, int firstPage,
                                 int lastPage)
    : m_order(order),
      m_details(settings.Details),
      m_nFirstPage(firstPage),
      m_nLastPage(lastPage),
      m_widthButton(KxWFlatButton::kPopup),
      m_heightButton(KxWFlatButton::kPopup) {
  m_order.Comment.Empty();  // never kept between openings
  m_resolution = settings.DstResolution;
  // The resolution is held twice, in m_resolution for the list and in m_details for the detail
  // dialogs; wherever one is set, the other follows.
  m_details.Resolution = m_resolution;
  // The size depends on m_order.Sample, so the order must already be copied.
  LoadSettings(settings);
}

PKWOutputNCPDlg::~PKWOutputNCPDlg() = default;

// Returns false and leaves both outputs untouched for the custom kind or an unknown value; callers
// use the result to tell fixed sizes from free ones.
bool PKWOutputNCPDlg::PaperSize(int sample, double& width, double& height) {
  if (sample < kB4 || sample > kA5) return false;
  width = kPapers[sample].width;
  height = kPapers[sample].height;
  return true;
}

// A fixed paper kind overrides the saved size: A5 gives 14.8 by 21.0 whatever the settings hold.
void PKWOutputNCPDlg::LoadSettings(const PKOutputSettings& settings) {
  if (!PaperSize(m_order.Sample, m_width, m_height)) {
    m_width = settings.Width.GetAs(KxLength::kUnitCentimeter);
    m_height = settings.Height.GetAs(KxLength::kUnitCentimeter);
  }
}

const PkDialogTemplate* PKWOutputNCPDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWOutputNCPDlg::BindControls() {
  RegisterControls({{&m_widthEdit, kWidthId}, {&m_heightEdit, kHeightId}, {&m_widthButton, kWidthButtonId},
                    {&m_heightButton, kHeightButtonId}});
}

void PKWOutputNCPDlg::EnableItem(int id, int enable) {
  if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}

// These items matter only while checking images are wanted; OnOK skips them when the box is off.
void PKWOutputNCPDlg::EnableChecking(int enable) {
  for (int id : {int(kBaseNameId), int(kFolderId), int(kTypeId), int(kBrowseId)}) EnableItem(id, enable);
}

// Custom leaves the numbers as they are, so going from A4 to custom starts at 21.0 by 29.7. The
// slider buttons are disabled with the edits, since they would otherwise still offer to change a
// fixed size.
void PKWOutputNCPDlg::ShowSample(int sample) {
  double w = 0, h = 0;
  const bool fixed = PaperSize(sample, w, h);
  if (fixed) {
    m_widthEdit.SetReal(w, nullptr);
    m_heightEdit.SetReal(h, nullptr);
  }
  for (int id : {int(kWidthId), int(kHeightId), int(kWidthButtonId), int(kHeightButtonId)})
    EnableItem(id, fixed ? 0 : 1);
}

int PKWOutputNCPDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1. The formats that can write.
  HWND types = ::GetDlgItem(h, kTypeId);
  ::SendMessageA(types, CB_RESETCONTENT, 0, 0);
  // Without a manager the count is 0, so the list stays empty and GetModule is not called.
  const int count = m_pManager ? m_pManager->CountModules(kPKFPICanExport) : 0;
  // OnOK hands the chosen list position back to GetModule with the same filter, so entries must
  // stay in module order.
  for (int i = 0; i < count; ++i)
    ::SendMessageA(types, CB_ADDSTRING, 0, (LPARAM)m_pManager->GetModule(i, kPKFPICanExport)->GetFormatName().GetStr());
  // The filter index counts from 1: 3 selects position 2, but with only two formats the first
  // entry is taken.
  const int chosen = m_nFilterIndex - 1;
  ::SendMessageA(types, CB_SETCURSEL, WPARAM(chosen >= 0 && chosen < count ? chosen : 0), 0);
  if (m_order.Folder.IsEmpty()) m_order.Folder = m_defaultFolder;
  // 2.
  if (m_order.BaseFileName.IsEmpty()) LoadDialogsString(m_order.BaseFileName, kUntitledText);
  ::SendDlgItemMessageA(h, kBaseNameId, EM_LIMITTEXT, kBaseNameLimit, 0);
  ::SetDlgItemTextA(h, kBaseNameId, m_order.BaseFileName.GetStr());
  ::SendDlgItemMessageA(h, kFolderId, EM_LIMITTEXT, kFolderLimit, 0);
  ::SetDlgItemTextA(h, kFolderId, m_order.Folder.GetPathString().GetStr());
  // 3. Paper kinds and the size edits with their sliders.
  HWND samples = ::GetDlgItem(h, kSampleId);
  ::SendMessageA(samples, CB_RESETCONTENT, 0, 0);
  // The string ids run in step with the paper kinds, and custom is added last, so each list
  // position equals its Sample value.
  for (int k = kB4; k <= kA5; ++k) {
    KxString name;
    LoadDialogsString(name, kFirstSampleText + uint32_t(k));
    ::SendMessageA(samples, CB_ADDSTRING, 0, (LPARAM)name.GetStr());
  }
  KxString custom;
  LoadDialogsString(custom, kCustomSampleText);
  ::SendMessageA(samples, CB_ADDSTRING, 0, (LPARAM)custom.GetStr());
  // After this fallback, ShowSample below puts the B5 size into the edits in place of the saved
  // one.
  if (m_order.Sample < kB4 || m_order.Sample > kCustom) m_order.Sample = kB5;
  ::SendMessageA(samples, CB_SETCURSEL, WPARAM(m_order.Sample), 0);
  // Holds references, so the loop sets up the member controls themselves; the sliders and buttons
  // are given their addresses and must not point at copies.
  struct Row {
    KxWEdit& edit;
    KxWFlatButton& button;
    KxWPopupSlider& slider;
    double value;
  } rows[] = {{m_widthEdit, m_widthButton, m_widthSlider, m_width}, {m_heightEdit, m_heightButton, m_heightSlider, m_height}};
  for (Row& r : rows) {
    r.edit.SetRealFormat(1.0, kMaxCentimetres, kMinCentimetres, r.value, 0, nullptr);
    r.edit.SetUnitText("cm");
    r.edit.SetReal(r.value, nullptr);
    r.slider.BindEdit(&r.edit, 1);
    r.button.SetStyle(KxWFlatButton::kPopup, 0);
    r.button.SetPopup(&r.slider);
  }
  // Comes after the loop, so that a fixed paper's size replaces the values just set.
  ShowSample(m_order.Sample);
  // 4. Only exactly 1200 dpi keeps 1200.
  HWND resolutions = ::GetDlgItem(h, kResolutionId);
  ::SendMessageA(resolutions, CB_RESETCONTENT, 0, 0);
  ::SendMessageA(resolutions, CB_ADDSTRING, 0, (LPARAM) " 600dpi");
  ::SendMessageA(resolutions, CB_ADDSTRING, 0, (LPARAM) "1200dpi");
  // The list offers only two entries, so 300 or 2400 becomes 600.
  if (m_resolution != 1200.0) m_resolution = 600.0;
  m_details.Resolution = m_resolution;
  ::SendMessageA(resolutions, CB_SETCURSEL, m_resolution == 1200.0 ? 1 : 0, 0);
  // 5.
  ::CheckDlgButton(h, kToneId, m_details.OutputTone ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kTextId, m_details.OutputText ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kNombreId, m_details.OutputNombre ? BST_CHECKED : BST_UNCHECKED);
  ::SendDlgItemMessageA(h, kCommentId, EM_LIMITTEXT, kCommentLimit, 0);
  ::SetDlgItemTextA(h, kCommentId, "");
  // 6.
  ::CheckDlgButton(h, kCheckOtherId, m_order.CheckOther ? BST_CHECKED : BST_UNCHECKED);
  EnableChecking(m_order.CheckOther ? 1 : 0);
  CenterWindow(nullptr);
  return 1;
}

// The path buffer carries the present folder in and the chosen one out. With any result other than
// 1, the edit keeps its text.
void PKWOutputNCPDlg::BrowseFolder() {
  char path[kFolderLimit + 1] = "";
  std::snprintf(path, sizeof path, "%s", ItemText(m_hWnd, kFolderId).c_str());
  KxString title;
  LoadDialogsString(title, kBrowseTitleText);
  if (kxwBrowseForFolder(m_hWnd, path, CSIDL_DESKTOP, title.GetStr(), 1, nullptr) != 1) return;
  ::SetDlgItemTextA(m_hWnd, kFolderId, path);
}

// An empty base name or a failed folder check returns 0 before names, paper, size or resolution
// are taken over. With checking off, the order keeps its earlier base name, folder and file type.
int PKWOutputNCPDlg::OnOK() {
  HWND h = m_hWnd;
  // 1. The checking images.
  m_order.CheckOther = ::IsDlgButtonChecked(h, kCheckOtherId) == BST_CHECKED ? 1 : 0;
  if (m_order.CheckOther) {
    const std::string base = ItemText(h, kBaseNameId);
    if (base.empty()) {
      KxAlert alert;
      alert.SetAlertID(kAlertNoBaseName, 0);
      alert.doAlert(h);
      return 0;
    }
    const int chosen = int(::SendDlgItemMessageA(h, kTypeId, CB_GETCURSEL, 0, 0));
    KxString extension;
    // CB_GETCURSEL gives -1 when nothing is selected, as with an empty list; the extension then
    // stays empty and the filter index is unchanged.
    if (m_pManager && chosen >= 0 && chosen < m_pManager->CountModules(kPKFPICanExport)) {
      m_nFilterIndex = chosen + 1;
      const PKFPIModule* module = m_pManager->GetModule(chosen, kPKFPICanExport);
      // A format with several extensions is represented by its first.
      if (module->GetExtensionCount() > 0) extension = module->GetExtension(0);
    }
    const std::string folder = ItemText(h, kFolderId);
    if (!CheckOutputFolderForNumberedFiles(folder.c_str(), base.c_str(), m_nFirstPage, m_nLastPage,
                                           extension.GetStr(), 1, h))
      return 0;
    m_order.BaseFileName = base.c_str();
    m_order.Folder = folder.c_str();
    m_order.FileType = extension;
  }
  // 2. Paper, size and resolution.
  const int sample = int(::SendDlgItemMessageA(h, kSampleId, CB_GETCURSEL, 0, 0));
  // The range test discards the -1 of a missing selection and keeps the earlier kind.
  if (sample >= kB4 && sample <= kCustom) m_order.Sample = sample;
  // Reading the edits also suits a fixed kind, because ShowSample has written that paper's size
  // into them.
  m_widthEdit.GetReal(&m_width, 0);
  m_heightEdit.GetReal(&m_height, 0);
  // Position 1 means 1200; position 0 and no selection both give 600.
  m_resolution = ::SendDlgItemMessageA(h, kResolutionId, CB_GETCURSEL, 0, 0) == 1 ? 1200.0 : 600.0;
  m_details.Resolution = m_resolution;
  // 3.
  m_details.OutputTone = ::IsDlgButtonChecked(h, kToneId) == BST_CHECKED ? 1 : 0;
  m_details.OutputText = ::IsDlgButtonChecked(h, kTextId) == BST_CHECKED ? 1 : 0;
  m_details.OutputNombre = ::IsDlgButtonChecked(h, kNombreId) == BST_CHECKED ? 1 : 0;
  m_order.Comment = ItemText(h, kCommentId).c_str();
  return 1;
}

int PKWOutputNCPDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    bool handled = true;
    if (id == kSampleId && code == CBN_SELCHANGE) {
      const int sample = int(::SendDlgItemMessageA(m_hWnd, kSampleId, CB_GETCURSEL, 0, 0));
      if (sample >= kB4 && sample <= kCustom) {
        // Stored before OK as well, so m_order.Sample matches the enabled state of the size
        // controls.
        m_order.Sample = sample;
        ShowSample(sample);
      }
    } else if (id == kCheckOtherId && code == BN_CLICKED) {
      m_order.CheckOther = ::IsDlgButtonChecked(m_hWnd, kCheckOtherId) == BST_CHECKED ? 1 : 0;
      EnableChecking(m_order.CheckOther);
    } else if (id == kToneDetailsId && code == BN_CLICKED) {
      // The dialog edits m_details in place. With a null page, StoreForView returns at once, so no
      // page preview is touched.
      PKWOutputToneDetailsDlg dialog(&m_details, nullptr, PKWOutputCommonDlg::kExportKind);
      dialog.DoModal(m_hWnd);
    } else if (id == kRasterDetailsId && code == BN_CLICKED) {
      PKWOutputRasterDetailsDlg dialog(&m_details, nullptr, PKWOutputCommonDlg::kExportKind);
      dialog.DoModal(m_hWnd);
    } else if (id == kBrowseId && code == BN_CLICKED) {
      BrowseFolder();
    } else {
      handled = false;
    }
    if (handled) {
      *result = 0;
      return 1;
    }
  }
  // Commands not matched above, OK and Cancel among them, and other messages are left to the base
  // class.
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The frame editor's done box ----

PKWOutputFrameEditorDlg::PKWOutputFrameEditorDlg(int start, const KxFilePath& editorPath)
    : m_nStart(start), m_editorPath(editorPath) {}

PKWOutputFrameEditorDlg::~PKWOutputFrameEditorDlg() = default;

const PkDialogTemplate* PKWOutputFrameEditorDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWOutputFrameEditorDlg::OnInitDialog() {
  // Without an editor path the choice is forced off and its box disabled, so OnOK reads 0 whatever
  // start value was passed in.
  if (m_editorPath.IsEmpty()) {
    m_nStart = 0;
    ::CheckDlgButton(m_hWnd, kStartEditorId, BST_UNCHECKED);
    if (HWND box = ::GetDlgItem(m_hWnd, kStartEditorId)) ::EnableWindow(box, FALSE);
  } else {
    ::CheckDlgButton(m_hWnd, kStartEditorId, m_nStart ? BST_CHECKED : BST_UNCHECKED);
  }
  CenterWindow(nullptr);
  return 1;
}

int PKWOutputFrameEditorDlg::OnOK() {
  m_nStart = ::IsDlgButtonChecked(m_hWnd, kStartEditorId) == BST_CHECKED ? 1 : 0;
  return 1;
}

}  // namespace PKTOOL
