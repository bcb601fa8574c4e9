// What the 3D layer property page hands to the page document with the images
// it rendered: how they become layers (the output mode), the tone levels and
// the 3D group's own image.
#pragma once

#include <cstdint>
#include <vector>

namespace PKTOOL {

// One tone level: pixels of the tone image at or above the threshold (ink
// density 0..255) are ink in that level's layer, screened at the density.
struct PK3DRXToneLevel {
  int32_t threshold = 0;
  int32_t density = 0;  // percent
};

struct PK3DRXOutputSettings {
  static constexpr int kMaxLevels = 10;
  int32_t outputMode = 0;  // 0..15
  double lines = 60.0;     // lines per inch of the tone layers
  // At most kMaxLevels are used; the page document empties the list when it
  // has taken the images.
  std::vector<PK3DRXToneLevel> levels;
  int32_t resolution = 600;  // dpi of the group's image
  int32_t bitDepth = 8;      // bits of the group's image
};

}  // namespace PKTOOL
