// One reading of a pen as a device reports it, before the tablet driver turns
// it into a packet. Values outside their ranges or not numbers are the
// device's fault and are read as "full pressure" and "upright".
#pragma once

#include <cstdint>

struct PkPenSample {
  double time = 0;      // milliseconds, for replaying at the recorded pace
  double x = 0, y = 0;  // screen pixels, y growing downwards
  double pressure = 1;  // 0 no contact .. 1 full
  double tiltX = 0;     // degrees, -90..90, positive: the pen's top leans right
  double tiltY = 0;     // degrees, -90..90, positive: the pen's top leans towards the user
  uint32_t buttons = 0; // bit 0 tip, bit 1 lower barrel button, bit 2 upper
  int cursor = 1;       // 0 puck, 1 pen tip, 2 pen tail (eraser)
};
