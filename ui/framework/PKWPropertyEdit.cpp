#include "PKWPropertyEdit.h"

#include "PKWModelessHost.h"
#include "PKWPropertyChildDlg.h"
#include "win32/user.h"

PKWPropertyEdit& PKWPropertyEdit::Attach(HWND hwnd) {
  m_pOwnerView = nullptr;
  m_pOwnerPage = nullptr;
  SubclassWindow(hwnd);
  return *this;
}

int PKWPropertyEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result, DWORD mapId) {
  if (mapId == 0 && (message == WM_KEYDOWN || message == WM_KEYUP))
    OnKey(hwnd, static_cast<UINT>(wParam), message == WM_KEYDOWN, LOWORD(lParam), HIWORD(lParam));
  return KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWPropertyEdit::OnKey(HWND hwnd, UINT vk, int, int, UINT) {
  if (vk != VK_RETURN) return;
  if (m_pOwnerView) m_pOwnerView->OnEditReturn(hwnd);
  else if (m_pOwnerPage) m_pOwnerPage->OnEditReturn(hwnd);
}

int PKWPropertyLayerNameEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                   LRESULT* result, DWORD mapId) {
  if (mapId == 0 && (message == WM_SETFOCUS || message == WM_KILLFOCUS))
    if (PKWModelessHost* host = pkGetModelessHost()) host->SetTextEntryEdit(message == WM_SETFOCUS ? hwnd : nullptr);
  return PKWPropertyEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}
