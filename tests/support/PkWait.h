// Waiting in tests: for a condition, never for a time. Every wait of the
// program tests polls its condition here, and this loop is the only place
// they sleep. A wait ends as soon as the condition holds; its time-out is
// only how long a failure takes to show, so it is generous (three minutes:
// a B4 page's filter or conversion under the sanitizers took over a minute
// with the machine's cores three times over-committed) and scaled by
// PK_TEST_WAIT_SCALE (a factor, 1 when unset) for machines slower still.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// Polls pred for up to ms (scaled); true once it holds.
template <class Pred>
bool WaitFor(Pred&& pred, int ms) {
  return WaitUntil(pred, WaitClock::now() + WaitTime(ms));
}

// Polls pred for up to ms (scaled, kWaitMs when not given); a time-out fails
// the test, naming what did not happen.
template <class Pred>
bool Await(Pred&& pred, const std::string& what, int ms = kWaitMs) {
  if (WaitFor(pred, ms)) return true;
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
