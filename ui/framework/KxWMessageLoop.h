// The program's one message loop: filters (asked last-registered first) see
// every message before translation and dispatch; idle handlers run once per
// idle period. The loop does not own its filters and handlers.
#pragma once

#include "KxTArray.h"
#include "win32/user_msg.h"

class KxWMessageFilter;
class KxWIdleHandler;

class KxWMessageLoop {
 public:
  KxWMessageLoop() = default;

  // 0 for mouse moves, non-client mouse moves, paints and message 0x0118; these
  // do not re-arm idle processing.
  virtual int IsIdleMessage(MSG* message);
  virtual int PreTranslateMessage(MSG* message);
  // Calls every idle handler in registration order and answers 0.
  virtual int OnIdle(int idleCount);

  void AddMessageFilter(KxWMessageFilter* filter);
  void RemoveMessageFilter(KxWMessageFilter* filter);
  void AddIdleHandler(KxWIdleHandler* handler);
  void RemoveIdleHandler(KxWIdleHandler* handler);
  // Runs until the quit message and answers its wParam.
  int Run();

  KxTArray<KxWMessageFilter*> m_filters;
  KxTArray<KxWIdleHandler*> m_idleHandlers;
  MSG m_msg{};

 protected:
  ~KxWMessageLoop() = default;
};
