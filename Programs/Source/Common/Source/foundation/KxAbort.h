// Polling for a user abort inside long operations.
//
// CheckAbort asks the process-wide callback (or the utility library's qzAbort)
// and either returns 1 or throws KxException 0x20010004, which is never shown.
#pragma once

#include "win32/base.h"

typedef int(WINAPI* KxAbortProc)();  // 0 go on, 1 abort, 2 busy (let paint messages through)
typedef void (*KxPaintPump)();       // dispatches the thread's pending paint and erase messages

class KxAbort {
 public:
  explicit KxAbort(int throwOnAbort = 1);
  KxAbort(const KxAbort& other) = default;
  KxAbort& operator=(const KxAbort& other);
  virtual ~KxAbort();

  int CheckAbort();

  static void SetCallback(KxAbortProc proc);  // null restores the default test
  // The window layer installs the pump used while the callback answers 2.
  static KxPaintPump SetPaintPump(KxPaintPump pump);

  static KxAbortProc s_pAbort;

 protected:
  int InternalAbort();

 private:
  int m_bThrow;
};
