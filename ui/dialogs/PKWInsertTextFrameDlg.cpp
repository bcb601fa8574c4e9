#include "PKWInsertTextFrameDlg.h"

#include "KxAlert.h"
#include "KxLength.h"
#include "KxPointD.h"
#include "PKDialogsModule.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKTextFrameControl.h"
#include "PKTextGroupLayer.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr double kMinWidth = 0.1, kMaxWidth = 5.0, kFallbackWidth = 1.0;  // mm
}  // namespace

PKWInsertTextFrameDlg::Placement& PKWInsertTextFrameDlg::RememberedPlacement() {
  static Placement placement;
  return placement;
}

void PKWInsertTextFrameDlg::SetParameters(PKPageDocument* document, const Record& record, PKTextGroupLayer* balloon) {
  m_pDocument = document;
  m_record = record;
  m_pBalloon = balloon;
}

const PkDialogTemplate* PKWInsertTextFrameDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWInsertTextFrameDlg::BindControls() {
  RegisterControl(&m_lineWidthEdit, kLineWidthEdit);
  RegisterControl(&m_tailWidthEdit, kTailWidthEdit);
}

PKTextFrameControl* PKWInsertTextFrameDlg::FrameControl() const {
  return m_pDocument ? m_pDocument->GetTextFrameControl() : nullptr;
}

int PKWInsertTextFrameDlg::OnInitDialog() {
  m_bInitialised = 0;
  for (KxWEdit* edit : {&m_lineWidthEdit, &m_tailWidthEdit}) {
    edit->SetRealFormat(1.0, kMaxWidth, kMinWidth, kFallbackWidth, 0, "%.1f");
    edit->SetUnitText("mm");
  }
  m_lineWidthEdit.SetReal(m_record.lineWidth, nullptr);
  m_tailWidthEdit.SetReal(m_record.tailWidth, nullptr);
  ::CheckDlgButton(m_hWnd, kFitToText, m_record.fitToText ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kKeepRatio, m_record.keepRatio ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kFill, m_record.fill ? BST_CHECKED : BST_UNCHECKED);
  if (PKTextFrameControl* control = FrameControl()) {
    control->SetLineStyle(m_record.lineWidth, 0, m_record.lineColor, FillWord());
    control->SetTailWidth(m_record.tailWidth);
  }
  LayOutFromBalloon();
  m_bInitialised = 1;
  return 1;
}

uint32_t PKWInsertTextFrameDlg::FillWord() const {
  const int fill = m_hWnd ? ::IsDlgButtonChecked(m_hWnd, kFill) == BST_CHECKED : m_record.fill != 0;
  return fill && m_record.openFrame != 1 ? m_record.fillColor : kNoFill;
}

void PKWInsertTextFrameDlg::FrameChanged() {
  if (PKTextFrameControl* control = FrameControl()) control->UpdateFrame();
  pkGetPageServices()->UpdatePageViews(m_pDocument, 1, 1, 0, 0);
  SetChanged(1);
}

void PKWInsertTextFrameDlg::OnLineWidthChanged(int, HWND, int) {
  double width = 0;
  if (!m_lineWidthEdit.GetReal(&width, 0)) return;
  if (width == m_record.lineWidth) return;
  m_record.lineWidth = width;
  if (!m_bInitialised) return;
  if (PKTextFrameControl* control = FrameControl())
    control->SetLineStyle(width, 1, m_record.lineColor, FillWord());
  FrameChanged();
}

void PKWInsertTextFrameDlg::OnTailWidthChanged(int, HWND, int) {
  double width = 0;
  if (!m_tailWidthEdit.GetReal(&width, 0)) return;
  if (width == m_record.tailWidth) return;
  m_record.tailWidth = width;
  if (!m_bInitialised) return;
  if (PKTextFrameControl* control = FrameControl()) control->SetTailWidth(width);
  FrameChanged();
}

void PKWInsertTextFrameDlg::OnDeleteTail(int, HWND, int) {
  if (m_record.frameKind != kRulerFrame) return;
  PKTextFrameControl* control = FrameControl();
  if (control && control->DeleteSelectedTails()) {
    FrameChanged();
    return;
  }
  KxAlert alert;
  alert.SetAlertID(kAlertNoTailSelected, 0);
  alert.doAlert(kxwGetMainWnd());
}

void PKWInsertTextFrameDlg::LayOutFromBalloon() {
  PKTextFrameControl* control = FrameControl();
  if (!m_pBalloon || !control || !m_hWnd || ::IsDlgButtonChecked(m_hWnd, kFitToText) == BST_CHECKED) return;
  KxPointD corners[4];
  m_pBalloon->GetCornerPoints(corners);
  const double resolution = m_pDocument->GetPageInfo()->GetBaseResolution();
  auto pixels = [resolution](double mm) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution); };
  const int left = pixels(corners[0].x), top = pixels(corners[0].y);
  const int right = pixels(corners[2].x), bottom = pixels(corners[2].y);
  const int keep = ::IsDlgButtonChecked(m_hWnd, kKeepRatio) == BST_CHECKED;
  control->SetFrameWidth(right - left, keep, 0);
  control->SetFrameHeight(bottom - top, keep, 0);
  control->SetFrameLeft(left);
  control->SetFrameTop(top);
}

void PKWInsertTextFrameDlg::OnDestroy() {
  // Kept as the stream-line page keeps its place; the palette places this
  // page itself each time it shows it, so nothing reads it back yet.
  RememberedPlacement().Keep(m_hWnd);
}

int PKWInsertTextFrameDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (id == kLineWidthEdit && code == EN_CHANGE)
      return RunMapEntry(result, [&] { OnLineWidthChanged(id, control, code); });
    if (id == kTailWidthEdit && code == EN_CHANGE)
      return RunMapEntry(result, [&] { OnTailWidthChanged(id, control, code); });
    if (id == kDeleteTail && code == BN_CLICKED) return RunMapEntry(result, [&] { OnDeleteTail(id, control, code); });
  }
  if (message == WM_DESTROY) OnDestroy();
  return 0;
}

}  // namespace PKTOOL
