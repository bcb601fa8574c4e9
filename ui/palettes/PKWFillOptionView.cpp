/*
 * Edits the flood fill parameters of the current tool: all layers, closing gaps up to a width in
 * mm, and a colour margin. Refresh copies the parameters into the controls, and OnViewMessage
 * writes each change back at once. Both do nothing when the tool has no flood parameters. The gap
 * controls follow the gap check box, so EnableCloseGap is called from both.
 */
#include "PKWFillOptionView.h"

#include "PKFloodParam.h"
#include "PKOptionViewControls.h"
#include "PKToolParamParts.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// The gap is edited with one decimal and the margin as a whole number. SetRealFormat takes the
// maximum before the minimum.
constexpr double kMaxGap = 1.0, kMinGap = 0.0, kFallbackGap = 0.2;
constexpr int kMaxMargin = 99, kMinMargin = 0, kFallbackMargin = 20;

}  // namespace

PKWFillOptionView::PKWFillOptionView()
    : PKWToolOptionView(21), m_closeGapPopup(KxWFlatButton::kPopup), m_colorMarginPopup(KxWFlatButton::kPopup) {}

PKWFillOptionView::~PKWFillOptionView() = default;

PKFloodParam* PKWFillOptionView::Param() const { return GetToolFloodParam(tool); }

void PKWFillOptionView::BindControls() {
  RegisterControls({{&m_closeGap, kCloseGap}, {&m_closeGapPopup, kCloseGapPopup}, {&m_colorMargin, kColorMargin},
                    {&m_colorMarginPopup, kColorMarginPopup}});
}

int PKWFillOptionView::OnInitDialog() {
  m_closeGap.SetRealFormat(1, kMaxGap, kMinGap, kFallbackGap, 0, "%.1f");
  SetControlFont(m_closeGap.GetHandle());
  m_closeGap.SetUnitText("mm");
  BindSliderButton(m_closeGap, m_closeGapSlider, m_closeGapPopup, 1, 5);
  m_colorMargin.SetRealFormat(0, kMaxMargin, kMinMargin, kFallbackMargin, 0, "%d");
  SetControlFont(m_colorMargin.GetHandle());
  BindSliderButton(m_colorMargin, m_colorMarginSlider, m_colorMarginPopup, 0, 10);
  return PKWToolOptionView::OnInitDialog();
}

void PKWFillOptionView::EnableCloseGap(bool enable) {
  ::EnableWindow(m_closeGap.GetHandle(), enable ? TRUE : FALSE);
  // The slider may have no window yet, unlike the edit box and popup button, so its handle is
  // tested first.
  if (m_closeGapSlider.GetHandle()) ::EnableWindow(m_closeGapSlider.GetHandle(), enable ? TRUE : FALSE);
  ::EnableWindow(m_closeGapPopup.GetHandle(), enable ? TRUE : FALSE);
}

void PKWFillOptionView::Refresh() {
  PKFloodParam* p = Param();
  if (!p) return;
  SetChecked(m_hWnd, kAllLayers, p->allLayers);
  SetChecked(m_hWnd, kCloseGapUse, p->closeGapOn);
  m_closeGap.SetReal(p->closeGap, nullptr);
  // The flag is an integer in the parameters, so any value but 0 enables the gap controls.
  EnableCloseGap(p->closeGapOn != 0);
  m_colorMargin.SetInt(p->colorMargin);
}

int PKWFillOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKFloodParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kAllLayers) {
    p->allLayers = IsChecked(m_hWnd, kAllLayers) ? 1 : 0;
  } else if (code == BN_CLICKED && id == kCloseGapUse) {
    p->closeGapOn = IsChecked(m_hWnd, kCloseGapUse) ? 1 : 0;
    // The gap controls follow the click at once, without a full Refresh. The gap width itself is
    // kept while the option is off.
    EnableCloseGap(p->closeGapOn != 0);
  } else if (code == EN_CHANGE && id == kCloseGap) {
    p->closeGap = QuietReal(m_closeGap);
  } else if (code == EN_CHANGE && id == kColorMargin) {
    p->colorMargin = QuietInt(m_colorMargin);
  } else {
    // Other commands are reported as not handled, and result is left alone.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
