// The program's one message loop: filters (asked last-registered first) see
// every message before translation and dispatch; idle handlers run once per
// idle period. The loop does not own its filters and handlers.
#pragma once

#include <cstdint>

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
  // A nested loop like Run that returns as soon as *flag is 0 (tested before
  // the first message and after each one), answering 0. The quit message ends
  // it too and is posted again, so that the outer loop ends as well; its
  // wParam is the answer.
  int RunWhile(const int32_t* flag);

  KxTArray<KxWMessageFilter*> m_filters;
  KxTArray<KxWIdleHandler*> m_idleHandlers;
  MSG m_msg{};

 protected:
  ~KxWMessageLoop() = default;

 private:
  // Until the quit message (true, its wParam out) or, with a flag, until the
  // flag is 0 (false).
  bool RunLoop(const int32_t* flag, int* quitCode);
};
