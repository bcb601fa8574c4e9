/*
 * Forwards both polls to one installed procedure, which is asked afresh on every call; no answer
 * is kept.
 */
#include "qzw/qzAbort.h"

namespace {
QZABORTPROC g_abortProc = nullptr;  // user-interface thread only
}

int qzAbort() { return g_abortProc ? g_abortProc() : 0; }
int qzAbortEx() { return qzAbort(); }

QZABORTPROC qzSetAbortProc(QZABORTPROC proc) {
  QZABORTPROC old = g_abortProc;
  g_abortProc = proc;
  return old;
}
