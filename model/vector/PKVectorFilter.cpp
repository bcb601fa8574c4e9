/*
 * Decides whether points, curve segments and strokes lie in a region, with each test built on the
 * one below: a stroke walks its segments, a segment is sampled into points, and a point is looked
 * up in the mask or compared with the rectangle. A mask takes precedence over the rectangle test,
 * and with neither set every point passes. Even with a mask, the target rectangle still rejects
 * segments by bounding box, so segment tests need both.
 */
#include "PKVectorFilter.h"

#include <algorithm>

#include "KxVOffscreen.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKVectorPacket.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

double pkSegmentLength(const KxPoint seg[3]) { return pkQuadPolylineLength(seg[0], seg[1], seg[2], 64); }

PKVectorFilter::PKVectorFilter() = default;

PKVectorFilter::~PKVectorFilter() = default;

int PKVectorFilter::Reset() {
  m_mask = nullptr;
  m_maskResolution = m_baseResolution = 0;
  m_origin = KxPoint();
  m_rectTest = 0;
  m_target = KxRect();
  return 0;
}

void PKVectorFilter::SetMask(KxVOffscreen* mask, const KxPoint& origin) {
  m_rectTest = 0;
  if (!mask) {
    m_mask = nullptr;
    m_maskResolution = m_baseResolution = 0;
    m_origin = KxPoint();
    return;
  }
  m_mask = mask;
  m_maskResolution = mask->GetResolution();
  // Read once here, so the layer has to be attached before the mask. Without a layer the origin
  // counts as mask pixels.
  m_baseResolution = GetLayer() ? GetLayer()->GetBaseResolution() : m_maskResolution;
  m_origin = origin;
}

void PKVectorFilter::SetTargetRect(const KxRect& rect) {
  if (!m_mask) m_rectTest = 1;
  m_target = rect;
}

KxPoint PKVectorFilter::VectorToMaskPixel(const KxPoint& v) const {
  double r = m_maskResolution, b = m_baseResolution > 0 ? m_baseResolution : r;
  auto one = [&](int c, int o) {
    // Position and origin are truncated separately: one inch at mask resolution 300, with origin
    // 100 at base 600, gives 300 - 50 = 250. Widening to 64 bits before negating keeps the
    // smallest int from overflowing.
    return int(pkAddClamped(pkTruncToInt(c * r / kVectorUnitsPerInch), -int64_t(pkTruncToInt(o * r / b))));
  };
  return KxPoint(one(v.x, m_origin.x), one(v.y, m_origin.y));
}

KxRect PKVectorFilter::MaskRectToVector(const KxRect& m) const {
  double r = m_maskResolution, b = m_baseResolution > 0 ? m_baseResolution : r;
  auto one = [&](int e, int o) {
    int base = b > 0 ? pkTruncToInt(double(o) * kVectorUnitsPerInch / b) : 0;
    int part = r > 0 ? pkTruncToInt(double(e) * kVectorUnitsPerInch / r) : 0;
    return pkAddClamped(base, part);
  };
  return KxRect(one(m.left, m_origin.x), one(m.top, m_origin.y), one(m.right, m_origin.x),
                one(m.bottom, m_origin.y));
}

int PKVectorFilter::IsPointInside(const KxPoint& v) const {
  if (m_mask) {
    KxPoint p = VectorToMaskPixel(v);
    // Moves the mask's own cursor despite being const, so bounds are checked first.
    if (p.x < 0 || p.y < 0 || p.x >= m_mask->GetWidth() || p.y >= m_mask->GetHeight()) return 0;
    m_mask->MoveCursor(p.x, p.y);
    return m_mask->GetColor() != 0;
  }
  if (!m_rectTest) return 1;
  return v.x >= m_target.left && v.x <= m_target.right && v.y >= m_target.top && v.y <= m_target.bottom;
}

int PKVectorFilter::IsSegmentInside(const KxPoint seg[3], int all) const {
  if (!m_mask && !m_rectTest) return 1;
  int l = std::min({seg[0].x, seg[1].x, seg[2].x}), r = std::max({seg[0].x, seg[1].x, seg[2].x});
  int t = std::min({seg[0].y, seg[1].y, seg[2].y}), b = std::max({seg[0].y, seg[1].y, seg[2].y});
  // Growing the box by one unit gives a horizontal or vertical segment a non-empty area to
  // intersect.
  KxRect box(pkAddClamped(l, -1), pkAddClamped(t, -1), pkAddClamped(r, 1), pkAddClamped(b, 1));
  KxRect meet;
  if (!IntersectRect(meet, box, m_target)) return 0;
  // Half a sample per mask pixel; a hostile length is limited to one sample
  // per pixel of the largest image there is.
  double samples = pkSegmentLength(seg) * m_maskResolution / kVectorUnitsPerInch * 0.5;
  // One inch at 300 gives n = 150, hence 151 points. Limiting before the cast matters, since
  // converting an out-of-range double to int is undefined.
  int n = std::max(1, int(std::min(samples, double(1 << 20))));
  KxPointD p0(seg[0].x, seg[0].y), p1(seg[1].x, seg[1].y), p2(seg[2].x, seg[2].y);
  for (int i = 0; i <= n; ++i) {
    KxPoint q;
    if (i == 0) {
      q = seg[0];
    } else if (i == n) {
      q = seg[2];
    } else {
      KxPointD d = pkQuadPoint(p0, p1, p2, double(i) / n);
      q = KxPoint(pkTruncToInt(d.x), pkTruncToInt(d.y));
    }
    int in = IsPointInside(q);
    if (all && !in) return 0;
    if (!all && in) return 1;
  }
  return all ? 1 : 0;
}

int PKVectorFilter::IsStrokeInside(const PKVectorPacket& store, int stroke, int all) const {
  const _VPACKET& s = store.StrokeAt(stroke);
  // Index 0 ends the point chain, so a stroke without points is outside even when all is set.
  if (s.firstPoint == 0) return 0;
  KxPoint seg[3] = {{s.startX, s.startY}, {}, {}};
  for (int p = s.firstPoint; p != 0; p = store.NextPoint(p)) {
    const _VRECORD& r = store.PointAt(p);
    seg[1] = KxPoint(r.ctrlX, r.ctrlY);
    seg[2] = KxPoint(r.endX, r.endY);
    int in = IsSegmentInside(seg, all);
    if (all && !in) return 0;
    if (!all && in) return 1;
    // Records hold no start point; each segment begins where the last ended.
    seg[0] = seg[2];
  }
  return all ? 1 : 0;
}

}  // namespace PKTOOL
