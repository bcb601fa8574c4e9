#include "PKWSelectAreaFillBaseDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKSelectionColorWords.h"
#include "win32/user.h"

namespace PKTOOL {

PKWSelectAreaFillBaseDlg::PKWSelectAreaFillBaseDlg(UINT templateId, int grey, int32_t black, int32_t white,
                                                   int32_t clear)
    : m_nChoice(m_colour.choice), m_nTemplateId(templateId), m_bGrey(grey), m_colour(black, white, clear) {}

PKWSelectAreaFillBaseDlg::~PKWSelectAreaFillBaseDlg() = default;

const PkDialogTemplate* PKWSelectAreaFillBaseDlg::GetTemplate() { return LoadDialogsTemplate(m_nTemplateId); }

void PKWSelectAreaFillBaseDlg::BindControls() {
  if (m_bGrey) {
    RegisterControl(&m_density.Edit(), PKSelectDensityChoice::kEditId);
    RegisterControl(&m_density.PopupButton(), PKSelectDensityChoice::kButtonId);
    m_density.Edit().m_bValidateEnabled = 0;
  } else {
    for (int i = 0; i < 3; ++i) RegisterControl(&m_colour.Button(i), PKSelectColorChoice::kBlackId + i);
  }
}

int PKWSelectAreaFillBaseDlg::OnInitDialog() {
  if (m_bGrey) m_density.Init(m_hWnd, m_nDensity);
  else m_colour.Init(1);
  const int mode = m_nMode >= 0 && m_nMode < 5 ? m_nMode : 0;
  for (int i = 0; i < 5; ++i) ::CheckDlgButton(m_hWnd, kModeIds[i], i == mode ? BST_CHECKED : BST_UNCHECKED);
  CenterWindow(nullptr);
  return 1;
}

int PKWSelectAreaFillBaseDlg::OnOK() {
  if (m_bGrey) {
    m_nDensity = m_density.Value();
    m_nColor = pkGreyFillColor(m_nDensity);
  } else {
    m_nColor = m_colour.ColorWord();
  }
  for (int i = 0; i < 5; ++i)
    if (::IsDlgButtonChecked(m_hWnd, kModeIds[i]) == BST_CHECKED) {
      m_nMode = i;
      break;
    }
  return 1;
}

int PKWSelectAreaFillBaseDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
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
