#include "PKNInterface.h"

#include <atomic>
#include <cstdio>

#include "PKiError.h"

namespace {

// The interface slot of each thread; the library slot is PKiSetLastError's.
thread_local uint32_t t_interfaceError = 0;
std::atomic<PKNPostMessageProc> g_poster{nullptr};

}  // namespace

void PKNSetLastError(uint32_t code) {
  if (t_interfaceError == 0) t_interfaceError = code;
}

void PKNPostMessage(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PKNPostMessageProc poster = g_poster.load();
  if (window && poster) poster(window, message, wParam, lParam);
}

void PKNSetPostMessageProc(PKNPostMessageProc proc) { g_poster.store(proc); }

uint32_t PKNGetLastErrorEx() {
  if (PKiPeekLastError() != 0) return PKiTakeLastError();
  uint32_t code = t_interfaceError;
  t_interfaceError = 0;
  return code;
}

uint32_t PKNGetLastError() {
  uint32_t code = PKNGetLastErrorEx();
  if (code != 0) return code;
  // A failing path that set no code: the developer should find it (debug output).
  std::fputs("エラー値未設定のパスがあります。確認してください。\n", stderr);
  return static_cast<uint32_t>(-1);
}
