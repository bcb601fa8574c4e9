/*
 * Starts the border position and line size from the program-wide layer dialog memory, shows them
 * in the controls and stores them there again in OnOK. The base class handles the colour, so its
 * step runs first in BindControls, OnInitDialog and OnOK.
 */
#include "PKWDrawEdgeBaseDlg.h"

#include "PKLayerDialogMemory.h"
#include "win32/user.h"

namespace PKTOOL {

PKWDrawEdgeBaseDlg::PKWDrawEdgeBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear)
    : PKWSelectColorBaseDlg(templateId, grey, black, white, clear),
      m_nPosition(pkLayerDialogMemory().borderPosition),
      m_dSize(pkLayerDialogMemory().borderSize),
      m_sizeButton(KxWFlatButton::kPopup) {}

PKWDrawEdgeBaseDlg::~PKWDrawEdgeBaseDlg() = default;

void PKWDrawEdgeBaseDlg::BindControls() {
  PKWSelectColorBaseDlg::BindControls();
  RegisterControl(&m_size, kSizeId);
  RegisterControl(&m_sizeButton, kSizeButtonId);
  m_size.m_bValidateEnabled = 0;  // OK reads without correcting
}

int PKWDrawEdgeBaseDlg::OnInitDialog() {
  PKWSelectColorBaseDlg::OnInitDialog();
  // A position outside 0 to 2 falls back to 1. The button ids follow the same order, so position 2
  // checks 1526 + 2 = 1528.
  const int position = m_nPosition >= 0 && m_nPosition <= 2 ? m_nPosition : 1;
  ::CheckRadioButton(m_hWnd, kOutsideId, kInsideId, kOutsideId + position);
  m_size.SetRealFormat(1.0, 10.0, 0.1, m_dSize, 0, nullptr);
  m_size.SetUnitText("mm");
  m_size.SetReal(m_dSize, nullptr);
  m_sizeSlider.BindEdit(&m_size, 1);
  m_sizeButton.SetPopup(&m_sizeSlider);
  CenterWindow(nullptr);
  return 1;
}

int PKWDrawEdgeBaseDlg::OnOK() {
  PKWSelectColorBaseDlg::OnOK();
  // Starts from the old size, which stands if GetReal writes nothing.
  double size = m_dSize;
  m_size.GetReal(&size, 0);
  m_dSize = size;
  for (int i = 0; i < 3; ++i)
    if (::IsDlgButtonChecked(m_hWnd, kOutsideId + i) == BST_CHECKED) m_nPosition = i;
  PKLayerDialogMemory& memory = pkLayerDialogMemory();
  memory.borderPosition = m_nPosition;
  memory.borderSize = m_dSize;
  return 1;
}

}  // namespace PKTOOL
