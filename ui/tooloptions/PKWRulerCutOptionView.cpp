/*
 * Edits the two cut gaps and the angle lock held in the tool's PKRulerCutParam. Each gap exists
 * twice, as a length in the parameter and as a millimetre value in the application host, where
 * index 0 is horizontal and 1 vertical. Refresh carries the host's values through the parameter
 * into the edits, and OnViewMessage carries a typed value the other way.
 */
#include "PKWRulerCutOptionView.h"

#include "KxLength.h"
#include "PKOptionViewControls.h"
#include "PKRulerCutParam.h"
#include "PKTool.h"
#include "PKToolAppHost.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

constexpr double kMinGap = 0.1, kMaxGap = 20.0;

}  // namespace

PKWRulerCutOptionView::PKWRulerCutOptionView() : PKWToolOptionView(kOptionPanelRulerCut, kTemplate) {}

PKRulerCutParam* PKWRulerCutOptionView::Param() const { return ToolParam<PKRulerCutParam>(); }

void PKWRulerCutOptionView::BindControls() {
  RegisterControls({{&m_horizontal.edit, kHorizontal}, {&m_vertical.edit, kVertical}});
}

int PKWRulerCutOptionView::OnInitDialog() {
  const struct {
    PKOptionValueRow* row;
    double fallback;
    int id;
  } rows[] = {{&m_horizontal, 3.0, kHorizontalPopup}, {&m_vertical, 5.0, kVerticalPopup}};
  for (const auto& [row, fallback, id] : rows) {
    // The maximum goes in before the minimum. Only the fallback differs between the rows, 3.0
    // across and 5.0 down.
    row->edit.SetRealFormat(1, kMaxGap, kMinGap, fallback, 0, "%.1f");
    SetControlFont(row->edit.GetHandle());
    row->edit.SetUnitText("mm");
    // The slider's button is not in the template.
    row->CreatePopup(m_hWnd, id, 1);
  }
  return PKWToolOptionView::OnInitDialog();
}

void PKWRulerCutOptionView::Refresh() {
  PKRulerCutParam* p = Param();
  if (!p) return;
  // The application's gaps win over the tool's.
  PKToolAppHost* app = pkGetToolAppHost();
  // Both lengths must be set before the edits are filled, because the edits show what GetData()
  // returns from them.
  p->horizontalInterval.Set(app->GetRulerCutGap(0), KxLength::kUnitMillimeter, 0.0);
  p->verticalInterval.Set(app->GetRulerCutGap(1), KxLength::kUnitMillimeter, 0.0);
  m_horizontal.edit.SetReal(p->horizontalInterval.GetData(), nullptr);
  m_vertical.edit.SetReal(p->verticalInterval.GetData(), nullptr);
  ::CheckDlgButton(m_hWnd, kAngleLock, p->angleLock ? BST_CHECKED : BST_UNCHECKED);
}

int PKWRulerCutOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKRulerCutParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kHorizontal || id == kVertical)) {
    // One 0 or 1 picks the length, the edit and the host's slot: a change in kVertical gives 1, so
    // verticalInterval, m_vertical and gap 1 are used together.
    const int vertical = id == kVertical ? 1 : 0;
    KxLength& gap = vertical ? p->verticalInterval : p->horizontalInterval;
    double value = 0;
    GapEdit(vertical).GetReal(&value, 0);
    gap.Set(value, KxLength::kUnitKeep, 0.0);
    pkGetToolAppHost()->SetRulerCutGap(vertical, gap.GetAs(KxLength::kUnitMillimeter));
  } else if (code == BN_CLICKED && id == kAngleLock) {
    p->angleLock = ::IsDlgButtonChecked(m_hWnd, kAngleLock) == BST_CHECKED ? 1 : 0;
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
