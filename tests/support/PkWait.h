// Waiting in tests: for a condition, never for a time. Every wait of the
// program tests polls its condition here, and this loop is the only place
// they sleep. A wait ends as soon as the condition holds; its time-out is
// only how long a failure takes to show, so it is generous (three minutes:
// a B4 page's filter or conversion under the sanitizers took over a minute
// with the machine's cores three times over-committed) and scaled by
// PK_TEST_WAIT_SCALE (a factor, 1 when unset) for machines slower still.
//
// A wait that lasts is worth knowing about even when it held: one that runs
// out its time-out and then goes on silently (an unchecked wait for a program
// that never ends) costs minutes of every run. PK_TEST_WAIT_LOG names a file
// ("-": standard error) to which every wait of 20 s or more (or of
// PK_TEST_WAIT_LOG_SECONDS, to see where a road's time goes) appends a line:
// how long it took, whether its condition held, what it waited for when the
// caller said, the test, and the call chain through the tests' sources
// (file:line, innermost first; with the sanitizers' symbolizer, else module
// offsets for addr2line).
#pragma once

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// The sanitizers' symbolizer, present when the tests are built with them.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out, size_t size) __attribute__((weak));

namespace pktest {

using WaitClock = std::chrono::steady_clock;

// The time-out of a wait that fails the test: three minutes.
constexpr int kWaitMs = 180000;

// The time-out ms scaled by PK_TEST_WAIT_SCALE.
inline std::chrono::milliseconds WaitTime(int ms) {
  static const double scale = [] {
    const char* text = std::getenv("PK_TEST_WAIT_SCALE");
    const double factor = text && *text ? std::atof(text) : 1.0;
    return factor > 0 ? factor : 1.0;
  }();
  return std::chrono::milliseconds(static_cast<long long>(ms * scale));
}

// The waits PK_TEST_WAIT_LOG reports: those of at least 20 s, or of
// PK_TEST_WAIT_LOG_SECONDS.
inline std::chrono::milliseconds WaitLogLeast() {
  static const std::chrono::milliseconds least = [] {
    const char* text = std::getenv("PK_TEST_WAIT_LOG_SECONDS");
    const double seconds = text && *text ? std::atof(text) : 20.0;
    return std::chrono::milliseconds(static_cast<long long>((seconds > 0 ? seconds : 20.0) * 1000));
  }();
  return least;
}

// The descriptor PK_TEST_WAIT_LOG names (opened once, for appending); -1 when unset.
inline int WaitLogFile() {
  static const int fd = [] {
    const char* name = std::getenv("PK_TEST_WAIT_LOG");
    if (!name || !*name) return -1;
    if (std::strcmp(name, "-") == 0) return 2;
    return open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

// The call chain of the waiting code through the tests' own sources, innermost
// first: "file:line" below tests/ (the helpers of this file left out), or
// the test executable's offsets ("+0x..." for addr2line) where no symbolizer
// is linked.
inline std::string WaitCallers() {
  void* frames[64];
  const int n = backtrace(frames, 64);
  Dl_info self{};
  dladdr(reinterpret_cast<void*>(&WaitCallers), &self);
  std::string out;
  for (int i = 1; i < n; ++i) {
    // A return address; the call is the byte before it.
    void* pc = static_cast<char*>(frames[i]) - 1;
    std::string place;
    if (__sanitizer_symbolize_pc) {
      char text[2048] = {};
      __sanitizer_symbolize_pc(pc, "%s:%l", text, sizeof text - 1);
      // One frame a string (the inlined ones first), an empty one last.
      for (const char* f = text; f < text + sizeof text && *f; f += std::strlen(f) + 1) {
        std::string frame = f;
        const size_t tests = frame.rfind("/tests/");
        if (tests == std::string::npos || frame.find("/PkWait.h:") != std::string::npos) continue;
        place += (place.empty() ? "" : " < ") + frame.substr(tests + 1);
      }
    } else {
      Dl_info info{};
      if (dladdr(pc, &info) && info.dli_fbase && info.dli_fbase == self.dli_fbase) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "+0x%lx",
                      static_cast<unsigned long>(static_cast<char*>(pc) - static_cast<char*>(info.dli_fbase)));
        place = offset;
      }
    }
    if (place.empty()) continue;
    out += (out.empty() ? "" : " < ") + place;
  }
  return out.empty() ? "(no caller found)" : out;
}

// A line of PK_TEST_WAIT_LOG for a wait of `took` against its time-out.
inline void LogWait(WaitClock::duration took, WaitClock::duration timeout, bool held, const char* what) {
  const int fd = WaitLogFile();
  if (fd < 0 || took < WaitLogLeast()) return;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  char head[160];
  std::snprintf(head, sizeof head, "wait %.1f s of %.1f s, %s: ",
                std::chrono::duration<double>(took).count(), std::chrono::duration<double>(timeout).count(),
                held ? "held" : "in vain");
  std::string line = head;
  if (what) line += std::string("\"") + what + "\" ";
  if (test) line += std::string("[") + test->test_suite_name() + "." + test->name() + "] ";
  line += WaitCallers() + "\n";
  // One write a line: the lines of tests running side by side do not mix.
  const ssize_t written = write(fd, line.data(), line.size());
  (void)written;
}

// Polls pred until it holds (true) or `end` has come (false; pred is asked a
// last time then). The polls come at once and then further apart, up to
// 25 ms, so that a condition met quickly costs little waiting and a long
// wait little of the machine; the last sleep ends at `end` itself.
template <class Pred>
bool WaitUntil(Pred&& pred, WaitClock::time_point end) {
  auto step = std::chrono::milliseconds(1);
  for (;;) {
    if (pred()) return true;
    const auto now = WaitClock::now();
    if (now >= end) return pred();
    std::this_thread::sleep_until(std::min(now + step, end));
    step = std::min(step * 2, std::chrono::milliseconds(25));
  }
}

// WaitUntil for up to ms (scaled), logged when PK_TEST_WAIT_LOG asks (with
// `what` when the caller names it).
template <class Pred>
bool WaitLogged(Pred&& pred, int ms, const char* what) {
  const auto start = WaitClock::now();
  const auto timeout = WaitTime(ms);
  const bool held = WaitUntil(pred, start + timeout);
  LogWait(WaitClock::now() - start, timeout, held, what);
  return held;
}

// Polls pred for up to ms (scaled); true once it holds.
template <class Pred>
bool WaitFor(Pred&& pred, int ms) {
  return WaitLogged(pred, ms, nullptr);
}

// Polls pred for up to ms (scaled, kWaitMs when not given); a time-out fails
// the test, naming what did not happen.
template <class Pred>
bool Await(Pred&& pred, const std::string& what, int ms = kWaitMs) {
  if (WaitLogged(pred, ms, what.c_str())) return true;
  ADD_FAILURE() << "waited " << WaitTime(ms).count() / 1000.0 << " s in vain for " << what;
  return false;
}

// The one wait for a time rather than a condition: a chosen moment (the
// instant a program is killed, picked at random, must be the moment chosen).
// Not scaled.
inline void WaitForMoment(WaitClock::time_point at) {
  WaitUntil([&] { return WaitClock::now() >= at; }, at);
}

}  // namespace pktest
