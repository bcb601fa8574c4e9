/*
 * Shows a page-setting panel beside a preview and keeps the result apart until OK. Changes live in
 * m_input's copy of the page info, and its notification reaches OnPageSettingChanged, which passes
 * them to the preview. Only OnOK copies them into m_pageInfo.
 */
#include "PKWChangeTombowDlg.h"

#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

PKWChangeTombowDlg::PKWChangeTombowDlg(const PKPageInfo& info) : m_pageInfo(info) {
  m_input.m_pageInfo = info;
  // No single/spread choice, and the paper and resolution stay as they are.
  m_input.m_wMode &= static_cast<uint16_t>(~(PKWPageInputCtrl::kStructure | PKWPageInputCtrl::kSizeEditable));
}

PKWChangeTombowDlg::~PKWChangeTombowDlg() = default;

const PkDialogTemplate* PKWChangeTombowDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWChangeTombowDlg::OnInitDialog() {
  m_input.Create(m_hWnd);
  m_preview.Create(m_hWnd);
  m_preview.SetTemplateMode(0);
  m_preview.SetPageInfo(&m_pageInfo, nullptr, 0);
  pkPlaceInputAndPreview(m_hWnd, m_input.GetHandle(), kInputPlaceId, m_preview.GetHandle(), kPreviewPlaceId);
  CenterWindow(nullptr);
  return 1;
}

void PKWChangeTombowDlg::OnPageSettingChanged(HWND sender) {
  // The panel is created before the preview, so a notification can come while there is no preview
  // window yet.
  if (sender != m_input.GetHandle() || !m_preview.GetHandle()) return;
  const PKPageInfo shown = m_input.m_pageInfo;
  m_preview.SetPageInfo(&shown, nullptr, 1);
}

int PKWChangeTombowDlg::OnOK() {
  // Returning 0 here refuses OK and leaves m_pageInfo as it was when the dialog opened.
  if (!m_input.Validate()) return 0;
  m_pageInfo = m_input.m_pageInfo;
  return 1;
}

int PKWChangeTombowDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == PKWPageInputCtrl::kPageSettingChanged && LOWORD(wParam) == 1) {
    OnPageSettingChanged((HWND)lParam);
    *result = 0;
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
