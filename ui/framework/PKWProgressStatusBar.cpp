#include "PKWProgressStatusBar.h"

#include "win32/commctrl.h"
#include "win32/user.h"

const char* const PKWProgressStatusBar::kProductText = "Quillpage Max";

void PKWProgressStatusBar::OnAttach() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  int rights[2] = {kProgressPaneRight, client.right};
  SendMessageA(m_hWnd, SB_SETPARTS, 2, (LPARAM)rights);
  SetStatusText(kProductText);
}

int PKWProgressStatusBar::ShowProgress(int maximum, const char* text) {
  // One bar at a time: a bar left from an earlier show is replaced, not leaked.
  if (m_progress.GetHandle()) ::DestroyWindow(m_progress.GetHandle());
  RECT pane{};
  SendMessageA(m_hWnd, SB_GETRECT, 0, (LPARAM)&pane);
  InflateRect(&pane, -2, -2);
  if (!m_progress.CreateInRect(m_hWnd, &pane, WS_CHILD | WS_VISIBLE, 0, 0, nullptr)) return 0;
  SendMessageA(m_progress.GetHandle(), PBM_SETRANGE32, 0, (LPARAM)maximum);
  SendMessageA(m_progress.GetHandle(), PBM_SETSTEP, 1, 0);
  if (text) SetStatusText(text);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
  return 1;
}

void PKWProgressStatusBar::StepProgress() {
  if (!m_progress.GetHandle()) return;
  SendMessageA(m_progress.GetHandle(), PBM_STEPIT, 0, 0);
  // The work that steps the bar runs on the window's own thread, so no paint
  // message is read until it ends: the bar is drawn now, or never seen.
  ::UpdateWindow(m_progress.GetHandle());
}

void PKWProgressStatusBar::HideProgress() {
  if (m_progress.GetHandle()) ::DestroyWindow(m_progress.GetHandle());
  SetStatusText(kProductText);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void PKWProgressStatusBar::SetStatusText(const char* text) { SendStatusText(m_hWnd, text); }

LRESULT SendStatusText(HWND statusBar, const char* text) {
  return SendMessageA(statusBar, SB_SETTEXTA, 1, (LPARAM)text);
}
