/*
 * Adds five fill-mode radios to the colour dialog, running the base class's step first both on
 * opening and on OK.
 */
#include "PKWSelectAreaFillBaseDlg.h"

#include "win32/user.h"

namespace PKTOOL {

PKWSelectAreaFillBaseDlg::~PKWSelectAreaFillBaseDlg() = default;

int PKWSelectAreaFillBaseDlg::OnInitDialog() {
  PKWSelectColorBaseDlg::OnInitDialog();
  const int mode = m_nMode >= 0 && m_nMode < 5 ? m_nMode : 0;
  for (int i = 0; i < 5; ++i) ::CheckDlgButton(m_hWnd, kModeIds[i], i == mode ? BST_CHECKED : BST_UNCHECKED);
  CenterWindow(nullptr);
  return 1;
}

int PKWSelectAreaFillBaseDlg::OnOK() {
  PKWSelectColorBaseDlg::OnOK();
  // The ids are not in ascending order, so the table index gives the mode.
  for (int i = 0; i < 5; ++i)
    if (::IsDlgButtonChecked(m_hWnd, kModeIds[i]) == BST_CHECKED) {
      m_nMode = i;
      break;
    }
  return 1;
}

}  // namespace PKTOOL
