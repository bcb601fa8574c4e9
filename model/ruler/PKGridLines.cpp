#include "PKGridLines.h"

#include <algorithm>
#include <cmath>

namespace PKTOOL {

namespace {

// Far more doublings than any drawable grid needs: 2^64 times an interval.
constexpr int kMaxDoublings = 64;
// However the bounds are given, no walk draws more lines than this.
constexpr int64_t kMaxLinesPerWalk = 1 << 20;

int Px(double mm, double resolution) { return KxLength(mm, KxLength::kUnitMillimeter, resolution).GetAsPixel(resolution); }

// One walk from the origin along an axis: s counts the lines from the origin
// (first), the sign the direction. Positions beyond the far edge are skipped,
// the walk ends at the first position before the near edge.
void Walk(double originMm, double pitchMm, int32_t divisions, double resolution, double lo, double hi, int vertical,
          int64_t first, int sign, std::vector<PKGridLine>& out) {
  // Start a line or two before the first that can lie inside: the exact tests
  // below still decide each line.
  const double originPx = originMm / 25.4 * resolution, pitchPx = pitchMm / 25.4 * resolution;
  const double gap = sign < 0 ? originPx - hi : lo - originPx;
  if (gap / pitchPx > static_cast<double>(INT64_MAX / 4)) return;  // the grid lies nowhere near
  const double ahead = std::floor(gap / pitchPx) - 2;  // far below first when the origin lies past the edge
  const int64_t start = ahead > static_cast<double>(first) ? static_cast<int64_t>(ahead) : first;
  for (int64_t s = start, n = 0; n < kMaxLinesPerWalk; ++s, ++n) {
    const double mm = sign < 0 ? originMm - static_cast<double>(s) * pitchMm : static_cast<double>(s) * pitchMm + originMm;
    const int p = Px(mm, resolution);
    if (sign < 0) {
      if (p > hi) continue;
      if (p < lo) break;
    } else {
      if (p < lo) continue;
      if (p >= hi) break;
    }
    out.push_back(PKGridLine{vertical, p, s % divisions == 0 ? 1 : 0});
  }
}

}  // namespace

int PKComputeGridLineStep(const KxLength& interval, int32_t divisions, double resolution, double zoom, int unit,
                          double& step, int32_t& effectiveDivisions) {
  if (divisions <= 0 || !(zoom > 0.0) || !std::isfinite(zoom) || !(resolution > 0.0) || !std::isfinite(resolution))
    return 0;
  double mm = interval.GetAs(KxLength::kUnitMillimeter);
  if (!(mm > 0.0) || !std::isfinite(mm)) return 0;
  KxLength copy(mm, KxLength::kUnitMillimeter, interval.GetResolution());
  int32_t d = divisions;
  int p = copy.GetAsPixel(resolution);
  for (int doublings = 0; zoom * p / d < kGridMinLineGap;) {
    if (d > 1) {
      d /= 2;
      continue;
    }
    if (++doublings > kMaxDoublings) return 0;
    copy.Set(copy.GetAs(KxLength::kUnitMillimeter) * 2.0, KxLength::kUnitMillimeter, copy.GetResolution());
    p = copy.GetAsPixel(resolution);
  }
  step = unit == KxLength::kUnitPixel ? static_cast<double>(p) : copy.GetAs(unit);
  effectiveDivisions = d;
  return 1;
}

void PKCollectGridLines(double originXMm, double originYMm, double stepMm, int32_t divisions, double resolution,
                        const PKGridBounds& b, std::vector<PKGridLine>& out) {
  if (divisions <= 0 || !(stepMm > 0.0) || !std::isfinite(stepMm) || !(resolution > 0.0) ||
      !std::isfinite(originXMm) || !std::isfinite(originYMm))
    return;
  const double pitch = stepMm / divisions;
  Walk(originXMm, pitch, divisions, resolution, b.left, b.right, 1, 0, -1, out);
  Walk(originXMm, pitch, divisions, resolution, b.left, b.right, 1, 1, 1, out);
  Walk(originYMm, pitch, divisions, resolution, b.top, b.bottom, 0, 0, -1, out);
  Walk(originYMm, pitch, divisions, resolution, b.top, b.bottom, 0, 1, 1, out);
}

bool PKLineCrossesRect(KxPoint a, KxPoint b, const KxRect& r) {
  if (a.x == b.x) return r.left <= a.x && a.x <= r.right;
  const double k = double(b.y - a.y) / double(b.x - a.x), c = a.y - k * a.x;
  auto within = [](double v, LONG lo, LONG hi) { return lo <= v && v <= hi; };
  if (within(std::round(k * r.left + c), r.top, r.bottom)) return true;
  if (k != 0 && within(std::round((r.top - c) / k), r.left, r.right)) return true;
  if (within(std::round(k * r.right + c), r.top, r.bottom)) return true;
  return k != 0 && within(std::round((r.bottom - c) / k), r.left, r.right);
}

}  // namespace PKTOOL
