#include "PKWFrameCutOptionView.h"

#include <string>

#include "PKAppHost.h"
#include "PKFrameCutParam.h"
#include "PKLayerKindTable.h"
#include "PKTool.h"
#include "PKWModelessHost.h"
#include "win32/user.h"

namespace PKTOOL {

int PKWFrameCutNameEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId == 0 && (message == WM_SETFOCUS || message == WM_KILLFOCUS))
    if (PKWModelessHost* host = pkGetModelessHost()) host->SetTextEntryEdit(message == WM_SETFOCUS ? hwnd : nullptr);
  return KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

PKWFrameCutOptionView::PKWFrameCutOptionView() : PKWToolOptionView(kOptionPanelFrameCut, kTemplate) {}

PKWFrameCutOptionView::~PKWFrameCutOptionView() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ClearCombos();
}

PKFrameCutParam* PKWFrameCutOptionView::Param() const { return ToolParam<PKFrameCutParam>(); }

void PKWFrameCutOptionView::BindControls() { RegisterControl(&m_name, kName); }

void PKWFrameCutOptionView::ClearCombos() {
  ClearComboWithData(::GetDlgItem(m_hWnd, kResolution));
  // The depth entries carry the depth itself, no record.
  ::SendDlgItemMessageA(m_hWnd, kColorDepth, CB_RESETCONTENT, 0, 0);
}

void PKWFrameCutOptionView::Refresh() {
  PKFrameCutParam* p = Param();
  if (!p) return;
  ::SetWindowTextA(m_name.GetHandle(), p->layerName.GetStr());
  PKAppHost* app = pkGetAppHost();
  const double pageResolution = app ? app->GetPageResolution() : 600.0;
  PKLayerKindChoice current{};
  current.resolution = p->previewResolution;
  FillResolutionCombo(::GetDlgItem(m_hWnd, kResolution), kUiKindPanel, pageResolution, current, 0);
  FillColorDepthCombo(::GetDlgItem(m_hWnd, kColorDepth), kUiKindPanel, p->previewBitCount);
}

int PKWFrameCutOptionView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  // Even while refreshing: the records go with the window.
  if (message == WM_DESTROY && mapId == 0) ClearCombos();
  return PKWToolOptionView::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWFrameCutOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKFrameCutParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (id == kName && code == EN_CHANGE) {
    const int length = ::GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(control, text.data(), length + 1);
    p->layerName = text.c_str();
  } else if (id == kResolution && code == CBN_SELCHANGE) {
    const LRESULT index = ::SendMessageA(control, CB_GETCURSEL, 0, 0);
    const LRESULT data = index < 0 ? CB_ERR : ::SendMessageA(control, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (data == CB_ERR || !data) return 1;
    p->previewResolution = reinterpret_cast<const PKLayerKindChoice*>(data)->resolution;
  } else if (id == kColorDepth && code == CBN_SELCHANGE) {
    const LRESULT index = ::SendMessageA(control, CB_GETCURSEL, 0, 0);
    if (index < 0) return 1;
    p->previewBitCount = static_cast<int32_t>(::SendMessageA(control, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
