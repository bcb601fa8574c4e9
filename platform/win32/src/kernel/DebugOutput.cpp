// Debugger output: handed to one sink, or dropped when there is none.
#include <atomic>

#include "win32/kernel.h"

namespace {
std::atomic<void (*)(const char*)> g_sink{nullptr};
}

void pkSetDebugOutput(void (*sink)(const char* text)) { g_sink = sink; }

void OutputDebugStringA(LPCSTR text) {
  if (auto sink = g_sink.load(); sink && text) sink(text);
}
