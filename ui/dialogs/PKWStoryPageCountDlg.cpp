#include "PKWStoryPageCountDlg.h"

#include "KxAlert.h"
#include "KxString.h"
#include "PKDialogsModule.h"

namespace PKTOOL {

PKWStoryPageCountDlg::PKWStoryPageCountDlg(int minimum) : m_nMinimum(minimum) {}

PKWStoryPageCountDlg::~PKWStoryPageCountDlg() = default;

const PkDialogTemplate* PKWStoryPageCountDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWStoryPageCountDlg::BindControls() {
  RegisterControl(&m_count, kCountId);
  // OK takes the number as it is and clamps it itself.
  m_count.m_bValidateEnabled = 0;
}

int PKWStoryPageCountDlg::OnInitDialog() {
  m_count.SetRealFormat(0.0, 1000.0, m_nMinimum, m_nMinimum, 0, nullptr);
  KxString unit;
  LoadDialogsString(unit, 20540);
  m_count.SetUnitText(unit.GetStr());
  m_count.SetInt(m_nMinimum);
  CenterWindow(nullptr);
  return 1;
}

int PKWStoryPageCountDlg::OnOK() {
  // Without correction: out of range clamps, an empty field gives the minimum.
  int count = m_nMinimum;
  m_count.GetInt(&count, 0);
  m_nResult = count;
  if (count % 2 == 0) return 1;
  KxAlert alert;
  alert.SetAlertID(kAlertOddCount, 0);
  alert.doAlert(m_hWnd);
  return 0;
}

}  // namespace PKTOOL
