#include "KxWControl.h"

#include "KxString.h"
#include "kxwWindowState.h"
#include "win32/user.h"
#include "PKWFrameworkModule.h"
#include "win32/user_ctl.h"

KxWControl::KxWControl(HWND hwnd) {
  if (hwnd) SubclassWindow(hwnd);
}

KxWControl::~KxWControl() {
  // The window may be gone already; then nothing of it is touched.
  if (m_hWnd && IsWindow(m_hWnd) && m_pfnSuperWindowProc) UnsubclassWindow();
  m_hWnd = nullptr;
}

int KxWControl::CreateInRect(HWND parent, const RECT* r, DWORD style, DWORD exStyle, UINT id, const char* text) {
  return Create(parent, style, exStyle, id, text, r->left, r->top, r->right - r->left, r->bottom - r->top);
}

int KxWControl::Create(HWND parent, DWORD style, DWORD exStyle, UINT id, const char* text, int x, int y, int width,
                       int height) {
  KxString name;
  GetWndClassName(&name);
  HWND h = CreateWindowExA(exStyle, name, text, style, x, y, width, height, parent, (HMENU)(UINT_PTR)id,
                           kxwGetInstanceHandle(), nullptr);
  if (!h) return 0;
  SubclassWindow(h);
  return 1;
}

void KxWControl::SubclassWindow(HWND hwnd) {
  if (m_hWnd && IsWindow(m_hWnd) && m_pfnSuperWindowProc) UnsubclassWindow();
  m_hWnd = hwnd;
  if (hwnd) InstallControlProc();
}

void KxWControl::InstallControlProc() {
  OnAttach();
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)static_cast<KxWBoundWindow*>(this));
  m_pfnSuperWindowProc = (WNDPROC)SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)KxWControlProc);
}

void KxWControl::UnsubclassWindow() {
  if (!m_hWnd || !m_pfnSuperWindowProc) return;
  SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuperWindowProc);
  m_pfnSuperWindowProc = nullptr;
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
  m_hWnd = nullptr;
}

int KxWControl::IsSubclassed() const { return m_hWnd && IsWindow(m_hWnd) && m_pfnSuperWindowProc ? 1 : 0; }

LRESULT KxWControl::DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return m_pfnSuperWindowProc ? CallWindowProcA(m_pfnSuperWindowProc, hwnd, message, wParam, lParam) : 0;
}

LRESULT KxWControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* bound = (KxWBoundWindow*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
  auto* control = static_cast<KxWControl*>(bound);
  if (!control) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    WNDPROC saved = control->m_pfnSuperWindowProc;
    if (control->GetHandle()) {
      if (!saved) return 0;
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)saved);
      control->m_pfnSuperWindowProc = nullptr;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      control->Detach();
    }
    return saved ? CallWindowProcA(saved, hwnd, message, wParam, lParam) : 0;
  }
  LRESULT result = 0;
  if (control->ProcessWindowMessage(hwnd, message, wParam, lParam, &result, 0)) return result;
  return control->DefWindowProc(hwnd, message, wParam, lParam);
}

void KxWControl::FillComboFromStrings(unsigned firstId, unsigned lastId, int index, HMODULE module) {
  if (!m_hWnd) return;
  for (unsigned id = firstId; id <= lastId; ++id) {
    KxString text;
    text.LoadStringA(id, 0, module ? module : pkFrameworkModule());
    ::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
  }
  ::SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
