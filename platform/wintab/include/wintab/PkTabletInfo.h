// What a tablet tells the driver about itself: its pressure axis, whether it
// reports tilt, and the name and identity of its pen.
#pragma once

#include <cstdint>
#include <string>

struct PkTabletInfo {
  std::string name = "Pen Tablet";
  uint32_t pressureMax = 1023;  // 0 or less: the tablet gives no usable pressure range
  bool tilt = true;             // the pen reports tilt (orientation axes)
  uint32_t physicalId = 0;      // serial number of the pen, 0 when unknown
};
