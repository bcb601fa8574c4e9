/*
 * Moves three settings between the public members and the controls: OnInitDialog copies the
 * members into the edits and the check box, and OnOK copies them back. A caller therefore sets the
 * members before the dialog runs and reads them afterwards; unless OnOK runs, this code leaves
 * them unchanged.
 */
#include "PKWVectorizeDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

PKWVectorizeDlg::PKWVectorizeDlg() = default;

PKWVectorizeDlg::~PKWVectorizeDlg() = default;

const PkDialogTemplate* PKWVectorizeDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWVectorizeDlg::BindControls() {
  RegisterControls({{&m_width, kWidthId}, {&m_correction, kCorrectionId}, {&m_widthButton, kWidthButtonId},
                    {&m_correctionButton, kCorrectionButtonId}});
  m_width.m_bValidateEnabled = 0;  // OK reads without correcting
  m_correction.m_bValidateEnabled = 0;
}

int PKWVectorizeDlg::OnInitDialog() {
  m_width.SetRealFormat(1.0, 10.0, 0.1, 2.0, 0, "%.1f");
  m_width.SetUnitText("mm");
  m_width.SetReal(m_dMaxWidth, nullptr);
  m_widthSlider.BindEdit(&m_width, 1);
  m_widthButton.SetPopup(&m_widthSlider);
  m_correction.SetRealFormat(0.0, 20.0, 0.0, 4.0, 0, "%d");
  m_correction.SetInt(m_nCorrection);
  m_correctionSlider.BindEdit(&m_correction, 0);
  m_correctionButton.SetPopup(&m_correctionSlider);
  ::CheckDlgButton(m_hWnd, kWhiteId, m_bWhite ? BST_CHECKED : BST_UNCHECKED);
  CenterWindow(nullptr);
  return 1;
}

int PKWVectorizeDlg::OnOK() {
  // Each local starts with the present setting, so if the edit writes no value the old one is
  // stored again.
  double width = m_dMaxWidth;
  m_width.GetReal(&width, 0);
  int correction = m_nCorrection;
  m_correction.GetInt(&correction, 0);
  m_dMaxWidth = width;
  m_nCorrection = correction;
  m_bWhite = ::IsDlgButtonChecked(m_hWnd, kWhiteId) == BST_CHECKED ? 1 : 0;
  return 1;
}

int PKWVectorizeDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  // Only message map 0 is served here; any other map id is reported as not handled.
  if (mapId) return 0;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
