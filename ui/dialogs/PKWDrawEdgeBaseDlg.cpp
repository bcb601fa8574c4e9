#include "PKWDrawEdgeBaseDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayerDialogMemory.h"
#include "PKSelectionColorWords.h"
#include "win32/user.h"

namespace PKTOOL {

PKWDrawEdgeBaseDlg::PKWDrawEdgeBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear)
    : m_nChoice(m_colour.choice),
      m_nPosition(pkLayerDialogMemory().borderPosition),
      m_dSize(pkLayerDialogMemory().borderSize),
      m_nTemplateId(templateId),
      m_bGrey(grey),
      m_colour(black, white, clear),
      m_sizeButton(KxWFlatButton::kPopup) {}

PKWDrawEdgeBaseDlg::~PKWDrawEdgeBaseDlg() = default;

const PkDialogTemplate* PKWDrawEdgeBaseDlg::GetTemplate() { return LoadDialogsTemplate(m_nTemplateId); }

void PKWDrawEdgeBaseDlg::BindControls() {
  if (m_bGrey) {
    RegisterControl(&m_density.Edit(), PKSelectDensityChoice::kEditId);
    RegisterControl(&m_density.PopupButton(), PKSelectDensityChoice::kButtonId);
    m_density.Edit().m_bValidateEnabled = 0;
  } else {
    for (int i = 0; i < 3; ++i) RegisterControl(&m_colour.Button(i), PKSelectColorChoice::kBlackId + i);
  }
  RegisterControl(&m_size, kSizeId);
  RegisterControl(&m_sizeButton, kSizeButtonId);
  m_size.m_bValidateEnabled = 0;  // OK reads without correcting
}

int PKWDrawEdgeBaseDlg::OnInitDialog() {
  if (m_bGrey) m_density.Init(m_hWnd, m_nDensity);
  else m_colour.Init(1);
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
  if (m_bGrey) {
    m_nDensity = m_density.Value();
    m_nColor = pkGreyFillColor(m_nDensity);
  } else {
    m_nColor = m_colour.ColorWord();
  }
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

int PKWDrawEdgeBaseDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (m_bGrey && m_density.OnCommand(id, code)) return 1;
    if (!m_bGrey && code == BN_CLICKED && m_colour.OnClicked(id)) return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
