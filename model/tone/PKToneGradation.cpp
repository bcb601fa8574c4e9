/*
 * Computes two separate kinds of lookup data: gradation tables indexed by pixel distance, and byte
 * maps for densities. GetGradationPixelLength yields a rounded and an exact length;
 * BuildGradationTable sizes the table by the first, scales the control points by the second and
 * has InterpolateCurve fill it. The lookups wrap by the exact length, because a table of whole
 * entries cannot hold a fractional period. Contrast and brightness maps both come from
 * FillLevelRamp, and ComposeLevelMap chains maps. Nothing is kept between calls.
 */
#include "PKToneGradation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "KxHandle.h"
#include "PKTone.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kInchPerCm = 0.39370078740157477;
constexpr double kLevelPerValue = 16.062745098039215;  // 4096 / 255
constexpr int kSamplesPerSegment = 32;
// Longest gradation table: far beyond any page (50 cm at 12000 dpi).
constexpr double kMaxGradationPixels = 1 << 24;

struct CurvePoint {
  double x;
  double y;
};

}  // namespace

int GetGradationPixelLength(double lengthCm, double scalePercent, int resolution, double* exact) {
  const double pixels = lengthCm * kInchPerCm * resolution * scalePercent * 0.01;
  // The cap is applied before the conversion so that a huge product cannot overflow an int;
  // infinity and NaN take the one-pixel path. For example, 2.54 cm at 600 dpi and 100 percent
  // gives 600.
  const int length = std::isfinite(pixels) ? qzDouble2Int(std::min(pixels, kMaxGradationPixels)) : 0;
  if (length <= 0) {
    if (exact) *exact = 1.0;
    return 1;
  }
  if (exact) *exact = std::min(pixels, kMaxGradationPixels);
  return length;
}

double LerpValue(double x, double x0, double y0, double x1, double y1) {
  if (x1 == x0) return y0;
  return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
}

int InterpolateCurve(const PKToneGradationPoint* points, int count, int* table, int length) {
  if (count < 2 || count > PKTone::kMaxGradationPoints || length < 1) return 0;
  const int entries = length + 1;
  // Drops indexes outside the table, so rounding at the ends of the curve cannot write past it.
  auto put = [&](long long index, double value) {
    if (index >= 0 && index < entries) table[index] = static_cast<int>(std::trunc(value));
  };
  if (count == 2) {
    const double x0 = points[0].position, y0 = points[0].value;
    const double x1 = points[1].position, y1 = points[1].value;
    const long long span = std::llabs(static_cast<long long>(points[1].position) - points[0].position);
    for (long long i = 0; i <= std::min<long long>(span, entries - 1); ++i) put(i, LerpValue(double(i), x0, y0, x1, y1));
    return 1;
  }

  // Samples of the B-spline: the end points are mirrored so that the curve
  // starts at the first point and ends at the last.
  auto at = [&](int i) { return CurvePoint{double(points[i].position), double(points[i].value)}; };
  std::vector<CurvePoint> samples;
  samples.reserve(size_t(count - 2) * (kSamplesPerSegment + 1));
  // Each inner point gives one curve piece, running from the midpoint before it to the midpoint
  // after it.
  for (int k = 1; k <= count - 2; ++k) {
    CurvePoint prev = at(k - 1), cur = at(k), next = at(k + 1);
    // With the mirrored point 2P0 - P1, the midpoint to P1 is P0 itself, so the curve begins
    // exactly on the first point. The last piece ends on the last point in the same way.
    if (k == 1) prev = {2 * prev.x - cur.x, 2 * prev.y - cur.y};
    if (k == count - 2) next = {2 * next.x - cur.x, 2 * next.y - cur.y};
    for (int j = 0; j <= kSamplesPerSegment; ++j) {
      const double t = double(j) / kSamplesPerSegment;
      // The weights of next, current and previous point add up to 1: at t = 0 they are 0, 0.5 and
      // 0.5, at t = 1 they are 0.5, 0.5 and 0.
      const double a = t * t / 2, b = t - t * t + 0.5, c = (1 - t) * (1 - t) / 2;
      samples.push_back({a * next.x + b * cur.x + c * prev.x, a * next.y + b * cur.y + c * prev.y});
    }
  }
  const double step = std::fabs(double(points[count - 1].position) - points[0].position) / length;
  // First and last point at the same position leave no width to divide by; the table then keeps
  // what it held.
  if (!(step > 0)) return 1;
  const double origin = samples.front().x;
  for (size_t s = 0; s + 1 < samples.size(); ++s) {
    const CurvePoint p = samples[s], q = samples[s + 1];
    const double lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
    // F = lo + m x step lands on index truncate(base + m): start where that
    // index reaches the table and stop when it leaves it.
    const double base = (lo - origin) / step + 0.5;
    // Skips the steps that would land before the table: a base of -3.2 starts at m = 3, which
    // truncates to index 0.
    double m = base < 0 ? std::floor(-base) : 0;
    for (; lo + m * step <= hi; m += 1) {
      const double f = lo + m * step;
      const double index = std::trunc((f - origin) / step + 0.5);
      if (index >= entries) break;
      if (index >= 0) put(static_cast<long long>(index), LerpValue(f, p.x, p.y, q.x, q.y));
    }
  }
  return 1;
}

void BuildGradationTable(KxHandle& table, int repeat, const PKToneGradationPoint* points, int count, int& length,
                         double& exact) {
  if (length < 1) {
    length = 1;
    exact = 1.0;
  }
  // The single run's sizes are kept because the curve is built over one run only, while the caller
  // gets the doubled ones.
  const int single = length;
  const double singleExact = exact;
  if (repeat == PKTone::kBackAndForth) {
    length *= 2;
    exact *= 2;
  }
  const uint32_t entries = static_cast<uint32_t>(length) + 1;
  try {
    table.Alloc(entries * sizeof(int32_t));
    int32_t* t = static_cast<int32_t*>(table.Lock());
    // InterpolateCurve may write only some entries or none, so the rest must already hold 0.
    std::memset(t, 0, entries * sizeof(int32_t));
    // Limits the copy, not the count passed on: more than 32 points still reach InterpolateCurve
    // as such and are refused there.
    const int n = std::clamp(count, 0, PKTone::kMaxGradationPoints + 1);
    std::vector<PKToneGradationPoint> scaled(size_t(std::max(n, 0)));
    for (int i = 0; i < n && i <= PKTone::kMaxGradationPoints - 1; ++i) {
      // Positions and values outside 0..255 are taken as the nearest edge.
      const double x = std::clamp(points[i].position, 0, 255);
      const double y = std::clamp(points[i].value, 0, 255);
      scaled[i].position = qzDouble2Int(x * singleExact / 255);
      // Turns the scale round, as a high value means little ink: 0 gives 4096, 128 gives 2040 and
      // 255 gives 0.
      scaled[i].value = qzDouble2Int(4096 - y * kLevelPerValue);
    }
    InterpolateCurve(scaled.data(), count, t, single);
    if (repeat == PKTone::kBackAndForth) {
      for (int k = 1; k <= single; ++k) {
        // Mirrors the run about entry single - 1. With single = 4, entries 4, 5 and 6 copy 2, 1
        // and 0, and entry 7 repeats entry 0.
        const int from = single - 1 - k;
        t[single - 1 + k] = t[from < 0 ? 0 : from];
      }
    }
    for (uint32_t i = 0; i < entries; ++i) t[i] = std::clamp(t[i], 0, 4096);
    table.Unlock();
  } catch (...) {
    table.Free();
    throw;
  }
}

int LookupLinearGradation(int position, int count, double length, const int* table, int wrap) {
  if (count < 1) return 0;
  if (!wrap) {
    if (position < 1) return table[0];
    if (position < count - 1) return table[position];
    return table[count - 1];
  }
  // With an exact length of 10.25, position 41 is the start of the fifth run and gives 0; a period
  // of 10 would give 1 and drift further with each run.
  int k = static_cast<int>(std::trunc(std::fmod(double(position), length)));
  // fmod keeps the sign of the position, so -3 with 10 entries becomes 7. The clamp below catches
  // a remainder of 10 when the exact length is above 10.
  if (k < 0) k += count;
  return table[std::clamp(k, 0, count - 1)];
}

int LookupRadialGradation(int dx, int dy, int count, double length, const int* table, double aspectSquared,
                          int wrap) {
  if (count < 1) return 0;
  // Only dx is scaled, which makes the rings ellipses: with aspectSquared 4, dx = 3 counts as
  // distance 6. Squaring in double avoids int overflow.
  const double r = std::sqrt(double(dx) * dx * aspectSquared + double(dy) * dy);
  int k;
  if (wrap) {
    k = static_cast<int>(std::trunc(std::fmod(std::trunc(r), length)));
    if (k < 0) k += count;
  } else {
    const double tr = std::trunc(r);
    // Compared as a double first, so a distance too large for an int is never converted.
    k = tr > double(count) ? count : static_cast<int>(tr);
    if (k < 1) return table[0];
  }
  return table[std::clamp(k, 0, count - 1)];
}

void MakeIdentityLevelMap(uint8_t* map) {
  for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
}

void FillLevelRamp(int p, int lo, int q, int hi, uint8_t* map) {
  p = std::clamp(p, 0, 256);
  q = std::clamp(q, 0, 256);
  // An empty ramp gets slope 0 instead of a division by zero; the map is then a plain step from lo
  // to hi.
  const double m = p == q ? 0.0 : double(hi - lo) / double(q - p);
  const double e = qzDouble2Int(lo - p * m);
  for (int i = 0; i < p; ++i) map[i] = static_cast<uint8_t>(std::clamp(lo, 0, 255));
  for (int i = p; i < q; ++i) map[i] = static_cast<uint8_t>(std::clamp(qzDouble2Int(e + i * m), 0, 255));
  for (int i = std::max(q, 0); i < 256; ++i) map[i] = static_cast<uint8_t>(std::clamp(hi, 0, 255));
}

int MakeContrastMap(int k, uint8_t* map) {
  if (k >= 1 && k <= 127) {
    // Steepens the middle: k = 127 maps 0..127 to 0 and 128..255 to 255.
    FillLevelRamp(k, 0, 255 - k, 255, map);
    return 1;
  }
  if (k >= -127 && k <= -1) {
    // Flattens the range instead: k = -127 leaves only the densities 127 and 128.
    FillLevelRamp(0, -k, 255, 255 + k, map);
    return 1;
  }
  return 0;
}

int MakeBrightnessMap(int k, uint8_t* map) {
  if (k >= 1 && k <= 255) {
    // The slope is 1, so this is a shift with a limit: k = 50 takes 100 to 150, and everything
    // from 205 up to 255.
    FillLevelRamp(0, k, 255 - k, 255, map);
    return 1;
  }
  if (k >= -255 && k <= -1) {
    // The same shift downwards: k = -50 takes 100 to 50, and everything up to 50 to 0.
    FillLevelRamp(-k, 0, 255, 255 + k, map);
    return 1;
  }
  return 0;
}

void ComposeLevelMap(const uint8_t* lut, uint8_t* map) {
  // Works in place because each entry depends only on its own old value; lut must be a different
  // buffer, or later entries would read changed ones.
  for (int i = 0; i < 256; ++i) map[i] = lut[map[i]];
}

}  // namespace PKTOOL
