/*
 * Binds three check boxes and a millimetre interval to the tool's PKSelectObjectParam.
 * OnInitDialog prepares the edit and its slider button before the base's initialisation, Refresh
 * shows the parameter, and OnViewMessage writes a changed control straight back to it.
 */
#include "PKWSelectObjectOptionView.h"

#include "KxLength.h"
#include "PKOptionViewControls.h"
#include "PKSelectObjectParam.h"
#include "PKTool.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

constexpr double kMinInterval = 0.1, kMaxInterval = 10.0, kFallbackInterval = 1.0;

}  // namespace

PKWSelectObjectOptionView::PKWSelectObjectOptionView() : PKWToolOptionView(kOptionPanelSelectObject, kTemplate) {}

PKSelectObjectParam* PKWSelectObjectOptionView::Param() const { return ToolParam<PKSelectObjectParam>(); }

void PKWSelectObjectOptionView::BindControls() { RegisterControl(&m_interval.edit, kInterval); }

int PKWSelectObjectOptionView::OnInitDialog() {
  // The accepted range is 0.1 to 10.0 with one decimal, and 1.0 is the fallback.
  m_interval.edit.SetRealFormat(1, kMaxInterval, kMinInterval, kFallbackInterval, 0, "%.1f");
  SetControlFont(m_interval.edit.GetHandle());
  m_interval.edit.SetUnitText("mm");
  // The slider's button is not in the template.
  m_interval.CreatePopup(m_hWnd, kIntervalPopup, 1);
  return PKWToolOptionView::OnInitDialog();
}

void PKWSelectObjectOptionView::Refresh() {
  PKSelectObjectParam* p = Param();
  if (!p) return;
  ::CheckDlgButton(m_hWnd, kRulerContinuous, p->rulerContinuous ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kGuideSnapRuler, p->guideSnapRuler ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kAllLayers, p->allLayers ? BST_CHECKED : BST_UNCHECKED);
  // The interval stays enabled whatever the snapping holds.
  m_interval.edit.SetReal(p->snapInterval.GetData(), nullptr);
}

int PKWSelectObjectOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKSelectObjectParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kRulerContinuous || id == kGuideSnapRuler || id == kAllLayers)) {
    // The reference lets one assignment serve three boxes. The condition above admits just these
    // ids, so the last choice can only be kAllLayers; a fourth box needs both lines changed.
    int32_t& field = id == kRulerContinuous ? p->rulerContinuous : id == kGuideSnapRuler ? p->guideSnapRuler : p->allLayers;
    field = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
  } else if (code == EN_CHANGE && id == kInterval) {
    double value = 0;
    m_interval.edit.GetReal(&value, 0);
    // The number is stored with kUnitKeep, in step with Refresh, which shows GetData() without
    // asking for a unit.
    p->snapInterval.Set(value, KxLength::kUnitKeep, 0.0);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
