/*
 * Moves the ratio, centre start and rotation settings between the tool's PKSelectParam and the
 * panel. Refresh loads every control from the parameter, and OnViewMessage stores one field for
 * each notification it handles. Two check boxes govern other controls, kRateLock the ratio row and
 * kRotate the angle lock, and this is applied both on refresh and on click so that the panel looks
 * the same either way.
 */
#include "PKWSelectGeneralOptionView.h"

#include "PKOptionViewControls.h"
#include "PKSelectParam.h"
#include "PKTool.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr double kMaxRate = 20.0, kMinRate = 0.1, kFallbackRate = 1.0;

}  // namespace

PKWSelectGeneralOptionView::PKWSelectGeneralOptionView()
    : PKWToolOptionView(kOptionPanelSelectGeneral, kTemplate) {}

PKSelectParam* PKWSelectGeneralOptionView::Param() const { return ToolParam<PKSelectParam>(); }

void PKWSelectGeneralOptionView::BindControls() {
  RegisterControls({{&m_width.edit, kWidth}, {&m_height.edit, kHeight}, {&m_width.popup, kWidthPopup},
                    {&m_height.popup, kHeightPopup}});
}

int PKWSelectGeneralOptionView::OnInitDialog() {
  for (KxWEdit* edit : {&m_width.edit, &m_height.edit}) {
    edit->SetRealFormat(1, kMaxRate, kMinRate, kFallbackRate, 0, "%.1f");
    SetControlFont(edit->GetHandle());
  }
  m_width.BindPopup(1, 10);
  m_height.BindPopup(1, 10);
  return PKWToolOptionView::OnInitDialog();
}

void PKWSelectGeneralOptionView::EnableRatio(bool enable) {
  // The labels and popup buttons go with the edits, so the row never looks half enabled. The
  // stored rates are not touched and are still there when the ratio is locked again.
  for (int id : {kWidthLabel, kHeightLabel, kWidth, kHeight, kWidthPopup, kHeightPopup})
    EnableItem(m_hWnd, id, enable);
}

void PKWSelectGeneralOptionView::Refresh() {
  PKSelectParam* p = Param();
  if (!p) return;
  SetChecked(m_hWnd, kRateLock, p->proportionLock);
  EnableRatio(p->proportionLock != 0);
  SetChecked(m_hWnd, kStartCentre, p->startAtCentre);
  m_width.edit.SetReal(p->horizontalRate, nullptr);
  m_height.edit.SetReal(p->verticalRate, nullptr);
  SetChecked(m_hWnd, kRotate, p->enableRotate);
  EnableItem(m_hWnd, kAngleLock, p->enableRotate != 0);
  SetChecked(m_hWnd, kAngleLock, p->angleLock);
}

int PKWSelectGeneralOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKSelectParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Read before the id is known to belong to a check box; only the BN_CLICKED branches use it.
  const int32_t checked = IsChecked(m_hWnd, id) ? 1 : 0;
  if (code == BN_CLICKED && id == kRateLock) {
    p->proportionLock = checked;
    EnableRatio(checked != 0);
  } else if (code == BN_CLICKED && id == kStartCentre) {
    p->startAtCentre = checked;
  } else if (code == BN_CLICKED && id == kRotate) {
    p->enableRotate = checked;
    EnableItem(m_hWnd, kAngleLock, checked != 0);
  } else if (code == BN_CLICKED && id == kAngleLock) {
    p->angleLock = checked;
  } else if (code == EN_CHANGE && id == kWidth) {
    p->horizontalRate = QuietReal(m_width.edit);
  } else if (code == EN_CHANGE && id == kHeight) {
    p->verticalRate = QuietReal(m_height.edit);
  } else {
    // Other notifications go back unhandled, with *result left unwritten.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
