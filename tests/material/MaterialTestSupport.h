// What the archive and cipher tests share: a progress bar stand-in that
// records the messages it is sent, an abort poll that answers "stop" from a
// chosen call on, and whole-file helpers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IKxAbort.h"
#include "KxWControl.h"
#include "win32/user.h"

namespace pktest {

struct SentMessage {
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const SentMessage&) const = default;
};

inline void PrintTo(const SentMessage& m, std::ostream* os) {
  *os << "{" << m.message << ", " << m.wParam << ", " << m.lParam << "}";
}

// A window of its own class whose procedure keeps every message in the
// progress bar's range (WM_USER + 1 ... WM_USER + 6), wrapped as the control
// the workers are handed.
class ProgressRecorder {
public:
  ProgressRecorder() {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "PkMaterialProgressRecorder";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    m_hwnd = CreateWindowExA(0, "PkMaterialProgressRecorder", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
    Current() = this;
    m_control = std::make_unique<KxWControl>(m_hwnd);
  }
  ~ProgressRecorder() {
    m_control.reset();
    DestroyWindow(m_hwnd);
    Current() = nullptr;
  }
  KxWControl* Control() { return m_control.get(); }
  const std::vector<SentMessage>& Messages() const { return m_messages; }

private:
  static ProgressRecorder*& Current() {
    static ProgressRecorder* current = nullptr;
    return current;
  }
  static LRESULT WINAPI Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message > WM_USER && message <= WM_USER + 6 && Current())
      Current()->m_messages.push_back({message, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam)});
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  HWND m_hwnd = nullptr;
  std::unique_ptr<KxWControl> m_control;
  std::vector<SentMessage> m_messages;
};

// Answers "go on" to the first `allowed` polls and "stop" from then on.
class StopAfter : public IKxAbort {
public:
  explicit StopAfter(int allowed) : m_allowed(allowed) {}
  int32_t CheckAbort() override { return m_calls++ >= m_allowed ? 1 : 0; }
  int Calls() const { return m_calls; }

private:
  int m_allowed;
  std::atomic<int> m_calls{0};
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that do not repeat in any short period (a plain counter would).
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed | 1;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

}  // namespace pktest
