#include "KxWMessageLoop.h"

#include <algorithm>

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
  for (size_t i = m_filters.size(); i-- > 0;) {
    if (i >= m_filters.size()) continue;
    KxWMessageFilter* f = m_filters[i];
    if (f && f->PreTranslateMessage(m)) return 1;
  }
  return 0;
}

int KxWMessageLoop::OnIdle(int) {
  for (size_t i = 0; i < m_idleHandlers.size(); ++i)
    if (KxWIdleHandler* h = m_idleHandlers[i]) h->OnIdle();
  return 0;
}

void KxWMessageLoop::AddMessageFilter(KxWMessageFilter* filter) { m_filters.push_back(filter); }

void KxWMessageLoop::RemoveMessageFilter(KxWMessageFilter* filter) {
  auto it = std::find(m_filters.begin(), m_filters.end(), filter);
  if (it != m_filters.end()) m_filters.erase(it);
}

void KxWMessageLoop::AddIdleHandler(KxWIdleHandler* handler) { m_idleHandlers.push_back(handler); }

void KxWMessageLoop::RemoveIdleHandler(KxWIdleHandler* handler) {
  auto it = std::find(m_idleHandlers.begin(), m_idleHandlers.end(), handler);
  if (it != m_idleHandlers.end()) m_idleHandlers.erase(it);
}

int KxWMessageLoop::Run() {
  int idle = 1, count = 0;
  for (;;) {
    while (idle && !PeekMessageA(&m_msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(count++)) idle = 0;
    }
    BOOL got = GetMessageA(&m_msg, nullptr, 0, 0);
    if (got == -1) continue;
    if (!got) return (int)m_msg.wParam;
    if (!PreTranslateMessage(&m_msg)) {
      TranslateMessage(&m_msg);
      DispatchMessageA(&m_msg);
    }
    if (IsIdleMessage(&m_msg)) {
      idle = 1;
      count = 0;
    }
  }
}
