/*
 * Ties the check boxes and the size edit of the colour-pick options to the tool's parameters.
 * Refresh copies the parameters into the controls, and OnViewMessage writes each change straight
 * back, one field per control. The size row is usable only while roundOn is set, which both paths
 * maintain through EnableRound.
 */
#include "PKWColorPickOptionView.h"

#include "PKColorPickParam.h"
#include "PKOptionViewControls.h"
#include "PKTool.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// In millimetres, as the edit's format prints that unit; the fallback equals the lower limit.
constexpr double kMaxRound = 5.0, kMinRound = 0.0, kFallbackRound = 0.0;

}  // namespace

PKWColorPickOptionView::PKWColorPickOptionView() : PKWToolOptionView(kOptionPanelColorPick, kTemplate) {}

PKColorPickParam* PKWColorPickOptionView::Param() const { return ToolParam<PKColorPickParam>(); }

void PKWColorPickOptionView::BindControls() {
  RegisterControl(&m_round.edit, kRound);
  RegisterControl(&m_round.popup, kRoundPopup);
}

int PKWColorPickOptionView::OnInitDialog() {
  // The unit is part of the format.
  m_round.edit.SetRealFormat(1, kMaxRound, kMinRound, kFallbackRound, 0, "%.1f mm");
  SetControlFont(m_round.edit.GetHandle());
  m_round.BindPopup(1, 10);
  return PKWToolOptionView::OnInitDialog();
}

void PKWColorPickOptionView::EnableRound(bool enable) {
  m_round.Enable(enable);
  EnableItem(m_hWnd, kRoundLabel, enable);
}

void PKWColorPickOptionView::Refresh() {
  PKColorPickParam* p = Param();
  if (!p) return;
  SetChecked(m_hWnd, kAllLayers, p->allLayers);
  SetChecked(m_hWnd, kArea, p->area);
  SetChecked(m_hWnd, kUseRound, p->roundOn);
  m_round.edit.SetReal(p->round, nullptr);
  SetChecked(m_hWnd, kGetTone, p->pickTone);
  SetChecked(m_hWnd, kGetColor, p->pickColor);
  EnableRound(p->roundOn != 0);
}

int PKWColorPickOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKColorPickParam* p = Param();
  // Without parameters even a click on a known control counts as not handled.
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Read before the control is known, so it means something only in the check box branches; the
  // size branch ignores it.
  const int32_t checked = IsChecked(m_hWnd, id) ? 1 : 0;
  if (code == BN_CLICKED && id == kAllLayers) {
    p->allLayers = checked;
  } else if (code == BN_CLICKED && id == kGetTone) {
    p->pickTone = checked;
  } else if (code == BN_CLICKED && id == kArea) {
    p->area = checked;
  } else if (code == BN_CLICKED && id == kGetColor) {
    p->pickColor = checked;
  } else if (code == BN_CLICKED && id == kUseRound) {
    p->roundOn = checked;
    // Only the enabled state follows the box. This branch leaves p->round alone, so the size is
    // still there when the box is checked again.
    EnableRound(checked != 0);
  } else if (code == EN_CHANGE && id == kRound) {
    p->round = QuietReal(m_round.edit);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
