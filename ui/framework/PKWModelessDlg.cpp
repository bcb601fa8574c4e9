/*
 * Runs a dialog made modelessly as if it were modal. RunLoop creates the window, whose init step
 * calls BeginLoop to mark it as running and disable the rest of the program, then pumps messages
 * until EndOk or EndCancel sets m_bDone. FinishLoop undoes this when WM_DESTROY arrives.
 */
#include "PKWModelessDlg.h"

#include "KxWMessageLoop.h"
#include "PKServices.h"
#include "PKWModelessHost.h"
#include "win32/user.h"

namespace {
HWND g_runningLoop = nullptr;  // the looped dialog whose loop runs
}  // namespace

PKWModelessHost* pkGetModelessHost() { return pkServices().modelessHost; }
int IsModelessLoopRunning() { return g_runningLoop != nullptr; }
HWND GetRunningModelessDialog() { return g_runningLoop; }
void SetRunningModelessDialog(HWND dialog) { g_runningLoop = dialog; }

int PKWRemoveModelessEntry(KxTArray<HWND>& list, HWND dialog) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i] == dialog) {
      list.RemoveAt(i);
      return i;
    }
  return list.GetCount();
}

// An empty rectangle tells Create that there is no earlier position, so the first showing is
// centred.
PKWModelessDlg::PKWModelessDlg() { m_rcLast.left = m_rcLast.top = m_rcLast.right = m_rcLast.bottom = 0; }

int PKWModelessDlg::Create(HWND owner, LPARAM param) {
  if (!PKWModelessDlgBase::Create(owner, param)) return 0;
  if (m_rcLast.left < m_rcLast.right && m_rcLast.top < m_rcLast.bottom)
    SetWindowPos(m_hWnd, nullptr, m_rcLast.left, m_rcLast.top, m_rcLast.right - m_rcLast.left,
                 m_rcLast.bottom - m_rcLast.top, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    CenterWindow(nullptr);
  ::ShowWindow(m_hWnd, SW_SHOW);
  return 1;
}

int PKWModelessDlg::BeginLoop() {
  g_runningLoop = m_hWnd;
  SetModal(0);
  return 1;
}

int PKWModelessDlg::EndOk() {
  // The first ending wins: a Cancel that follows an OK leaves the end code at 1.
  if (!m_bDone) {
    m_bDone = 1;
    m_nEndCode = 1;
  }
  return 1;
}

int PKWModelessDlg::EndCancel() {
  if (!m_bDone) {
    m_bDone = 1;
    m_nEndCode = 2;
  }
  return 1;
}

// BeginLoop and FinishLoop call this as a pair, with 0 and then 1. m_bPalette is reset after use,
// so a 0 stored in it holds for one call only.
void PKWModelessDlg::SetModal(int enable) {
  if (PKWModelessHost* host = pkGetModelessHost()) host->SetModal(enable, 1, m_bPalette, nullptr);
  m_bPalette = 1;
  kxwIncrementShowDlgCount(enable ? 0 : 1);
}

void PKWModelessDlg::KeepWindowRect() {
  RECT r;
  ::GetWindowRect(m_hWnd, &r);
  m_rcLast.left = r.left;
  m_rcLast.top = r.top;
  m_rcLast.right = r.right;
  m_rcLast.bottom = r.bottom;
}

void PKWModelessDlg::FinishLoop() {
  // The rectangle has to be read while the window still exists.
  KeepWindowRect();
  SetModal(1);
  g_runningLoop = nullptr;
  m_hLoopOwner = nullptr;
}

int PKWModelessDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_DESTROY && RunMapEntry(result, [this] { FinishLoop(); })) return 1;
  return 0;
}

int PKWModelessDlg::RunLoop(HWND owner, LPARAM param) {
  // Cleared before Create, so that an ending during creation is kept and the loop below is
  // skipped.
  m_bDone = 0;
  m_nEndCode = 0;
  m_hLoopOwner = owner;
  if (!Create(owner, param)) {
    m_hLoopOwner = nullptr;
    m_bDone = 1;
    return m_nEndCode;
  }
  PKWModelessHost* host = pkGetModelessHost();
  KxWMessageLoop* loop = host ? host->GetMessageLoop() : nullptr;
  int idle = 1, count = 0;
  MSG msg;
  while (!m_bDone) {
    // Idle handlers run only while the queue is empty, until OnIdle answers 0; GetMessageA then
    // waits, and an idle message starts a new round from count 0.
    while (loop && idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
      if (!loop->OnIdle(count++)) idle = 0;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) continue;
    if (got == 0) {
      // The quit message ends the dialog as Cancel and is posted again for the
      // program's loop, so it is not lost.
      int code = (int)msg.wParam;
      if (m_hWnd) SendMessageA(m_hWnd, WM_COMMAND, IDCANCEL, 0);
      PostQuitMessage(code);
      break;
    }
    if (!loop || !loop->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (loop && loop->IsIdleMessage(&msg)) {
      idle = 1;
      count = 0;
    }
  }
  return m_nEndCode;
}
