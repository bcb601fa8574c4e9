/*
 * Shows and edits the stamp interval and its minimum in the custom brush's record. Refresh copies
 * the record into the edits and decides what is enabled. OnViewMessage goes the other way, writing
 * an edit back on EN_CHANGE or opening the brush control dialog from the caption. Both fetch the
 * record anew from the current tool, so the view keeps no copy of it.
 */
#include "PKWCustombrushStrokeOptionView.h"

#include "PKBrushStrokeParam.h"
#include "PKCustombrushOptionRows.h"
#include "PKCustombrushParam.h"
#include "PKWBrushControlDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringInterval = 5275;
constexpr PKCustombrushRow kIntervalRow{0.0, 100.0, 5.0, 1, "mm"};
constexpr PKCustombrushRow kMinimumRow{1, 100, 100, 0, "%"};

}  // namespace

PKWCustombrushStrokeOptionView::PKWCustombrushStrokeOptionView()
    : PKWToolOptionView(kOptionPanelCustombrushStroke, kTemplate) {}

void PKWCustombrushStrokeOptionView::BindControls() {
  RegisterControls({{&m_interval.edit, kInterval}, {&m_interval.popup, kIntervalPopup}, {&m_minimum.edit, kMinimum},
                    {&m_minimum.popup, kMinimumPopup}, {&m_intervalLabel, kIntervalLabel}});
}

int PKWCustombrushStrokeOptionView::OnInitDialog() {
  SetupCustombrushRow(m_interval, kIntervalRow);
  SetupCustombrushRow(m_minimum, kMinimumRow);
  SetupBrushControlButton(m_intervalLabel, kStringInterval);
  return PKWToolOptionView::OnInitDialog();
}

void PKWCustombrushStrokeOptionView::Refresh() {
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  if (!brush) return;
  m_interval.edit.SetReal(brush->stroke.interval.GetData(), nullptr);
  m_minimum.edit.SetInt(brush->stroke.intervalMinimum);
  // The edits are filled before this test, so the disabled view still shows the record's numbers.
  if (brush->brushStyle == PKCustombrushParam::kStylePen) {
    EnableChildControls(0);
    return;
  }
  EnableChildControls(1);
  // This has to follow EnableChildControls(1), which would otherwise switch the minimum back on
  // while nothing drives the interval.
  const BOOL driven = IsControlDriven(brush->stroke.intervalControl) ? TRUE : FALSE;
  ::EnableWindow(::GetDlgItem(m_hWnd, kMinimum), driven);
  ::EnableWindow(::GetDlgItem(m_hWnd, kMinimumPopup), driven);
}

int PKWCustombrushStrokeOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Null is tested per branch because the caption works without a custom brush record. A return of
  // 0 means not handled and leaves *result untouched.
  if (id == kInterval && code == EN_CHANGE) {
    if (!brush) return 0;
    SetLengthNumber(brush->stroke.interval, ReadEditQuietly(m_interval.edit));
  } else if (id == kMinimum && code == EN_CHANGE) {
    if (!brush) return 0;
    brush->stroke.intervalMinimum = ReadEditQuietlyInt(m_minimum.edit);
  } else if (id == kIntervalLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kIntervalPage, tool);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
