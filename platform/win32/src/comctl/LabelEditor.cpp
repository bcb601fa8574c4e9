/*
 * Runs a label edit by subclassing a plain EDIT control and finding the editor object again
 * through a window property. Begin sets the box up, EditProc watches for the keys and the focus
 * loss that end it, and End takes the box down before it calls back, so the callback may begin
 * another edit.
 */
#include "LabelEditor.h"

namespace pkcomctl {

namespace {
const char kProp[] = "PkLabelEditor";
}

HWND LabelEditor::Begin(HWND owner, const RECT& rc, const std::string& text, HFONT font, Done done) {
  Cancel();
  m_edit = CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc.left,
                           rc.top, rc.right - rc.left, rc.bottom - rc.top, owner, nullptr, nullptr, nullptr);
  if (!m_edit) return nullptr;
  SendMessageA(m_edit, EM_LIMITTEXT, kMaxText, 0);
  SendMessageA(m_edit, WM_SETFONT, (WPARAM)font, 0);
  SendMessageA(m_edit, EM_SETSEL, 0, -1);
  SetPropA(m_edit, kProp, (HANDLE)this);
  m_old = (WNDPROC)SetWindowLongPtrA(m_edit, GWLP_WNDPROC, (LONG_PTR)EditProc);
  m_done = std::move(done);
  SetFocus(m_edit);
  return m_edit;
}

void LabelEditor::End(bool commit) {
  if (!m_edit || m_ending) return;
  m_ending = true;
  char buf[kMaxText + 1] = "";
  GetWindowTextA(m_edit, buf, sizeof buf);
  HWND edit = m_edit;
  Done done = std::move(m_done);
  m_done = nullptr;
  // Property and window procedure are put back before the focus moves, so the focus loss caused by
  // SetFocus below does not reach EditProc as a commit.
  RemovePropA(edit, kProp);
  SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)m_old);
  m_edit = nullptr;
  HWND owner = GetParent(edit);
  if (GetFocus() == edit && owner) SetFocus(owner);
  DestroyWindow(edit);
  m_ending = false;
  if (done) done(commit, buf);
}

LRESULT LabelEditor::EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = (LabelEditor*)GetPropA(h, kProp);
  if (!self) return DefWindowProcA(h, m, w, l);
  WNDPROC old = self->m_old;
  switch (m) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProcA(old, h, m, w, l);
    case WM_KEYDOWN:
      if (w == VK_RETURN || w == VK_ESCAPE) {
        self->End(w == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      if (w == '\r' || w == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The control handles the message first, because End destroys its window.
      LRESULT r = CallWindowProcA(old, h, m, w, l);
      self->End(true);
      return r;
    }
  }
  return CallWindowProcA(old, h, m, w, l);
}

}  // namespace pkcomctl
