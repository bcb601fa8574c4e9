#include "PKWChangeTombowDlg.h"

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
  auto placeOf = [this](int id) {
    HWND place = ::GetDlgItem(m_hWnd, id);
    ::ShowWindow(place, SW_HIDE);
    RECT r{};
    ::GetWindowRect(place, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // The panel keeps its own size at the place's top-left corner.
  const RECT inputPlace = placeOf(kInputPlaceId);
  m_input.Create(m_hWnd);
  RECT own{};
  ::GetWindowRect(m_input.GetHandle(), &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  ::MoveWindow(m_input.GetHandle(), inputPlace.left, inputPlace.top, w, h, TRUE);
  ::ShowWindow(m_input.GetHandle(), SW_SHOW);
  // The preview from 12 pixels right of the panel to 12 pixels from the client edge.
  placeOf(kPreviewPlaceId);
  m_preview.Create(m_hWnd);
  m_preview.SetTemplateMode(0);
  m_preview.SetPageInfo(&m_pageInfo, nullptr, 0);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int left = inputPlace.left + w + 12;
  ::MoveWindow(m_preview.GetHandle(), left, inputPlace.top, client.right - 12 - left, h, TRUE);
  ::ShowWindow(m_preview.GetHandle(), SW_SHOW);
  CenterWindow(nullptr);
  return 1;
}

void PKWChangeTombowDlg::OnPageSettingChanged(HWND sender) {
  if (sender != m_input.GetHandle() || !m_preview.GetHandle()) return;
  const PKPageInfo shown = m_input.m_pageInfo;
  m_preview.SetPageInfo(&shown, nullptr, 1);
}

int PKWChangeTombowDlg::OnOK() {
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
