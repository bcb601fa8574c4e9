/*
 * Shows an airbrush's spray size, its density and a minimum for each, and writes edits straight
 * into the airbrush part of the current tool's brush parameters. Refresh carries values from the
 * parameters to the controls, and OnViewMessage carries them back one edit box at a time. Both
 * look the parameters up again on each call and cope with a tool that has none. The two labels are
 * buttons that open the brush control dialog on the matching page.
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
constexpr PKCustombrushRow kPercentRow{1, 100, 100, 0, "%"};
constexpr PKCustombrushRow kDensityRow{1, 16, 4, 0, nullptr};

}  // namespace

PKWCustombrushAirbrushOptionView::PKWCustombrushAirbrushOptionView() : PKWToolOptionView(31, kTemplate) {}

PKWCustombrushAirbrushOptionView::~PKWCustombrushAirbrushOptionView() = default;

// An id outside the three cases gets the spray size box, because a reference must always be
// returned.
KxWEdit& PKWCustombrushAirbrushOptionView::Edit(int id) {
  switch (id) {
    case kSprayMinimum: return m_sprayMinimum;
    case kDensity: return m_density;
    case kDensityMinimum: return m_densityMinimum;
    default: return m_spray;
  }
}

void PKWCustombrushAirbrushOptionView::BindControls() {
  RegisterControls({{&m_spray, kSpray}, {&m_sprayMinimum, kSprayMinimum}, {&m_density, kDensity},
                    {&m_densityMinimum, kDensityMinimum}, {&m_sprayPopup, kSprayPopup},
                    {&m_sprayMinimumPopup, kSprayMinimumPopup}, {&m_densityPopup, kDensityPopup},
                    {&m_densityMinimumPopup, kDensityMinimumPopup}, {&m_sprayLabel, kSprayLabel},
                    {&m_densityLabel, kDensityLabel}});
}

// The rows are set up before the base class's OnInitDialog runs. Both minimum rows share one
// percent row, while spray size is in mm and density has no unit.
int PKWCustombrushAirbrushOptionView::OnInitDialog() {
  SetupCustombrushRow(m_spray, m_spraySlider, m_sprayPopup, kSprayRow);
  SetupCustombrushRow(m_sprayMinimum, m_sprayMinimumSlider, m_sprayMinimumPopup, kPercentRow);
  SetupCustombrushRow(m_density, m_densitySlider, m_densityPopup, kDensityRow);
  SetupCustombrushRow(m_densityMinimum, m_densityMinimumSlider, m_densityMinimumPopup, kPercentRow);
  SetupBrushControlButton(m_sprayLabel, kStringSpray);
  SetupBrushControlButton(m_densityLabel, kStringDensity);
  return PKWToolOptionView::OnInitDialog();
}

void PKWCustombrushAirbrushOptionView::Refresh() {
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  if (!brush) return;
  const PKBrushAirbrushParam& air = brush->airbrush;
  m_spray.SetReal(air.spraySize.GetData(), nullptr);
  m_sprayMinimum.SetInt(air.spraySizeMinimum);
  m_density.SetInt(air.density);
  m_densityMinimum.SetInt(air.densityMinimum);
  // Only a brush that sprays (or has no style) uses these values.
  const bool sprays = brush->brushStyle == 0 || brush->brushStyle == PKCustombrushParam::kStyleAirbrush;
  // This has to come before the separate EnableWindow calls below, which would otherwise be
  // overridden. With another brush style everything stays disabled and the function ends here.
  EnableChildControls(sprays ? 1 : 0);
  if (!sprays) return;
  // A minimum can be edited just when its value is driven by a control. With spray driven and
  // density not, the spray minimum and its popup are enabled and the density pair is greyed.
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
    // Only the edit boxes need the parameters here, so the label clicks below are handled even
    // when brush is null.
    if (!brush) return 0;
    PKBrushAirbrushParam& air = brush->airbrush;
    if (id == kSpray)
      SetLengthNumber(air.spraySize, ReadEditQuietly(m_spray));
    else if (id == kSprayMinimum)
      air.spraySizeMinimum = ReadEditQuietlyInt(m_sprayMinimum);
    else if (id == kDensity)
      air.density = ReadEditQuietlyInt(m_density);
    else
      air.densityMinimum = ReadEditQuietlyInt(m_densityMinimum);
  } else if (id == kSprayLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kSprayPage, tool);
  } else if (id == kDensityLabel && code == BN_CLICKED) {
    OpenBrushControlDialog(kDensityPage, tool);
  } else {
    // Returning 0 leaves result untouched and reports the message as not handled.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
