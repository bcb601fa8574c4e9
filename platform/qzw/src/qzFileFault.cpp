/*
 * Relays each question to one replaceable hook and leaves its non-zero answer in errno, where
 * qzFile's failErrno finds it.
 */
#include "qzw/qzFileFault.h"

#include <cerrno>

namespace {
QzFileFaultHook g_hook = nullptr;  // only tests install one
}

QzFileFaultHook qzSetFileFaultHook(QzFileFaultHook hook) {
  QzFileFaultHook previous = g_hook;
  g_hook = hook;
  return previous;
}

int qzFileFault(int op, const char* path) {
  if (!g_hook) return 0;
  int e = g_hook(op, path ? path : "");
  if (e) errno = e;
  return e;
}
