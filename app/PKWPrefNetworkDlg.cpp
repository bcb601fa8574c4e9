#include "PKWPrefNetworkDlg.h"

#include "KxString.h"
#include "PKAppPreferences.h"
#include "PKCheckFields.h"
#include "PKDialogReflect.h"
#include "PKPrefPageSlider.h"
#include "PKWMaterialPalette.h"
#include "PKWRelaydeskDialogs.h"
#include "kxwWindowState.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

using P = PKAppPreferences;

// The check boxes and the flag each one shows.
constexpr PKCheckField<P> kFlags[] = {
    {PKWPrefNetworkDlg::kSavePasswordId, &P::NetworkSavePassword},
    {PKWPrefNetworkDlg::kPassiveId, &P::NetworkUseFtpPasv},
    {PKWPrefNetworkDlg::kFetchwayId, &P::NetworkRegisteredFetchway},
    {PKWPrefNetworkDlg::kExtranetId, &P::NetworkRegisteredExtranet},
    {PKWPrefNetworkDlg::kListGettingId, &P::NetworkListGetting},
    {PKWPrefNetworkDlg::kBeepId, &P::NetworkBeepSound},
    {PKWPrefNetworkDlg::kCheckId, &P::NetworkCheck},
    {PKWPrefNetworkDlg::kAutoDownloadId, &P::NetworkAutoDownload},
    {PKWPrefNetworkDlg::kAlwaysCommentId, &P::NetworkAlwaysInputRecvComment},
};

KxString ItemText(HWND dialog, int id) {
  char text[512] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return KxString(text);
}

}  // namespace

void PKWPrefNetworkDlg::BindControls() { RegisterControl(&m_checkTime, kCheckTimeId); }

int PKWPrefNetworkDlg::OnInitDialog() {
  m_checkTime.SetRealFormat(0.0, 480.0, 15.0, 60.0, 0, nullptr);
  m_slider.m_nPageStep = 10;
  pkAttachSliderAt(m_hWnd, kCheckTimeSliderId, m_checkTime, m_slider, m_sliderButton, 0);
  LoadControls();
  return 1;
}

void PKWPrefNetworkDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyNetworkSettings(source); }

void PKWPrefNetworkDlg::EnableCheckTime(int on) {
  ::EnableWindow(m_checkTime.GetHandle(), on ? TRUE : FALSE);
  ::EnableWindow(m_sliderButton.GetHandle(), on ? TRUE : FALSE);
}

void PKWPrefNetworkDlg::LoadControls() {
  P& p = *m_pPreferences;
  ::SetDlgItemTextA(m_hWnd, kAccountId, p.NetworkAccount.GetStr());
  // Without saving switched on the record forgets the password.
  if (!p.NetworkSavePassword) p.NetworkPassword.Empty();
  ::EnableWindow(::GetDlgItem(m_hWnd, kPasswordId), p.NetworkSavePassword ? TRUE : FALSE);
  ::SetDlgItemTextA(m_hWnd, kPasswordId, p.NetworkPassword.GetStr());
  m_checkTime.SetInt(p.NetworkCheckTime);
  pkShowCheckFields(m_hWnd, p, kFlags);
  EnableCheckTime(p.NetworkCheck);
}

int PKWPrefNetworkDlg::SaveControls() {
  P& p = *m_pPreferences;
  pkReadCheckFields(m_hWnd, p, kFlags);
  p.NetworkAccount = ItemText(m_hWnd, kAccountId);
  if (p.NetworkSavePassword)
    p.NetworkPassword = ItemText(m_hWnd, kPasswordId);
  else
    p.NetworkPassword.Empty();
  int minutes = 60;
  m_checkTime.GetInt(&minutes, 0);
  p.NetworkCheckTime = minutes;
  return 1;
}

void PKWPrefNetworkDlg::OnRecvComment() {
  PKWRecvCommentDlg dialog;
  dialog.SetComment(m_pPreferences->NetworkRecvComment);
  if (dialog.DoModal(m_hWnd ? m_hWnd : kxwGetMainWnd()) != IDOK) return;
  dialog.GetComment(&m_pPreferences->NetworkRecvComment);
}

void PKWPrefNetworkDlg::OnOpenFetchwayPage() {
  // The page opens inside the program, never in an outside browser.
  if (PKWMaterialPalette* palette = pkGetMaterialPaletteWindow()) palette->OpenServicePage();
}

int PKWPrefNetworkDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    const int on = ::IsDlgButtonChecked(hwnd, id) == BST_CHECKED ? 1 : 0;
    if (id == kSavePasswordId) {
      ::EnableWindow(::GetDlgItem(hwnd, kPasswordId), on);
      return 1;
    }
    if (id == kCheckId) {
      EnableCheckTime(on);
      return 1;
    }
    if (id == kRecvCommentId) {
      OnRecvComment();
      return 1;
    }
    if (id == kFetchwayPageId) {
      OnOpenFetchwayPage();
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
