/*
 * Runs the shared output block and the colour detail dialog as editors of one PKOutputDetails
 * reached through m_pDetails. Opening copies the details into the controls; a click on a radio or
 * check box copies the controls back, and StoreForView then publishes the details and repaints if
 * the page has an edit view. The block chooses between the two settings slots by the view's
 * preview mode, while a detail dialog chooses by the kind it was given. Tables of ids and member
 * pointers drive both showing and reading. The derived dialog must set m_pDetails before
 * OnInitDialog, which dereferences it untested.
 */
#include "PKWOutputCommonDlg.h"

#include "KxString.h"
#include "PKCheckFields.h"
#include "PKDialogsModule.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPrintControl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The eleven output switches in the order of their check boxes.
constexpr PKCheckField<PKOutputDetails> kSwitches[] = {
    {PKWOutputCommonDlg::kDraftId, &PKOutputDetails::OutputDraft},
    {PKWOutputCommonDlg::kTemplateId, &PKOutputDetails::OutputTemplate},
    {PKWOutputCommonDlg::kFinishId, &PKOutputDetails::OutputFinish},
    {PKWOutputCommonDlg::kToneId, &PKOutputDetails::OutputTone},
    {PKWOutputCommonDlg::kTextId, &PKOutputDetails::OutputText},
    {PKWOutputCommonDlg::kTombowId, &PKOutputDetails::OutputTombow},
    {PKWOutputCommonDlg::kEdgeId, &PKOutputDetails::OutputEdge},
    {PKWOutputCommonDlg::kGridId, &PKOutputDetails::OutputGrid},
    {PKWOutputCommonDlg::kPaperNumberId, &PKOutputDetails::OutputPaperNumber},
    {PKWOutputCommonDlg::kStoryNameId, &PKOutputDetails::OutputStoryName},
    {PKWOutputCommonDlg::kNombreId, &PKOutputDetails::OutputNombre},
};
// The position in this array is the OutputArea value: OnInitDialog and ReadControls both convert
// by index, so reordering would change what stored settings mean.
constexpr int kAreaIds[] = {PKWOutputCommonDlg::kAreaFinishId, PKWOutputCommonDlg::kAreaBleedId,
                            PKWOutputCommonDlg::kAreaWholeId, PKWOutputCommonDlg::kAreaSelectionId};

// Stores the details where the view's output preview reads them and repaints it.
void StoreForView(PKPageDocument* page, const PKOutputDetails& details, int mode) {
  // Without a page, or with a page that has no edit view, nothing is stored at all.
  if (!page) return;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  if (!view) return;
  // A mode other than 1 or 2 stores nothing, but the view is still repainted.
  if (mode == 1) PKPageDocument::SetPrintSettingsA(details);
  else if (mode == 2) PKPageDocument::SetPrintSettingsB(details);
  view->Update(1, 1);
}

// An indeterminate check box counts as unchecked.
int Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

}  // namespace

PKWOutputCommonDlg::PKWOutputCommonDlg(int kind) : m_nKind(kind) {}

PKWOutputCommonDlg::~PKWOutputCommonDlg() = default;

void PKWOutputCommonDlg::BindControls() {}

void PKWOutputCommonDlg::EnableItem(int id, int enable) {
  // An id the dialog does not contain is ignored.
  if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}

int PKWOutputCommonDlg::IsChecked(int id) const { return Checked(m_hWnd, id); }

void PKWOutputCommonDlg::SetCheck(int id, int checked) {
  ::CheckDlgButton(m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// Corrects the details before showing them. The corrections go into the details themselves, so
// they last even if the user touches nothing, and they must come before the area radios are set
// from OutputArea.
int PKWOutputCommonDlg::OnInitDialog() {
  PKOutputDetails& d = *m_pDetails;
  // 1. Colour mode.
  const int rgb = d.Color == 2;
  // Any Color other than 2 shows as mono, and the next ReadControls stores it as 0; a stored 1
  // thus becomes 0.
  SetCheck(kRgbId, rgb);
  SetCheck(kMonoId, !rgb);
  EnableItem(kColorDetailsId, rgb);
  EnableItem(kTemplateId, rgb);
  // 2.
  EnableItem(kToneDetailsId, d.OutputTone != 0);
  // 3. An area that the page cannot offer becomes the whole page.
  EnableItem(kAreaSelectionId, d.HasSelection != 0);
  // For example, a stored 3 without a selection becomes 2, so the whole-page radio is checked and
  // not a disabled one.
  if (!d.HasSelection && d.OutputArea == 3) d.OutputArea = 2;
  // 4.
  EnableItem(kAreaFinishId, d.HasTombow != 0);
  EnableItem(kAreaBleedId, d.HasTombow != 0);
  // A stored 3 passes this test untouched, since a selection does not depend on HasTombow.
  if (!d.HasTombow && (d.OutputArea == 0 || d.OutputArea == 1)) d.OutputArea = 2;
  // 5.
  for (int i = 0; i < 4; ++i) SetCheck(kAreaIds[i], d.OutputArea == i);
  pkShowCheckFields(m_hWnd, d, kSwitches);
  // 6.
  return PKWModelessDlg::OnInitDialog();
}

void PKWOutputCommonDlg::ReadControls() {
  PKOutputDetails& d = *m_pDetails;
  d.Color = IsChecked(kRgbId) ? 2 : 0;
  // If no area radio is checked, OutputArea keeps its earlier value.
  for (int i = 0; i < 4; ++i)
    if (IsChecked(kAreaIds[i])) {
      d.OutputArea = i;
      break;
    }
  pkReadCheckFields(m_hWnd, d, kSwitches);
}

void PKWOutputCommonDlg::RefreshPreview() {
  if (!m_pDocument) return;
  // Looked up here only to learn the preview mode; StoreForView finds the view again and returns
  // early if there is none.
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument);
  StoreForView(m_pDocument, *m_pDetails, view ? view->outputPreviewMode : 0);
}

int PKWOutputCommonDlg::OnOK() {
  // Read before EndOk, so the details are complete when the dialog reports success.
  ReadControls();
  return EndOk();
}

int PKWOutputCommonDlg::OnCancel() { return EndCancel(); }

// The id is not needed, because ReadControls finds the checked radio by itself.
void PKWOutputCommonDlg::OnAreaClicked(int) {
  ReadControls();
  if (!m_pDocument) return;
  // The offsets are reset before the repaint, so the preview of the new area is drawn without the
  // old ones. A page may have no print control.
  if (PKPrintControl* control = m_pDocument->GetPrintControl()) control->ResetSpreadOffsets();
  RefreshPreview();
}

// Returns 1 when the click belonged to the block; 0 lets ProcessWindowMessage pass the command to
// the base class.
int PKWOutputCommonDlg::OnBlockCommand(int id, int code) {
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kMonoId:
    case kRgbId:
      // The clicked id alone decides, since the two radios exclude each other.
      EnableItem(kColorDetailsId, id == kRgbId);
      EnableItem(kTemplateId, id == kRgbId);
      ReadControls();
      RefreshPreview();
      return 1;
    case kAreaFinishId:
    case kAreaBleedId:
    case kAreaWholeId:
    case kAreaSelectionId:
      OnAreaClicked(id);
      return 1;
    case kColorDetailsId: {
      // The detail dialogs edit *m_pDetails in place and undo their own changes on Cancel, so the
      // result of DoModal needs no handling here.
      PKWOutputPictureDetailsDlg dialog(m_pDetails, m_pDocument, m_nKind);
      dialog.DoModal(m_hWnd);
      return 1;
    }
    case kToneDetailsId: {
      PKWOutputToneDetailsDlg dialog(m_pDetails, m_pDocument, m_nKind);
      dialog.DoModal(m_hWnd);
      return 1;
    }
    case kRasterDetailsId: {
      PKWOutputRasterDetailsDlg dialog(m_pDetails, m_pDocument, m_nKind);
      dialog.DoModal(m_hWnd);
      return 1;
    }
    default:
      break;
  }
  for (const PKCheckField<PKOutputDetails>& s : kSwitches)
    if (s.id == id) {
      // Runs for all the switches, not just the tone one; the button simply follows the tone box's
      // present state.
      EnableItem(kToneDetailsId, IsChecked(kToneId));
      ReadControls();
      RefreshPreview();
      return 1;
    }
  return 0;
}

int PKWOutputCommonDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  // Without details the command goes to the base class, because OnBlockCommand would reach them
  // through a null pointer.
  if (mapId == 0 && message == WM_COMMAND && m_pDetails && OnBlockCommand(LOWORD(wParam), HIWORD(wParam))) {
    *result = 0;
    return 1;
  }
  return PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- Detail dialogs ----

PKWOutputDetailsDlgBase::PKWOutputDetailsDlgBase(PKOutputDetails* details, PKPageDocument* page, int kind)
    : m_pDetails(details), m_pDocument(page), m_saved(*details), m_nKind(kind) {}

const PkDialogTemplate* PKWOutputDetailsDlgBase::GetTemplate() { return LoadDialogsTemplate(GetTemplateId()); }

void PKWOutputDetailsDlgBase::StoreForPreview() {
  // Print kind selects slot 1 and any other kind slot 2; a null page turns the call into a no-op.
  StoreForView(m_pDocument, *m_pDetails, m_nKind == PKWOutputCommonDlg::kPrintKind ? 1 : 2);
}

int PKWOutputDetailsDlgBase::OnOK() {
  ReadControls();
  return 1;
}

int PKWOutputDetailsDlgBase::OnCancel() {
  *m_pDetails = m_saved;
  // Earlier clicks have already published the edited values, so the restored ones must be
  // published again or the page would keep the rejected colours.
  StoreForPreview();
  return 1;
}

int PKWOutputDetailsDlgBase::IsChecked(int id) const { return Checked(m_hWnd, id); }

void PKWOutputDetailsDlgBase::SetCheck(int id, int checked) {
  ::CheckDlgButton(m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void PKWOutputDetailsDlgBase::EnableItem(int id, int enable) {
  if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}

// Colour groups: each radio and the value it stands for.
namespace {
struct ColourRadio {
  int id;
  int32_t value;
};
struct ColourGroup {
  int32_t PKOutputDetails::*field;
  ColourRadio radios[3];
  // Groups with two radios leave the third entry zeroed, and the loops stop at this count so that
  // its id 0 is not used.
  int count;
  // How a stored value picks its radio: 0 three-way (0, 1, anything else),
  // 1 second for any non-zero value, 2 second only for 1.
  int rule;
};
using D = PKWOutputPictureDetailsDlg;
// A radio's value need not equal its position: the second radio of ColorOther has index 1 but
// value 2.
const ColourGroup kColourGroups[] = {
    {&PKOutputDetails::ColorName, {{D::kNameLayerId, 0}, {D::kNameCyanId, 1}}, 2, 1},
    {&PKOutputDetails::ColorText, {{D::kTextLayerId, 0}, {D::kTextCyanId, 1}, {D::kTextBlackId, 2}}, 3, 0},
    {&PKOutputDetails::ColorOther, {{D::kOtherLayerId, 0}, {D::kOtherBlackId, 2}}, 2, 1},
    {&PKOutputDetails::ColorTombow, {{D::kTombowLayerId, 0}, {D::kTombowCyanId, 1}, {D::kTombowBlackId, 2}}, 3, 0},
    {&PKOutputDetails::ColorGrid, {{D::kGridLayerId, 0}, {D::kGridCyanId, 1}, {D::kGridBlackId, 2}}, 3, 0},
    {&PKOutputDetails::ColorPageNumber, {{D::kPageNumberLayerId, 0}, {D::kPageNumberCyanId, 1}}, 2, 2},
    {&PKOutputDetails::ColorStoryName, {{D::kStoryNameLayerId, 0}, {D::kStoryNameCyanId, 1}}, 2, 2},
    {&PKOutputDetails::ColorNombre, {{D::kNombreLayerId, 0}, {D::kNombreCyanId, 1}}, 2, 2},
};

// Returns a position in radios, not a stored value. A stored 5 gives position 2 under rule 0,
// position 1 under rule 1 and position 0 under rule 2.
int RadioOf(const ColourGroup& g, int32_t value) {
  switch (g.rule) {
    case 0: return value == 0 ? 0 : value == 1 ? 1 : 2;
    case 1: return value != 0 ? 1 : 0;
    default: return value == 1 ? 1 : 0;
  }
}
}  // namespace

int PKWOutputPictureDetailsDlg::OnInitDialog() {
  for (const ColourGroup& g : kColourGroups) {
    const int chosen = RadioOf(g, m_pDetails->*g.field);
    // Unchosen radios are cleared explicitly, because CheckDlgButton changes only the button it
    // names.
    for (int i = 0; i < g.count; ++i) SetCheck(g.radios[i].id, i == chosen);
  }
  CenterWindow(nullptr);
  return 1;
}

// Reading back normalises odd values: a ColorOther of 1 shows its second radio and returns as 2,
// while a ColorPageNumber of 2 shows its first and returns as 0. A group with nothing checked
// keeps its value.
void PKWOutputPictureDetailsDlg::ReadControls() {
  for (const ColourGroup& g : kColourGroups)
    for (int i = 0; i < g.count; ++i)
      if (IsChecked(g.radios[i].id)) m_pDetails->*g.field = g.radios[i].value;
}

int PKWOutputPictureDetailsDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                     DWORD mapId) {
  if (mapId != 0 || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  // Ids are only unique within one dialog: 1103 is a colour radio here but the tone details button
  // in the output block.
  const int id = LOWORD(wParam);
  for (const ColourGroup& g : kColourGroups)
    for (int i = 0; i < g.count; ++i)
      if (g.radios[i].id == id) {
        ReadControls();
        StoreForPreview();
        *result = 0;
        return 1;
      }
  return 0;
}

}  // namespace PKTOOL
