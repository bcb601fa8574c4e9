#include "PKRedrawClock.h"

#include <chrono>

namespace PKTOOL {

namespace {

uint64_t SteadyMs() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

PKRedrawClockFn g_clock = nullptr;

}  // namespace

uint64_t pkRedrawClockMs() { return g_clock ? g_clock() : SteadyMs(); }

PKRedrawClockFn pkSetRedrawClock(PKRedrawClockFn clock) {
  const PKRedrawClockFn previous = g_clock;
  g_clock = clock;
  return previous;
}

}  // namespace PKTOOL
