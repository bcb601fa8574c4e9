#include "PKNInterface.h"

#include <atomic>
#include <cstdio>

#include <cstdlib>
#include <cstring>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"

namespace {

// The interface slot of each thread; the library slot is PKiSetLastError's.
thread_local uint32_t t_interfaceError = 0;
std::atomic<PKNPostMessageProc> g_poster{nullptr};

}  // namespace

PKiString PKNTextIn(const char* text) {
  return text ? PKiString::FromBytes(text, static_cast<uint32_t>(std::strlen(text)), kPKiEncodingCP936) : PKiString();
}

char* PKNTextOut(const PKiString& text) {
  if (text.IsEmpty()) return nullptr;
  PKiByteBuffer* bytes = text.ToBytes(kPKiEncodingCP936);
  if (!bytes) return nullptr;
  char* copy = static_cast<char*>(std::malloc(bytes->Size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, bytes->Data(), bytes->Size());
  copy[bytes->Size()] = 0;
  return copy;
}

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
