// Cutting a balloon tail into a closed ruler: a band along the tail (root to
// bend, else bend to tip) is laid across the ruler's outline, and where its
// two sides cross the outline the outline is opened and run out to the tip
// and back. The ruler is replaced by the new outline only when it is one
// simple closed polygon.
#include <cmath>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "PKGeometry.h"
#include "PKRulerGeometry.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr double kRulerUnits = 9600.0;
constexpr double kCodeToRadian = 0.087890625 * 3.14159265358979323846 / 180.0;

KxPointD ToRulerUnits(const KxPointD& p, int unit) {
  if (unit != KxLength::kUnitMillimeter) return p;
  return KxPointD(KxLength(p.x, KxLength::kUnitMillimeter, kRulerUnits).GetAsPixel(kRulerUnits),
                  KxLength(p.y, KxLength::kUnitMillimeter, kRulerUnits).GetAsPixel(kRulerUnits));
}

int Code(const KxPointD& from, const KxPointD& to) {
  return DirectionCode(std::trunc(from.x), std::trunc(from.y), std::trunc(to.x), std::trunc(to.y));
}

// The direction halfway between two direction codes, the short way round.
int MeanCode(int d1, int d2) {
  if (d1 - d2 < -2048) d1 += 4096;
  else if (d1 - d2 > 2048) d1 -= 4096;
  int m = d1 + (d2 - d1) / 2;
  if (m < 0) m = 4096 - (-m % 4096);
  return m % 4096;
}

// The points of the open curve through the control points, without its
// start: for each span the steps j = 1 .. steps.
std::vector<KxPointD> CurveSamples(const std::vector<KxPointD>& control) {
  std::vector<KxPointD> out;
  std::unique_ptr<PKRulerObject> curve(CreateRulerObject(kRulerCurve));
  if (!curve) return out;
  for (const KxPointD& p : control) curve->AddVertex(p);
  curve->SetClosed(0);
  const int spans = curve->GetVertexCount() - 2;
  for (int s = 0; s < spans; ++s) {
    KxPointD q[3];
    curve->GetSpan(q, s);
    const int steps = CountCurveSteps(q, 128.0, 8, 64);
    for (int j = 1; j <= steps; ++j) out.push_back(EvaluateQuadraticBSpline(q, double(j) / steps));
  }
  return out;
}

bool Same(const KxPointD& a, const KxPointD& b) { return a.x == b.x && a.y == b.y; }

// Whether two edges of the closed polygon that do not follow one another
// meet; repeated points count once.
bool CrossesItself(const std::vector<KxPointD>& outline) {
  std::vector<KxPointD> p;
  for (const KxPointD& q : outline)
    if (p.empty() || !Same(p.back(), q)) p.push_back(q);
  while (p.size() > 1 && Same(p.front(), p.back())) p.pop_back();
  const int n = int(p.size());
  if (n < 3) return true;
  for (int i = 0; i < n; ++i) {
    const KxPointD &a = p[i], &b = p[(i + 1) % n];
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge follows the first
      const KxPointD &c = p[j], &d = p[(j + 1) % n];
      KxPointD hit;
      if (IntersectLines(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, hit)) return true;
    }
  }
  return false;
}

}  // namespace

int PKRulerLayer::AttachTailToClosedRulers(const KxPointD& root, const KxPointD& bend, const KxPointD& tip,
                                           const KxLength& width, int unit) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (object->IsClosed() == 1 && AttachTail(object, root, bend, tip, width, unit) == 1) return 1;
  }
  return 0;
}

int PKRulerLayer::AttachTail(PKRulerObject* object, const KxPointD& rootIn, const KxPointD& bendIn,
                             const KxPointD& tipIn, const KxLength& width, int unit) {
  if (!object || !object->IsClosed() || !ContainsObject(object)) return 0;
  const int n = object->GetVertexCount();
  if (n < 3) return 0;
  const KxPointD R = ToRulerUnits(rootIn, unit), B = ToRulerUnits(bendIn, unit), T = ToRulerUnits(tipIn, unit);
  const int w = width.GetAsPixel(kRulerUnits);
  const double L1 = std::hypot(R.x - B.x, R.y - B.y), L2 = std::hypot(B.x - T.x, B.y - T.y);
  if (!(L1 + L2 > 0) || w <= 0) return 0;
  const int wB = static_cast<int>(std::trunc(w * L2 / (L2 + L1)));
  const int h = w / 2;

  for (int k = 0; k < 2; ++k) {
    const KxPointD P = k == 0 ? R : B, Q = k == 0 ? B : T;
    const double Lk = k == 0 ? L1 : L2;
    const double a = Code(P, Q) * kCodeToRadian;
    const KxPointD side[2] = {KxPointD(P.x - h * std::sin(a), P.y - h * std::cos(a)),
                              KxPointD(P.x + h * std::sin(a), P.y + h * std::cos(a))};
    const double dx = std::cos(a) * Lk, dy = -std::sin(a) * Lk;
    int edge[2] = {-1, -1};
    KxPointD cross[2];
    for (int e = 0; e < n; ++e) {
      const KxPointD u = object->GetVertex(e), v = object->GetVertex((e + 1) % n);
      for (int s = 0; s < 2; ++s) {
        KxPointD hit;
        if (!IntersectLines(side[s].x, side[s].y, side[s].x + dx, side[s].y + dy, u.x, u.y, v.x, v.y, hit)) continue;
        // A side that meets the outline twice runs through the frame.
        if (edge[s] >= 0) return 0;
        edge[s] = e;
        cross[s] = hit;
      }
    }
    if (edge[0] < 0 || edge[1] < 0) continue;

    // The outline kept: from the crossing of side 2, round the far side of
    // the frame, to the crossing of side 1. The walk always runs forward from
    // the end of side 2's edge to the start of side 1's, so that a band
    // crossing two edges at a corner leaves the corner out.
    const int e1 = edge[0], e2 = edge[1];
    const int from = (e2 + 1) % n, to = e1;
    std::vector<KxPointD> outline{cross[1]};
    const int count = from == to ? n : ((to - from) % n + n) % n + 1;
    for (int i = 0; i < count; ++i) outline.push_back(object->GetVertex((from + i) % n));
    outline.push_back(cross[0]);

    // Untwisting: the crossings change places when the outline's ends run
    // across each other.
    const size_t last = outline.size() - 1;
    const KxPointD F = outline[0], G = outline[1], L = outline[last], K = outline[last - 1];
    KxPointD hit;
    const bool exchange = IntersectLines(F.x, F.y, G.x, G.y, L.x, L.y, K.x, K.y, hit) ||
                          std::hypot(G.x - L.x, G.y - L.y) < std::hypot(G.x - F.x, G.y - F.y);
    if (exchange) std::swap(outline[0], outline[last]);
    const KxPointD start = outline[last], end = outline[0];  // the tail runs from start out and back to end

    std::vector<KxPointD> tail;
    if (k == 0) {
      const double m = MeanCode(Code(R, B), Code(B, T)) * kCodeToRadian;
      const int hb = wB / 2;
      const KxPointD q1(B.x - hb * std::sin(m), B.y - hb * std::cos(m));
      const KxPointD q2(B.x + hb * std::sin(m), B.y + hb * std::cos(m));
      tail = CurveSamples(exchange ? std::vector<KxPointD>{start, q2, T, T, q1, end}
                                   : std::vector<KxPointD>{start, q1, T, T, q2, end});
    } else {
      tail = {T, T, end};
    }
    // The tip is doubled on purpose; any other repeated point is kept once,
    // and the end that closes back on the first point is left to the closed flag.
    for (const KxPointD& p : tail) {
      if (Same(p, outline.back()) && !Same(p, T)) continue;
      outline.push_back(p);
    }
    while (outline.size() > 1 && Same(outline.back(), outline.front())) outline.pop_back();

    // A tail whose outline would cross itself is refused.
    if (CrossesItself(outline)) return 0;
    std::unique_ptr<PKRulerObject> made(CreateRulerObject(object->GetKind()));
    if (!made) return 0;
    for (const KxPointD& p : outline) made->AddVertex(p);
    made->SetClosed(1);
    made->SetWidth(object->GetWidth());
    made->SetWidthMode(object->GetWidthMode());
    made->SetSecondWidth(object->GetSecondWidth());
    if (!AddObject(made.release())) return 0;
    RemoveObject(object);
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
