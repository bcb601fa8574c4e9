// The monotonic millisecond clock that times the page views' redraw passes. It never wraps
// and never goes back, so a pass's budget holds across a change of the wall clock. Tests
// run passes against a clock of their own through the registry's redrawClock entry.
#pragma once

#include <cstdint>

namespace PKTOOL {

// Milliseconds since an arbitrary fixed point.
uint64_t pkRedrawClockMs();

}  // namespace PKTOOL
