/*
 * Fills the controls from the public fields when the dialog opens and writes the choices back on
 * OK. The caller sets the fields beforehand, m_baseResolution included, since it decides which
 * resolutions are listed. The type selection drives whether the threshold edit and its slider
 * button are enabled.
 */
#include "PKWSHDFilterDlg.h"

#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayerKindTable.h"
#include "win32/user.h"

namespace PKTOOL {

PKWSHDFilterDlg::PKWSHDFilterDlg() : m_thresholdButton(KxWFlatButton::kImageLeft) {}

PKWSHDFilterDlg::~PKWSHDFilterDlg() = default;

const PkDialogTemplate* PKWSHDFilterDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWSHDFilterDlg::BindControls() {
  RegisterControls({{&m_resolutionCombo, kResolutionId}, {&m_typeCombo, kTypeId}, {&m_thresholdEdit, kThresholdId},
                    {&m_thresholdButton, kThresholdButtonId}});
}

int PKWSHDFilterDlg::OnInitDialog() {
  // 1. Integers 0 to 255, 127 when empty.
  m_thresholdEdit.SetRealFormat(0, 255, 0, 127, 0, nullptr);
  m_thresholdEdit.SetInt(m_threshold);
  m_thresholdSlider.BindEdit(&m_thresholdEdit, 1);
  m_thresholdSlider.m_nPageStep = 10;
  m_thresholdButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_thresholdButton.SetPopup(&m_thresholdSlider);
  // 2. The first choice at least the chosen resolution (the last when none is).
  PKLayerKindChoice current{};
  current.resolution = m_resolution;
  FillResolutionCombo(m_resolutionCombo.GetHandle(), kResolutionKind, m_baseResolution, current, 0);
  // 3.
  ::SendMessageA(m_typeCombo.GetHandle(), CB_RESETCONTENT, 0, 0);
  // The three names have consecutive string ids, 15700 to 15702, and are added in type order, so a
  // row's index is the value of m_type.
  for (uint32_t i = 0; i < 3; ++i) {
    KxString name;
    LoadDialogsString(name, kFirstTypeString + i);
    ::SendMessageA(m_typeCombo.GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetStr()));
  }
  m_typeCombo.SetCurSel(m_type);
  // 4.
  EnableThreshold(m_type == 0);
  CenterWindow(nullptr);
  return 1;
}

void PKWSHDFilterDlg::EnableThreshold(int on) {
  ::EnableWindow(m_thresholdEdit.GetHandle(), on ? TRUE : FALSE);
  ::EnableWindow(m_thresholdButton.GetHandle(), on ? TRUE : FALSE);
}

// Row 0 alone enables the threshold; having no selection disables it as well.
void PKWSHDFilterDlg::OnTypeChange() { EnableThreshold(m_typeCombo.GetCurSel() == 0); }

int PKWSHDFilterDlg::OnOK() {
  const int item = m_resolutionCombo.GetCurSel();
  if (item >= 0) {
    // Each row's item data points to a PKLayerKindChoice record. Null and CB_ERR are ruled out
    // before the pointer is followed, and m_resolution then keeps its value.
    const LRESULT data = ::SendMessageA(m_resolutionCombo.GetHandle(), CB_GETITEMDATA, WPARAM(item), 0);
    if (data && data != CB_ERR) m_resolution = reinterpret_cast<const PKLayerKindChoice*>(data)->resolution;
  }
  // The threshold is read back even when the type leaves it disabled.
  int threshold = m_threshold;
  // The local starts with the present threshold, which therefore survives if the edit gives no
  // number.
  m_thresholdEdit.GetInt(&threshold, 0);
  m_threshold = threshold;
  const int type = m_typeCombo.GetCurSel();
  // With no row selected the previous type stays.
  if (type >= 0) m_type = type;
  return 1;
}

int PKWSHDFilterDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId) return 0;
  // The resolution rows' records go with the combo, while it still answers.
  if (message == WM_DESTROY) ClearComboWithData(::GetDlgItem(hwnd, kResolutionId));
  // The selection has already changed when CBN_SELCHANGE arrives, so OnTypeChange can read the new
  // row from the combo.
  if (message == WM_COMMAND && LOWORD(wParam) == kTypeId && HIWORD(wParam) == CBN_SELCHANGE) {
    OnTypeChange();
    if (result) *result = 0;
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
