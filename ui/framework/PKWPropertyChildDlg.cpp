#include "PKWPropertyChildDlg.h"

#include <cstring>
#include <strings.h>

#include "KxWMessageLoop.h"
#include "PKWModelessHost.h"
#include "kxwWindowState.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace {

KxWMessageLoop* AppLoop() {
  PKWModelessHost* host = pkGetModelessHost();
  return host ? host->GetMessageLoop() : nullptr;
}

// Visible means the window and every ancestor up to the dialog are visible.
bool ShownWithin(HWND window, HWND dialog) {
  for (HWND w = window; w && w != dialog; w = ::GetParent(w))
    if (!(::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return false;
  return true;
}

void UniteShownDescendants(HWND dialog, HWND parent, RECT& out, bool& any) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (ShownWithin(child, dialog)) {
      RECT r{};
      ::GetWindowRect(child, &r);
      ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      if (!any) out = r;
      else ::UnionRect(&out, &out, &r);
      any = true;
    }
    UniteShownDescendants(dialog, child, out, any);
  }
}

}  // namespace

void PKWPropertyChildDlg::DestroyWindowNow() {
  m_bAutoDelete = 0;
  if (m_hWnd && ::IsWindow(m_hWnd)) KxWDialogImplT<KxWindow>::Destroy();
}

PKWPropertyChildDlg::~PKWPropertyChildDlg() {
  // A page its owner deletes while its window lives: the window goes now,
  // without a second delete.
  DestroyWindowNow();
  if (m_bFilterRegistered)
    if (KxWMessageLoop* loop = AppLoop()) loop->RemoveMessageFilter(this);
}

int PKWPropertyChildDlg::Create(HWND parent, LPARAM init) {
  if (!parent) parent = kxwGetMainWnd();
  m_lInitParam = static_cast<int32_t>(init);
  m_bModal = 0;
  if (!CreateModeless(parent)) return 0;
  if (KxWMessageLoop* loop = AppLoop()) {
    loop->AddMessageFilter(this);
    m_bFilterRegistered = 1;
  }
  return 1;
}

void PKWPropertyChildDlg::OnFinalMessage(HWND) {
  if (m_bFilterRegistered) {
    if (KxWMessageLoop* loop = AppLoop()) loop->RemoveMessageFilter(this);
    m_bFilterRegistered = 0;
  }
  if (m_bAutoDelete == 1) delete this;
}

int PKWPropertyChildDlg::Close(int decide, int hide) {
  if (hide == 1 && m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  const int answer = OnClose(decide == 1 ? 1 : 2);
  if (answer == 1) {
    m_bAutoDelete = 1;
    if (m_hWnd && ::IsWindow(m_hWnd)) Destroy();
    else delete this;  // no window: nothing will come to delete it
  }
  return answer;
}

int PKWPropertyChildDlg::PreTranslateMessage(MSG* msg) {
  const bool visible = m_hWnd && ::IsWindowVisible(m_hWnd);
  if (visible) {
    PKWModelessHost* host = pkGetModelessHost();
    if (host && host->PreTranslateMainFrame(msg)) return 1;
    // During a modal edit Escape and Enter press the owner's Cancel and OK;
    // Enter inside an edit stays with the edit, which commits its value.
    if (host && !host->IsProgramEnabled() && !kxwIsModalDlgVisible() && msg->message == WM_KEYDOWN) {
      HWND owner = ::GetParent(m_hWnd);
      HWND cancel = owner ? ::GetDlgItem(owner, kCancelButton) : nullptr;
      HWND decide = owner ? ::GetDlgItem(owner, kDecideButton) : nullptr;
      if (msg->wParam == VK_ESCAPE && cancel) {
        ::SetFocus(cancel);
        ::PostMessageA(owner, WM_COMMAND, kCancelButton, 0);
        return 1;
      }
      if (msg->wParam == VK_RETURN && decide) {
        char name[16] = {};
        if (msg->hwnd) ::GetClassNameA(msg->hwnd, name, sizeof name);
        if (strcasecmp(name, "EDIT") != 0) {
          ::SetFocus(decide);
          ::PostMessageA(owner, WM_COMMAND, kDecideButton, 0);
          return 1;
        }
      }
    }
  }
  if (m_hWnd && ::IsDialogMessageA(m_hWnd, msg)) return 1;
  return 0;
}

void PKWPropertyChildDlg::FitToChildren(int*) {
  if (!m_hWnd) return;
  RECT all{};
  bool any = false;
  UniteShownDescendants(m_hWnd, m_hWnd, all, any);
  if (!any || ::IsRectEmpty(&all)) return;
  const int width = all.right >= kMinWidth - 2 ? all.right + 2 : kMinWidth;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, all.bottom + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
