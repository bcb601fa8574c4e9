/*
 * Edits the flood settings of the current tool's record, which Param looks up afresh on each call.
 * Refresh moves the record's values into the controls, and OnViewMessage writes one changed
 * control back at a time. The gap width is usable only while its check box is on, a rule both
 * methods apply through m_closeGap.Enable.
 */
#include "PKWFillOptionView.h"

#include "PKFloodParam.h"
#include "PKOptionViewControls.h"
#include "PKToolParamParts.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr double kMaxGap = 1.0, kMinGap = 0.0, kFallbackGap = 0.2;
constexpr int kMaxMargin = 99, kMinMargin = 0, kFallbackMargin = 20;

}  // namespace

PKWFillOptionView::PKWFillOptionView()
    : PKWToolOptionView(kOptionPanelFill, kTemplate) {}

PKFloodParam* PKWFillOptionView::Param() const { return GetToolFloodParam(tool); }

void PKWFillOptionView::BindControls() {
  RegisterControls({{&m_closeGap.edit, kCloseGap}, {&m_closeGap.popup, kCloseGapPopup},
                    {&m_colorMargin.edit, kColorMargin}, {&m_colorMargin.popup, kColorMarginPopup}});
}

int PKWFillOptionView::OnInitDialog() {
  // The upper bound goes before the lower one here: 1.0, then 0.0, then the fallback 0.2.
  m_closeGap.edit.SetRealFormat(1, kMaxGap, kMinGap, kFallbackGap, 0, "%.1f");
  SetControlFont(m_closeGap.edit.GetHandle());
  m_closeGap.edit.SetUnitText("mm");
  m_closeGap.BindPopup(1, 5);
  m_colorMargin.edit.SetRealFormat(0, kMaxMargin, kMinMargin, kFallbackMargin, 0, "%d");
  SetControlFont(m_colorMargin.edit.GetHandle());
  m_colorMargin.BindPopup(0, 10);
  return PKWToolOptionView::OnInitDialog();
}

void PKWFillOptionView::Refresh() {
  PKFloodParam* p = Param();
  if (!p) return;
  SetChecked(m_hWnd, kAllLayers, p->allLayers);
  SetChecked(m_hWnd, kCloseGapUse, p->closeGapOn);
  m_closeGap.edit.SetReal(p->closeGap, nullptr);
  // Only the row is disabled when gap closing is off; the stored width is still shown and kept.
  m_closeGap.Enable(p->closeGapOn != 0);
  m_colorMargin.edit.SetInt(p->colorMargin);
}

int PKWFillOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKFloodParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kAllLayers) {
    p->allLayers = IsChecked(m_hWnd, kAllLayers) ? 1 : 0;
  } else if (code == BN_CLICKED && id == kCloseGapUse) {
    // The new state is read from the box, not toggled in the record, so the two agree. The row is
    // updated here because no Refresh follows in this handler.
    p->closeGapOn = IsChecked(m_hWnd, kCloseGapUse) ? 1 : 0;
    m_closeGap.Enable(p->closeGapOn != 0);
  } else if (code == EN_CHANGE && id == kCloseGap) {
    p->closeGap = QuietReal(m_closeGap.edit);
  } else if (code == EN_CHANGE && id == kColorMargin) {
    p->colorMargin = QuietInt(m_colorMargin.edit);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
