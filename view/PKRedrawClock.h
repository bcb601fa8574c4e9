// The monotonic millisecond clock that times the page views' redraw passes. It never wraps
// and never goes back, so a pass's budget holds across a change of the wall clock. Tests
// replace it to run passes against a clock of their own.
#pragma once

#include <cstdint>

namespace PKTOOL {

// Milliseconds since an arbitrary fixed point.
uint64_t pkRedrawClockMs();
// Installs a replacement clock (null: the steady clock again); returns the previous one.
using PKRedrawClockFn = uint64_t (*)();
PKRedrawClockFn pkSetRedrawClock(PKRedrawClockFn clock);

}  // namespace PKTOOL
