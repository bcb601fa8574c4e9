// Conversions of layer geometry between resolutions. Positions, sizes and
// resolutions come from files, so a product can leave the int range: it is
// computed in double or 64 bits and clamped to int instead of overflowing.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace PKTOOL {

// Truncates toward zero like a cast; NaN gives 0, values past the int range
// give its nearest end.
inline int pkTruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

inline int pkFloorToInt(double v) { return pkTruncToInt(std::floor(v)); }
inline int pkCeilToInt(double v) { return pkTruncToInt(std::ceil(v)); }

// a + b in 64 bits, clamped to the int range.
inline int pkAddClamped(int64_t a, int64_t b) {
  int64_t s = a + b;
  if (s > INT_MAX) return INT_MAX;
  if (s < INT_MIN) return INT_MIN;
  return static_cast<int>(s);
}

}  // namespace PKTOOL
