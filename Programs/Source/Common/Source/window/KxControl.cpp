/*
 * Thin wrappers that pass each call to the window handle, as a Windows function or a control
 * message. Results are reduced to 1 or 0 where a yes or no is asked.
 */
#include "KxControl.h"

#include "KxPointer.h"
#include "KxString.h"
#include "win32/user.h"

int KxControl::IsVisible() { return ::IsWindowVisible(m_hWnd) ? 1 : 0; }
int KxControl::IsEnabled() { return ::IsWindowEnabled(m_hWnd) ? 1 : 0; }
// The third, indeterminate state of a check box also answers 0.
int KxControl::IsChecked() { return SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }
void KxControl::SetChecked(int check) { SendMessageA(m_hWnd, BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0); }
void KxControl::ShowControl(int show) { ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE); }
void KxControl::EnableControl(int enable) { ::EnableWindow(m_hWnd, enable); }
void KxControl::GetControlRect(RECT* rect) { ::GetWindowRect(m_hWnd, rect); }
void KxControl::SetText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
void KxControl::GetText(char* text, int max) { ::GetWindowTextA(m_hWnd, text, max); }

void KxControl::GetText(KxString& text) {
  int n = ::GetWindowTextLengthA(m_hWnd);
  KxPointer block;
  block.Alloc((uint32_t)n + 1, 0, 1);
  char* buf = (char*)block.GetPtr();
  // Leaves an empty string if the call below copies nothing; the extra byte allocated holds the
  // terminator.
  buf[0] = 0;
  ::GetWindowTextA(m_hWnd, buf, n + 1);
  text = buf;
}

void KxControl::SetTextSelection(int start, int end) { SendMessageA(m_hWnd, EM_SETSEL, (WPARAM)start, end); }
// Only marks the window for repainting; the drawing happens when its paint message is handled.
void KxControl::Draw() { ::InvalidateRect(m_hWnd, nullptr, TRUE); }

// Flag 1 keeps the size and flag 2 the position, so 1 moves only and 2 resizes only.
void KxControl::MoveControl(int x, int y, int width, int height, uint32_t flags) {
  ::SetWindowPos(m_hWnd, nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | ((flags & 1) ? SWP_NOSIZE : 0) | ((flags & 2) ? SWP_NOMOVE : 0));
}
