#include "PKiError.h"

#include <ctime>
#include <mutex>

#include "PKiURIString.h"

namespace {

thread_local uint32_t t_lastError = 0;

std::mutex g_traceLock;
PKiTraceSink g_traceSink = nullptr;
void* g_traceContext = nullptr;

// Replaces [begin, end) of text by "****".
std::u16string masked(std::u16string text, size_t begin, size_t end) {
  return text.replace(begin, end - begin, u"****");
}

}  // namespace

int PKiSetLastError(uint32_t code) {
  if (t_lastError == 0) t_lastError = code;
  return 0;
}

uint32_t PKiTakeLastError() {
  uint32_t code = t_lastError;
  t_lastError = 0;
  return code;
}

uint32_t PKiPeekLastError() { return t_lastError; }

int PKiErrorManager::SetError(uint32_t code) { return PKiSetLastError(code); }
uint32_t PKiErrorManager::TakeError() { return PKiTakeLastError(); }
PKiErrorManager& PKiErrorManager::Instance() {
  static PKiErrorManager instance;
  return instance;
}

void PKiSetTraceSink(PKiTraceSink sink, void* context) {
  std::lock_guard<std::mutex> hold(g_traceLock);
  g_traceSink = sink;
  g_traceContext = context;
}

PKiString PKiMaskSecrets(const PKiString& input) {
  std::u16string text(input.Chars(), input.Length());
  // "PASS secret" as a command line, also behind a log arrow.
  for (size_t at = text.find(u"PASS "); at != std::u16string::npos; at = text.find(u"PASS ", at + 5)) {
    bool wordStart = at == 0 || text[at - 1] == u' ';
    size_t begin = at + 5;
    size_t end = text.find_first_of(u"\r\n", begin);
    if (end == std::u16string::npos) end = text.size();
    if (wordStart && end > begin) text = masked(text, begin, end);
  }
  // "scheme://user:password@host": the password as the URL parser takes it,
  // from after the first ':' of the user information to its end.
  for (size_t at = text.find(u"://"); at != std::u16string::npos; at = text.find(u"://", at + 3)) {
    const size_t authority = at + 3;
    const int userEnd = PKiURIString::UserInfoEnd(text.data(), static_cast<int>(text.size()), static_cast<int>(authority));
    if (userEnd < 0) continue;
    const size_t colon = text.find(u':', authority);
    if (colon == std::u16string::npos || colon >= static_cast<size_t>(userEnd)) continue;
    if (static_cast<size_t>(userEnd) > colon + 1) text = masked(text, colon + 1, static_cast<size_t>(userEnd));
  }
  return PKiString::FromBytes(text.data(), static_cast<uint32_t>(text.size() * 2), 1);
}

void PKiTraceLine(const PKiString& text) {
  std::lock_guard<std::mutex> hold(g_traceLock);
  if (!g_traceSink) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  PKiString line = PKiString::Formatted(u"%04d/%02d/%02d %02d:%02d:%02d %s\n", local.tm_year + 1900,
                                        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                        local.tm_sec, PKiMaskSecrets(text).Chars());
  g_traceSink(line, g_traceContext);
}

void PKiTrace(const char16_t* format, ...) {
  {
    std::lock_guard<std::mutex> hold(g_traceLock);
    if (!g_traceSink) return;  // nobody listens: skip the formatting
  }
  PKiString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  PKiTraceLine(text);
}
