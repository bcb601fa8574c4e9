/*
 * Turns each straight or curve ruler of a layer into a polyline in ruler units, scales it to image
 * pixels and fills it segment by segment. A segment becomes the convex hull of two many-sided
 * caps, which is scan-converted row by row and clipped to the image. Flattening needs the image
 * scale, because curve pieces are sized in pixels although the points stay in ruler units until
 * the fill call.
 */
#include "PKRulerOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr double kRulerUnitsPerInch = 9600.0;
constexpr int kCapDirections = 16;
// Curve pieces are cut at most this long (image pixels).
constexpr double kCurveStep = 4.0;

// Writes at the image's cursor, so MoveCursor must come first; a depth not listed falls to the
// 32-bit setter.
void WritePixel(KxVOffscreen* image, uint32_t color) {
  switch (image->GetBitCount()) {
    case 2: image->Set2BitColor(KxVOffscreen::QZCOLORREFtoBYTE2(color)); break;
    case 16: case 24: case 32: image->SetColor(color); break;
    default: image->Set32BitColor(color); break;
  }
}

// Positive when o, a, b turn counter-clockwise (y up), zero when they are collinear; Hull drops
// points on zero too, which removes duplicates.
double Cross(const KxPointD& o, const KxPointD& a, const KxPointD& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points (monotone chain), counter-clockwise.
std::vector<KxPointD> Hull(std::vector<KxPointD> p) {
  std::sort(p.begin(), p.end(), [](const KxPointD& a, const KxPointD& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<KxPointD> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The bound t keeps the return chain from popping points of the finished first chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The return chain ends on the starting point again, so that repeat is cut off.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// At t = 0 this gives the midpoint of c[0] and c[1], at t = 1 that of c[1] and c[2], so
// neighbouring spans join.
KxPointD BSpline(const KxPointD c[3], double t) {
  const double a = 0.5 * (1 - t) * (1 - t), b = 0.5 + t * (1 - t), d = 0.5 * t * t;
  return KxPointD(a * c[0].x + b * c[1].x + d * c[2].x, a * c[0].y + b * c[1].y + d * c[2].y);
}

// The line the object shows, in ruler units: its edges, or its curve.
std::vector<KxPointD> OutlineOf(const PKRulerObject& object, double unitsPerPixel) {
  std::vector<KxPointD> line;
  const int n = object.GetVertexCount();
  if (object.GetKind() == kRulerCurve && n >= 3) {
    const int spans = object.IsClosed() ? n : n - 2;
    for (int s = 0; s < spans; ++s) {
      KxPointD c[3];
      object.GetSpan(c, s);
      const double length = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y) + std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
      // At 600 dpi a pixel is 16 units: a control polygon of 1600 units is 100 pixels and gets 26
      // steps. The cap of 256 lets pieces of very long spans exceed kCurveStep.
      const int steps = std::clamp(static_cast<int>(length / unitsPerPixel / kCurveStep) + 1, 1, 256);
      // Later spans skip t = 0, which is the previous span's last point.
      for (int i = s == 0 ? 0 : 1; i <= steps; ++i) line.push_back(BSpline(c, double(i) / steps));
    }
    return line;
  }
  for (int v = 0; v < n; ++v) line.push_back(object.GetVertex(v));
  // With two vertices the closing edge would only retrace the first.
  if (object.IsClosed() && n > 2) line.push_back(object.GetVertex(0));
  return line;
}

}  // namespace

void pkFillRulerSegment(KxVOffscreen* image, const KxPointD& a, const KxPointD& b, double widthPixels,
                        uint32_t color) {
  if (!image) return;
  const double r = std::max(widthPixels, 1.0) / 2;
  std::vector<KxPointD> corners;
  for (int k = 0; k < kCapDirections; ++k) {
    const double angle = k * 2 * 3.14159265358979323846 / kCapDirections;
    const double dx = r * std::cos(angle), dy = r * std::sin(angle);
    corners.emplace_back(a.x + dx, a.y + dy);
    corners.emplace_back(b.x + dx, b.y + dy);
  }
  const std::vector<KxPointD> hull = Hull(corners);
  double top = hull[0].y, bottom = hull[0].y;
  for (const KxPointD& p : hull) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  if (!std::isfinite(top) || !std::isfinite(bottom)) return;
  const int height = image->GetHeight(), width = image->GetWidth();
  const int y0 = static_cast<int>(std::max(0.0, std::floor(top)));
  const int y1 = static_cast<int>(std::min(height - 1.0, std::ceil(bottom)));
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = y0; y <= y1; ++y) {
    const double yc = y;
    double left = HUGE_VAL, right = -HUGE_VAL;
    for (size_t i = 0; i < hull.size(); ++i) {
      const KxPointD& p = hull[i];
      const KxPointD& q = hull[(i + 1) % hull.size()];
      // The half-open test skips horizontal edges, so the division below never meets a zero
      // height.
      if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y)) {
        const double x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (left > right) continue;
    // Pixel centres lie on whole coordinates; a span covers [left, right).
    const int x0 = static_cast<int>(std::max(0.0, std::ceil(left)));
    // With left 2.0 and right 5.0 this fills pixels 2, 3 and 4.
    const int x1 = static_cast<int>(std::min(width - 1.0, std::ceil(right) - 1));
    for (int x = x0; x <= x1; ++x) {
      image->MoveCursor(x, y);
      WritePixel(image, color);
    }
  }
}

int pkDrawRulerOutlines(const PKRulerLayer& layer, KxVOffscreen* image, double imageResolution, double widthPixels,
                        uint32_t color, int selectedOnly, const KxPointD& origin) {
  // Written as a negation so that a NaN resolution is refused too.
  if (!image || !(imageResolution > 0.0)) return 0;
  const double scale = imageResolution / kRulerUnitsPerInch;
  int drawn = 0;
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    const PKRulerObject* object = layer.GetObjectAt(i);
    const uint32_t kind = object->GetKind();
    if (kind != kRulerStraight && kind != kRulerCurve) continue;
    if (selectedOnly && !object->IsSelected()) continue;
    const std::vector<KxPointD> line = OutlineOf(*object, 1.0 / scale);
    if (line.size() < 2) continue;
    // Neighbouring segments share an end point, so their round caps overlap and close the corners.
    for (size_t k = 0; k + 1 < line.size(); ++k)
      pkFillRulerSegment(image, KxPointD(line[k].x * scale - origin.x, line[k].y * scale - origin.y),
                         KxPointD(line[k + 1].x * scale - origin.x, line[k + 1].y * scale - origin.y), widthPixels,
                         color);
    // Counts a ruler even when clipping leaves none of its pixels in the image.
    ++drawn;
  }
  return drawn;
}

}  // namespace PKTOOL
