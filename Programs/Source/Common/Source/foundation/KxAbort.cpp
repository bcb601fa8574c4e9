/*
 * Turns the answer of a process-wide callback, or of qzAbort when none is set, into a return value
 * or an exception, as each object's flag chooses.
 */
#include "KxAbort.h"

#include "kxThrowError.h"
#include "qzw/qzAbort.h"

KxAbortProc KxAbort::s_pAbort = nullptr;

namespace {
KxPaintPump g_paintPump = nullptr;
}

KxAbort::KxAbort(int throwOnAbort) : m_bThrow(throwOnAbort) {}

KxAbort& KxAbort::operator=(const KxAbort& other) {
  m_bThrow = other.m_bThrow;
  return *this;
}

KxAbort::~KxAbort() {}

void KxAbort::SetCallback(KxAbortProc proc) { s_pAbort = proc; }

KxPaintPump KxAbort::SetPaintPump(KxPaintPump pump) {
  KxPaintPump old = g_paintPump;
  g_paintPump = pump;
  return old;
}

int KxAbort::InternalAbort() {
  if (s_pAbort) return s_pAbort();
  return qzAbort() ? 1 : 0;
}

int KxAbort::CheckAbort() {
  int result = InternalAbort();
  // Without a pump this loop asks again at once, until the answer is no longer 2.
  while (result == 2) {
    // Busy: let the window repaint (paint, then erase-background messages) and ask again.
    if (g_paintPump) g_paintPump();
    result = InternalAbort();
  }
  if (result == 1) {
    if (m_bThrow) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE, "", "", "", "", "");
    return 1;
  }
  // Answers other than 1 and 2 count as go on.
  return 0;
}
