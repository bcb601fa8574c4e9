/*
 * Lets the user pick one of three black-and-white conversions and sets the threshold that goes
 * with the first. ReadControls moves the control values into m_nType and m_nThreshold, and Preview
 * and ApplyOk pass those two members to the layer functions. Edit, slider and combo notifications
 * ask for a preview through PreviewIfOn; a new type also switches the threshold controls on or
 * off.
 */
#include "PKWThresholdDlg.h"

#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKCurrentLayerFilters.h"
#include "win32/user.h"

namespace PKTOOL {

PKWThresholdDlg::PKWThresholdDlg() = default;

PKWThresholdDlg::~PKWThresholdDlg() = default;

const PkDialogTemplate* PKWThresholdDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWThresholdDlg::BindControls() {
  RegisterControl(&m_thresholdEdit, kThresholdId);
  RegisterControl(&m_thresholdButton, kThresholdButtonId);
  RegisterControl(&m_type, kTypeId);
}

void PKWThresholdDlg::InitValues() {
  // The maximum stands before the minimum in this call: the range is 0 to 255 and the fallback
  // 127.
  m_thresholdEdit.SetRealFormat(0, 255, 0, 127, 0, nullptr);
  m_thresholdEdit.SetInt(m_nThreshold);
  m_thresholdSlider.BindEdit(&m_thresholdEdit, 0);
  m_thresholdButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_thresholdButton.SetPopup(&m_thresholdSlider);
  ::SendMessageA(m_type.GetHandle(), CB_RESETCONTENT, 0, 0);
  // The position in the combo is the value of m_nType, so the strings from 15700 to 15702 must
  // stay in the order of the types.
  for (uint32_t i = 0; i < 3; ++i) {
    KxString name;
    LoadDialogsString(name, kFirstTypeString + i);
    ::SendMessageA(m_type.GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetStr()));
  }
  m_type.SetCurSel(m_nType);
  EnableThreshold();
}

void PKWThresholdDlg::EnableThreshold() {
  // Tests the member and not the combo, so m_nType has to be up to date before the call.
  const BOOL on = m_nType == 0;
  ::EnableWindow(m_thresholdEdit.GetHandle(), on);
  ::EnableWindow(m_thresholdButton.GetHandle(), on);
}

void PKWThresholdDlg::ReadControls() {
  const int type = m_type.GetCurSel();
  // Without a selection the index is negative and the type chosen before stays.
  if (type >= 0) m_nType = type;
  // Clamped to 0..255; an unreadable text gives the fallback 127.
  ReadEditInt(m_thresholdEdit, 0, 255, 127, &m_nThreshold);
}

void PKWThresholdDlg::Preview() {
  ReadControls();
  if (PKPageDocument* page = GetPage()) ApplyThresholdToCurrentLayer(page, m_nType, m_nThreshold);
}

void PKWThresholdDlg::ApplyOk(PKPageDocument* page) { ApplyThresholdWithUndo(page, m_nType, m_nThreshold, m_bPreview); }

int PKWThresholdDlg::OnFilterMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message == KxWPopupSlider::kNotify) {
    return RunMapEntry(result, [&] {
      // Only the finishing notification previews; the steps of a drag are taken without running
      // the filter.
      if (HIWORD(wParam) == HIWORD(KxWPopupSlider::kFinished)) PreviewIfOn();
    });
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kThresholdId && code == EN_KILLFOCUS) return RunMapEntry(result, [&] { PreviewIfOn(); });
  if (id == kTypeId && code == CBN_SELCHANGE) {
    return RunMapEntry(result, [&] {
      const int type = m_type.GetCurSel();
      if (type >= 0) m_nType = type;
      EnableThreshold();
      PreviewIfOn();
    });
  }
  return 0;
}

}  // namespace PKTOOL
