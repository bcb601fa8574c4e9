/*
 * Serves fixed tables and small size calculations to the tools and palettes; nothing here changes
 * after start-up.
 */
#include "PKConstants.h"

namespace PKTOOL {

namespace {

struct Range {
  double minimum, maximum, defaultValue;
};

// In millimetres; range n sits at index n - 1.
const Range kRanges[kToolLengthRangeCount] = {
    {0.1, 5, 0.2},  {0.1, 20, 3},  {0.1, 20, 5},  {0.1, 10, 0.5}, {0.1, 100, 3}, {0, 20, 5},
    {0, 100, 5},    {1, 100, 10},  {0.1, 10, 1},  {0.1, 10, 2},   {0, 2, 0.1},   {0, 2, 0.1},
    {0.1, 10, 0.5}, {0.1, 10, 1},  {0.1, 10, 1},  {0, 2, 0.2},
};

constexpr uint64_t kMemoryBase = 0x7D00000;  // 125 MiB

}  // namespace

// 33 gives 64 / 32 * 32 = 64, while 32 stays 32.
int RoundUpTo32(int value) { return (value + 31) / 32 * 32; }

PKLengthRange GetToolLengthRange(int n) {
  // A number outside the table yields a default-constructed range instead of an error.
  if (n < 1 || n > kToolLengthRangeCount) return PKLengthRange{};
  const Range& r = kRanges[n - 1];
  return PKLengthRange{KxLength(r.minimum, KxLength::kUnitMillimeter), KxLength(r.maximum, KxLength::kUnitMillimeter),
                       KxLength(r.defaultValue, KxLength::kUnitMillimeter)};
}

void GetPaletteSize(int frameWidth, int frameHeight, int captionHeight, int& width, int& height) {
  width = 2 * frameWidth + 380;
  height = 2 * frameHeight + captionHeight + 160;
}

const char* GetMemorySizeLabel(uint64_t bytes) {
  static const struct {
    uint64_t threshold;
    const char* label;
  } kLabels[] = {{kMemoryBase * 24, "3GB"}, {kMemoryBase * 16, "2GB"}, {kMemoryBase * 8, "1GB"},
                 {kMemoryBase * 4, "512MB"}, {0x19000000, "400MB"},   {kMemoryBase * 2, "256MB"},
                 {kMemoryBase, "128MB"}};
  // Thresholds descend, so the first match is the largest. They lie at or below the label's
  // nominal size: 510 MiB passes 500 MiB and reads "512MB".
  for (const auto& l : kLabels)
    if (bytes >= l.threshold) return l.label;
  return "64MB";
}

}  // namespace PKTOOL
