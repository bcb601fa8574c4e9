#include "PKWSelectColorBaseDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKSelectionColorWords.h"
#include "win32/user.h"

namespace PKTOOL {

PKWSelectColorBaseDlg::PKWSelectColorBaseDlg(UINT templateId, int grey, int32_t black, int32_t white,
                                             int32_t clear, Purpose purpose)
    : m_nChoice(m_colour.choice),
      m_nTemplateId(templateId),
      m_bGrey(grey),
      m_purpose(purpose),
      m_colour(black, white, clear) {}

PKWSelectColorBaseDlg::~PKWSelectColorBaseDlg() = default;

const PkDialogTemplate* PKWSelectColorBaseDlg::GetTemplate() { return LoadDialogsTemplate(m_nTemplateId); }

void PKWSelectColorBaseDlg::BindControls() {
  if (m_bGrey) {
    RegisterControl(&m_density.Edit(), PKSelectDensityChoice::kEditId);
    RegisterControl(&m_density.PopupButton(), PKSelectDensityChoice::kButtonId);
    m_density.Edit().m_bValidateEnabled = 0;
  } else {
    for (int i = 0; i < 3; ++i) RegisterControl(&m_colour.Button(i), PKSelectColorChoice::kBlackId + i);
  }
}

int PKWSelectColorBaseDlg::OnInitDialog() {
  if (m_bGrey) m_density.Init(m_hWnd, m_nDensity);
  else m_colour.Init(m_purpose == kDraw ? 1 : 0);
  return 1;
}

int PKWSelectColorBaseDlg::OnOK() {
  if (m_bGrey) {
    m_nDensity = m_density.Value();
    m_nColor = m_purpose == kDraw ? pkGreyFillColor(m_nDensity) : pkGreySelectColor(m_nDensity);
  } else {
    m_nColor = m_colour.ColorWord();
  }
  return 1;
}

int PKWSelectColorBaseDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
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
