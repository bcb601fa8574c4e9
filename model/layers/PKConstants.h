// Constants the tools, palettes and dialogs share: the length ranges of the
// tools' parameters, palette sizes and the memory-size labels.
#pragma once

#include <cstdint>

#include "KxLength.h"

namespace PKTOOL {

struct PKLengthRange {
  KxLength minimum, maximum, defaultValue;  // millimetres
};

// The next multiple of 32 at or above a value of 0 or more.
int RoundUpTo32(int value);

// Range n (1 to 16) of the tools' length parameters.
PKLengthRange GetToolLengthRange(int n);
constexpr int kToolLengthRangeCount = 16;

// Palette size from the system's sizing-frame and caption metrics.
void GetPaletteSize(int frameWidth, int frameHeight, int captionHeight, int& width, int& height);

// Label of a physical memory size (bytes): "3GB" ... "64MB".
const char* GetMemorySizeLabel(uint64_t bytes);

}  // namespace PKTOOL
