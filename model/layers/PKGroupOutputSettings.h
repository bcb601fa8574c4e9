// The part of a page's output settings record that a panel group keeps while
// it is open in a window of its own: the fields after the record's first
// three (kind, standalone, spread). Plain data; lengths in millimetres.
#pragma once

#include <cstdint>

namespace PKTOOL {

struct PKGroupPlacement {
  int32_t enabled = 0;
  double values[4] = {};  // centre x, centre y, width, height

  bool operator==(const PKGroupPlacement& o) const {
    return enabled == o.enabled && values[0] == o.values[0] && values[1] == o.values[1] &&
           values[2] == o.values[2] && values[3] == o.values[3];
  }
};

struct PKGroupOutputSettings {
  // side, size mode (u32); rotation, separate, separate count, printer
  // width and height (i32); the printer resolution is the scale.
  uint32_t side = 0;
  uint32_t outputSize = 0;
  int32_t rotate90 = 0;
  int32_t separate = 0;
  int32_t separateCount = 0;
  int32_t printerWidth = 0;
  int32_t printerHeight = 0;
  double scale = 0.0;
  PKGroupPlacement blockA, blockB;  // left and right page
  PKGroupPlacement sub[8];          // left sheets 0..3, right sheets 0..3

  bool SameIntegers(const PKGroupOutputSettings& o) const {
    return side == o.side && outputSize == o.outputSize && rotate90 == o.rotate90 && separate == o.separate &&
           separateCount == o.separateCount && printerWidth == o.printerWidth && printerHeight == o.printerHeight &&
           scale == o.scale;
  }
};

}  // namespace PKTOOL
