/*
 * Implements three dialogs that set the width, expansion and division of frame rulers. Each is
 * filled from its members in OnInitDialog, and OnOK writes the controls back to those members for
 * the caller. The expand and separate dialogs get flags about the selection from the caller and
 * use them in OnOK to refuse or question a choice; a refusal returns 0 before any member changes.
 * Starting widths, gaps and division counts can come from the application's settings, and accepted
 * division counts are stored there again.
 */
#include "PKWFrameLineEditDlgs.h"

#include "KxAlert.h"
#include "PKAppHost.h"
#include "PKDialogsModule.h"
#include "PKWFrameLineChangeSingleDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The low 16 bits give the string number noted beside each id: 0x07e8 is 2024. The ids starting
// with 0xc8 are questions whose answer OnOK tests; for those starting with 0x80 the answer is
// ignored.
constexpr uint32_t kAlertNoExpandDirection = 0x800007e8;   // string 2024
constexpr uint32_t kAlertNoneExpandable = 0x8000082c;      // string 2092
constexpr uint32_t kAskSomeNotExpandable = 0xc80007e6;     // string 2022
constexpr uint32_t kAskSomeOutsidePage = 0xc800082e;       // string 2094
constexpr uint32_t kAlertNoSeparateDirection = 0x800007e9; // string 2025
constexpr uint32_t kAlertNoneSeparable = 0x8000082d;       // string 2093
constexpr uint32_t kAskSomeNotSeparable = 0xc80007e7;      // string 2023

int Alert(HWND owner, uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  return alert.doAlert(owner);
}

bool Checked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }

void Check(HWND h, int id, int on) { ::CheckDlgButton(h, id, on ? BST_CHECKED : BST_UNCHECKED); }

double StandardResolution() { return pkGetAppHost()->GetPageResolutionStandard(); }

}  // namespace

// ---- Border width ----

PKWChangeFrameLineWidthDlg::PKWChangeFrameLineWidthDlg(const KxLength& width, const KxLength& gap,
                                                       int32_t doubleLine)
    : m_width(width), m_gap(gap), m_double(doubleLine) {
  PKAppHost::FrameLineSettings prefs;
  pkGetAppHost()->GetFrameLineSettings(prefs);
  // Both limits are tested in millimetres, whatever unit the lengths were made in. A width of -1
  // is replaced by the preferred line width, while exactly 0 or 5 mm is kept.
  const double w = width.GetAs(KxLength::kUnitMillimeter), g = gap.GetAs(KxLength::kUnitMillimeter);
  if (w < 0.0 || w > 5.0) m_width = KxLength(prefs.lineWidthMm, KxLength::kUnitMillimeter, StandardResolution());
  if (g < 0.0 || g > 20.0) m_gap = KxLength(prefs.verticalGapMm, KxLength::kUnitMillimeter, StandardResolution());
}

PKWChangeFrameLineWidthDlg::~PKWChangeFrameLineWidthDlg() = default;

const PkDialogTemplate* PKWChangeFrameLineWidthDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWChangeFrameLineWidthDlg::BindControls() {
  RegisterControl(&m_widthEdit, kWidthId);
  RegisterControl(&m_gapEdit, kGapId);
  m_widthEdit.m_bValidateEnabled = 0;
  m_gapEdit.m_bValidateEnabled = 0;
}

// Goes by the check box rather than m_double, which does not change until OK, so the gap edit and
// its slider button follow each click.
void PKWChangeFrameLineWidthDlg::EnableGap() const {
  const BOOL on = Checked(m_hWnd, kDoubleId) ? TRUE : FALSE;
  ::EnableWindow(m_gapEdit.GetHandle(), on);
  ::EnableWindow(::GetDlgItem(m_hWnd, kGapButtonId), on);
}

int PKWChangeFrameLineWidthDlg::OnInitDialog() {
  HWND h = m_hWnd;
  const double w = m_width.GetAs(KxLength::kUnitMillimeter), g = m_gap.GetAs(KxLength::kUnitMillimeter);
  // The maximum stands before the minimum in this call: the width runs from 0 to 5 mm, the gap
  // below from 1 to 20 mm.
  m_widthEdit.SetRealFormat(1.0, 5.0, 0.0, w, 0, "%.1f");
  m_widthEdit.SetUnitText("mm");
  m_widthEdit.SetReal(w, "%.1f");
  m_gapEdit.SetRealFormat(1.0, 20.0, 1.0, g, 0, "%.1f");
  m_gapEdit.SetUnitText("mm");
  m_gapEdit.SetReal(g, "%.1f");
  pkAttachSliderButton(h, m_widthEdit, m_widthSlider, m_widthButton, kWidthButtonId);
  pkAttachSliderButton(h, m_gapEdit, m_gapSlider, m_gapButton, kGapButtonId);
  Check(h, kDoubleId, m_double);
  // Has to follow both the check box setting it reads and the creation of the gap button it
  // enables or disables.
  EnableGap();
  CenterWindow(nullptr);
  // No control was given the focus here, so a nonzero result leaves that to the dialog manager.
  return 1;
}

int PKWChangeFrameLineWidthDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                     LRESULT* result, DWORD mapId) {
  if (message == WM_COMMAND && LOWORD(wParam) == kDoubleId) EnableGap();
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWChangeFrameLineWidthDlg::OnOK() {
  // Starting from the present lengths gives GetReal a defined value to work on.
  double w = m_width.GetAs(KxLength::kUnitMillimeter), g = m_gap.GetAs(KxLength::kUnitMillimeter);
  m_widthEdit.GetReal(&w, 0);
  m_widthEdit.ClampReal(w, 0);
  m_gapEdit.GetReal(&g, 0);
  m_gapEdit.ClampReal(g, 0);
  // The lengths are rebuilt from millimetres, so both end up at the standard resolution whatever
  // resolution they came in with.
  m_width = KxLength(w, KxLength::kUnitMillimeter, StandardResolution());
  m_gap = KxLength(g, KxLength::kUnitMillimeter, StandardResolution());
  m_double = Checked(m_hWnd, kDoubleId) ? 1 : 0;
  return KxWDialogImplT<KxWindow>::OnOK();
}

// ---- Expanding ----

PKWFrameLineExpandDlg::PKWFrameLineExpandDlg(int someUnfit, int noneFit, int someOutside)
    : m_someUnfit(someUnfit), m_noneFit(noneFit), m_someOutside(someOutside) {}

PKWFrameLineExpandDlg::~PKWFrameLineExpandDlg() = default;

const PkDialogTemplate* PKWFrameLineExpandDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWFrameLineExpandDlg::OnInitDialog() {
  HWND h = m_hWnd;
  ::CheckRadioButton(h, kPageEdgeId, kFrameEdgeId, m_pageEdge ? kPageEdgeId : kFrameEdgeId);
  Check(h, kLeftId, m_left);
  Check(h, kUpId, m_up);
  Check(h, kRightId, m_right);
  Check(h, kDownId, m_down);
  CenterWindow(nullptr);
  return 1;
}

// Works on local copies until every check has passed, so a refused OK leaves the members as they
// were.
int PKWFrameLineExpandDlg::OnOK() {
  HWND h = m_hWnd;
  const int left = Checked(h, kLeftId), up = Checked(h, kUpId), right = Checked(h, kRightId),
            down = Checked(h, kDownId);
  const int frameEdge = Checked(h, kFrameEdgeId);
  if (!left && !up && !right && !down) {
    Alert(h, kAlertNoExpandDirection);
    return 0;
  }
  // The "none" case is tested before the "some" case, so a selection with no suitable frame gets a
  // plain refusal and not a question as well.
  if (frameEdge && m_noneFit) {
    Alert(h, kAlertNoneExpandable);
    return 0;
  }
  if (frameEdge && m_someUnfit && Alert(h, kAskSomeNotExpandable) != IDOK) return 0;
  // The page test applies to the page-edge choice alone, as the two tests above apply to the
  // frame-edge choice. An answer other than OK returns to the dialog.
  if (!frameEdge && m_someOutside && Alert(h, kAskSomeOutsidePage) != IDOK) return 0;
  m_left = left;
  m_up = up;
  m_right = right;
  m_down = down;
  m_frameEdge = frameEdge;
  // The two flags are kept opposite, so a caller may test either one.
  m_pageEdge = frameEdge ? 0 : 1;
  return KxWDialogImplT<KxWindow>::OnOK();
}

// ---- Dividing ----

PKWFrameLineSeparateDlg::PKWFrameLineSeparateDlg(int someUnfit, int noneFit)
    : m_someUnfit(someUnfit), m_noneFit(noneFit) {
  // Replaces the initial counts of 2 with the remembered ones.
  pkGetAppHost()->GetSeparateCounts(m_firstCount, m_secondCount);
}

PKWFrameLineSeparateDlg::~PKWFrameLineSeparateDlg() = default;

const PkDialogTemplate* PKWFrameLineSeparateDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWFrameLineSeparateDlg::BindControls() {
  RegisterControl(&m_firstEdit, kFirstCountId);
  RegisterControl(&m_secondEdit, kSecondCountId);
  m_firstEdit.m_bValidateEnabled = 0;
  m_secondEdit.m_bValidateEnabled = 0;
}

int PKWFrameLineSeparateDlg::OnInitDialog() {
  HWND h = m_hWnd;
  ::CheckRadioButton(h, kPageEdgeId, kFrameEdgeId, m_frameEdge ? kFrameEdgeId : kPageEdgeId);
  Check(h, kFirstOnId, m_firstOn);
  Check(h, kSecondOnId, m_secondOn);
  // The limits are again maximum first, so each count runs from 2 to 10.
  m_firstEdit.SetRealFormat(0.0, 10.0, 2.0, m_firstCount, 0, nullptr);
  m_firstEdit.SetInt(m_firstCount);
  m_secondEdit.SetRealFormat(0.0, 10.0, 2.0, m_secondCount, 0, nullptr);
  m_secondEdit.SetInt(m_secondCount);
  CenterWindow(nullptr);
  return 1;
}

int PKWFrameLineSeparateDlg::OnOK() {
  HWND h = m_hWnd;
  // A count outside 2 to 10 becomes the nearer limit, shown, with a beep.
  int first = m_firstCount, second = m_secondCount;
  // Counts are read before the checks, so a corrected number is already visible if an alert
  // follows.
  m_firstEdit.GetInt(&first, 1);
  m_secondEdit.GetInt(&second, 1);
  const int firstOn = Checked(h, kFirstOnId), secondOn = Checked(h, kSecondOnId);
  const int frameEdge = Checked(h, kFrameEdgeId);
  if (!firstOn && !secondOn) {
    Alert(h, kAlertNoSeparateDirection);
    return 0;
  }
  if (frameEdge && m_noneFit) {
    Alert(h, kAlertNoneSeparable);
    return 0;
  }
  if (frameEdge && m_someUnfit && Alert(h, kAskSomeNotSeparable) != IDOK) return 0;
  m_firstOn = firstOn;
  m_secondOn = secondOn;
  m_firstCount = first;
  m_secondCount = second;
  m_frameEdge = frameEdge;
  m_pageEdge = frameEdge ? 0 : 1;
  // Reached after all refusals, so a rejected entry never becomes the remembered count for the
  // next dialog.
  pkGetAppHost()->SetSeparateCounts(first, second);
  return KxWDialogImplT<KxWindow>::OnOK();
}

}  // namespace PKTOOL
