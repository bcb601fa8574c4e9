/*
 * Edits the spray size and density of a custom brush, each with a minimum. Refresh loads the four
 * values and then decides which rows are usable from the brush style and from whether a control
 * drives each value. OnViewMessage stores an edit's change directly in the airbrush parameters,
 * and a click on either caption opens the brush control dialog on the matching page.
 */
#include "PKWCustombrushAirbrushOptionView.h"

#include "PKBrushAirbrushParam.h"
#include "PKCustombrushOptionRows.h"
#include "PKCustombrushParam.h"
#include "PKWBrushControlDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringSpray = 5277, kStringDensity = 5278;
constexpr PKCustombrushRow kSprayRow{1.0, 100.0, 10.0, 1, "mm"};
// Shared by the spray and the density minimum, so a change here affects both rows.
constexpr PKCustombrushRow kPercentRow{1, 100, 100, 0, "%"};
constexpr PKCustombrushRow kDensityRow{1, 16, 4, 0, nullptr};

}  // namespace

PKWCustombrushAirbrushOptionView::PKWCustombrushAirbrushOptionView()
    : PKWToolOptionView(kOptionPanelCustombrushAirbrush, kTemplate) {}

// An id other than the three listed, including an unknown one, yields the spray edit, so callers
// get a reference in every case.
KxWEdit& PKWCustombrushAirbrushOptionView::Edit(int id) {
  switch (id) {
    case kSprayMinimum: return m_sprayMinimum.edit;
    case kDensity: return m_density.edit;
    case kDensityMinimum: return m_densityMinimum.edit;
    default: return m_spray.edit;
  }
}

void PKWCustombrushAirbrushOptionView::BindControls() {
  RegisterControls({{&m_spray.edit, kSpray}, {&m_sprayMinimum.edit, kSprayMinimum}, {&m_density.edit, kDensity},
                    {&m_densityMinimum.edit, kDensityMinimum}, {&m_spray.popup, kSprayPopup},
                    {&m_sprayMinimum.popup, kSprayMinimumPopup}, {&m_density.popup, kDensityPopup},
                    {&m_densityMinimum.popup, kDensityMinimumPopup}, {&m_sprayLabel, kSprayLabel},
                    {&m_densityLabel, kDensityLabel}});
}

int PKWCustombrushAirbrushOptionView::OnInitDialog() {
  SetupCustombrushRow(m_spray, kSprayRow);
  SetupCustombrushRow(m_sprayMinimum, kPercentRow);
  SetupCustombrushRow(m_density, kDensityRow);
  SetupCustombrushRow(m_densityMinimum, kPercentRow);
  SetupBrushControlButton(m_sprayLabel, kStringSpray);
  SetupBrushControlButton(m_densityLabel, kStringDensity);
  return PKWToolOptionView::OnInitDialog();
}

void PKWCustombrushAirbrushOptionView::Refresh() {
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  if (!brush) return;
  const PKBrushAirbrushParam& air = brush->airbrush;
  // The values are loaded before the style is checked, so a view that is switched off still shows
  // the brush's numbers.
  m_spray.edit.SetReal(air.spraySize.GetData(), nullptr);
  m_sprayMinimum.edit.SetInt(air.spraySizeMinimum);
  m_density.edit.SetInt(air.density);
  m_densityMinimum.edit.SetInt(air.densityMinimum);
  // Only a brush that sprays (or has no style) uses these values.
  const bool sprays = brush->brushStyle == 0 || brush->brushStyle == PKCustombrushParam::kStyleAirbrush;
  // The view is switched as a whole first and the minimum rows one by one afterwards; in the
  // opposite order this call would override their states. With the airbrush style, a driven spray
  // size and an undriven density, the spray minimum and its popup end up enabled and the density
  // pair disabled.
  EnableChildControls(sprays ? 1 : 0);
  if (!sprays) return;
  const BOOL spray = IsControlDriven(air.sprayControl) ? TRUE : FALSE;
  const BOOL density = IsControlDriven(air.densityControl) ? TRUE : FALSE;
  ::EnableWindow(::GetDlgItem(m_hWnd, kSprayMinimum), spray);
  ::EnableWindow(::GetDlgItem(m_hWnd, kSprayMinimumPopup), spray);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDensityMinimum), density);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDensityMinimumPopup), density);
}

int PKWCustombrushAirbrushOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kSpray || id == kSprayMinimum || id == kDensity || id == kDensityMinimum)) {
    // Only the edits need the brush here; the caption clicks below are handled without one.
    if (!brush) return 0;
    PKBrushAirbrushParam& air = brush->airbrush;
    // The spray size is a length object and goes through SetLengthNumber, while the other three
    // are plain integers. Nothing is enabled or disabled on this path, because the usable rows
    // depend on the style and the controls, not on these numbers.
    if (id == kSpray)
      SetLengthNumber(air.spraySize, ReadEditQuietly(m_spray.edit));
    else if (id == kSprayMinimum)
      air.spraySizeMinimum = ReadEditQuietlyInt(m_sprayMinimum.edit);
    else if (id == kDensity)
      air.density = ReadEditQuietlyInt(m_density.edit);
    else
      air.densityMinimum = ReadEditQuietlyInt(m_densityMinimum.edit);
  } else if (id == kSprayLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kSprayPage, tool);
  } else if (id == kDensityLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kDensityPage, tool);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
