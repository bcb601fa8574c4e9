#include "KxWMessageLoop.h"

#include "KxWIdleHandler.h"
#include "KxWMessageFilter.h"
#include "win32/user.h"

int KxWMessageLoop::IsIdleMessage(MSG* m) {
  switch (m->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case 0x0118:
      return 0;
  }
  return 1;
}

int KxWMessageLoop::PreTranslateMessage(MSG* m) {
  // By index from the end: a filter may register or remove filters meanwhile.
  for (int i = m_filters.GetCount(); i-- > 0;) {
    if (i >= m_filters.GetCount()) continue;
    KxWMessageFilter* f = m_filters[i];
    if (f && f->PreTranslateMessage(m)) return 1;
  }
  return 0;
}

int KxWMessageLoop::OnIdle(int) {
  for (int i = 0; i < m_idleHandlers.GetCount(); ++i)
    if (KxWIdleHandler* h = m_idleHandlers[i]) h->OnIdle();
  return 0;
}

void KxWMessageLoop::AddMessageFilter(KxWMessageFilter* filter) { m_filters.Add(filter); }

void KxWMessageLoop::RemoveMessageFilter(KxWMessageFilter* filter) {
  for (int i = 0; i < m_filters.GetCount(); ++i)
    if (m_filters[i] == filter) {
      m_filters.RemoveAt(i);
      return;
    }
}

void KxWMessageLoop::AddIdleHandler(KxWIdleHandler* handler) { m_idleHandlers.Add(handler); }

// Removal leaves an empty entry, so a loop that is calling the handlers does
// not skip one; empty entries are passed over.
void KxWMessageLoop::RemoveIdleHandler(KxWIdleHandler* handler) {
  for (int i = 0; i < m_idleHandlers.GetCount(); ++i)
    if (m_idleHandlers[i] == handler) m_idleHandlers.SetAt(i, nullptr);
}

int KxWMessageLoop::Run() {
  int code = 0;
  RunLoop(nullptr, &code);
  return code;
}

int KxWMessageLoop::RunWhile(const int32_t* flag) {
  int code = 0;
  if (!RunLoop(flag, &code)) return 0;
  PostQuitMessage(code);
  return code;
}

bool KxWMessageLoop::RunLoop(const int32_t* flag, int* quitCode) {
  // A message of its own: a nested loop must not overwrite the outer one's.
  MSG msg{};
  int idle = 1, count = 0;
  while (!flag || *flag) {
    while (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(count++)) idle = 0;
    }
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) continue;
    if (!got) {
      *quitCode = (int)msg.wParam;
      return true;
    }
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (IsIdleMessage(&msg)) {
      idle = 1;
      count = 0;
    }
  }
  return false;
}
