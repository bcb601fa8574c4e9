/*
 * Reads the registry's clock entry on each call, so a clock set there takes effect at once; with
 * none set, the steady clock answers.
 */
#include "PKRedrawClock.h"

#include <chrono>

#include "PKServices.h"

namespace PKTOOL {

namespace {

uint64_t SteadyMs() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

uint64_t pkRedrawClockMs() {
  uint64_t (*clock)() = pkServices().redrawClock;
  return clock ? clock() : SteadyMs();
}

}  // namespace PKTOOL
