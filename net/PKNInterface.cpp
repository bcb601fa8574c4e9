#include "PKNInterface.h"

#include <atomic>
#include <cstdio>

#include <cstdlib>
#include <cstring>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"

namespace {

// Made at load, so the key exists before any thread of the library runs.
[[maybe_unused]] PKNErrorManager& g_errorManager = PKNErrorManager::Instance();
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

PKNErrorManager::PKNErrorManager() : m_bKey(pthread_key_create(&m_key, nullptr) == 0) {}

PKNErrorManager::~PKNErrorManager() {
  if (m_bKey) pthread_key_delete(m_key);
  m_bKey = false;
}

int PKNErrorManager::SetError(uint32_t code) {
  if (m_bKey && !pthread_getspecific(m_key))
    pthread_setspecific(m_key, reinterpret_cast<void*>(static_cast<uintptr_t>(code)));
  return 0;
}

uint32_t PKNErrorManager::TakeError() {
  if (!m_bKey) return 0;
  auto code = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pthread_getspecific(m_key)));
  pthread_setspecific(m_key, nullptr);
  return code;
}

PKNErrorManager& PKNErrorManager::Instance() {
  static PKNErrorManager instance;
  return instance;
}

void PKNSetLastError(uint32_t code) { PKNErrorManager::Instance().SetError(code); }

void PKNPostMessage(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PKNPostMessageProc poster = g_poster.load();
  if (window && poster) poster(window, message, wParam, lParam);
}

void PKNSetPostMessageProc(PKNPostMessageProc proc) { g_poster.store(proc); }

uint32_t PKNGetLastErrorEx() {
  if (PKiPeekLastError() != 0) return PKiTakeLastError();
  return PKNErrorManager::Instance().TakeError();
}

uint32_t PKNGetLastError() {
  uint32_t code = PKNGetLastErrorEx();
  if (code != 0) return code;
  // A failing path that set no code: the developer should find it (debug output).
  std::fputs("エラー値未設定のパスがあります。確認してください。\n", stderr);
  return static_cast<uint32_t>(-1);
}
