// The records a page edit view hands to the active tool. Each carries the
// event's point in three spaces: the page window's client pixels, the view's
// scrollable canvas and the page's base-resolution pixels. Every byte is zero
// before a record is filled.
#pragma once

#include <cstdint>

#include "PKPenPacket.h"

namespace PKTOOL {

// Presses, releases, drags and double clicks.
struct PKToolEvent {
  int32_t windowX, windowY;
  int32_t canvasX, canvasY;
  int32_t pageX, pageY;
  uint32_t color;  // the current drawing colour as ARGB, read when the event was built
  // Pen-fed drags: the packet itself; a left release: the last packet with the
  // release point and pressure 0; presses and right-button events: all zero.
  PKPenPacket packet;
};

// Pointer moves without a drag.
struct PKToolHoverEvent {
  int32_t windowX, windowY;
  int32_t canvasX, canvasY;
  int32_t pageX, pageY;
};

// Keys; the point is the cursor position when the key arrived.
struct PKToolKeyEvent {
  int32_t windowX, windowY;
  int32_t canvasX, canvasY;
  int32_t pageX, pageY;
  int32_t virtualKey;
  int32_t down;  // 1 press, 0 release
};

}  // namespace PKTOOL
