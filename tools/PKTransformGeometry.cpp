/*
 * Computes where the four corners of a transform frame go while a handle is dragged, and turns
 * angles into snapped angles and cursors. Scale drags work on the edge lines from BuildEdgeLines,
 * skew and perspective drags on the points from EightPoints. Both start from the old corners, so a
 * handle that is neither corner nor edge returns the frame unchanged. Nothing is kept between
 * calls, but a scale drag may alter the lines passed to it.
 */
#include "PKTransformGeometry.h"

#include <cmath>

#include "PKTransform.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kTinyDx = 1e-8;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// The point on y = slope x + c at x, or the x of a vertical line: the corner
// where a line through `through` with the direction of edge `dir` meets edge
// `on`. Answers false when the lines are parallel (the corner keeps its place).
bool MeetEdges(PKEdgeLine& dir, KxPoint through, const PKEdgeLine& on, KxPoint* out) {
  if (on.dx == 0.0) {
    // Changes the caller's line, whose c still holds an x position; build the lines anew before
    // using them for another drag step.
    if (dir.dx == 0.0) dir.dx = kTinyDx;
    out->x = static_cast<int>(on.c);
    out->y = static_cast<int>(through.y + dir.Slope() * (out->x - through.x));
    return true;
  }
  if (dir.dx == 0.0) {
    out->x = through.x;
    out->y = static_cast<int>(on.Slope() * out->x + on.c);
    return true;
  }
  const double m = dir.Slope();
  return PKTransformGeometry::IntersectLines(m, through.y - m * through.x, on.Slope(), on.c, out) != 0;
}

double Distance(KxPoint a, KxPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

// Whether p lies on the same side of f as q, tested on x unless q and f share x.
bool SameSide(KxPoint p, KxPoint q, KxPoint f) {
  // One factor is widened so that the product cannot overflow an int. A p level with f on the
  // tested axis counts as the other side.
  if (q.x != f.x) return (p.x - f.x) * static_cast<long long>(q.x - f.x) > 0;
  return (p.y - f.y) * static_cast<long long>(q.y - f.y) > 0;
}

// Scales the vector from f to from by n: 0 gives f, 1 gives from, and a negative n gives a point
// beyond f. Fractions are cut off, not rounded.
KxPoint Along(KxPoint f, KxPoint from, double n) {
  return KxPoint(static_cast<int>(f.x + (from.x - f.x) * n), static_cast<int>(f.y + (from.y - f.y) * n));
}

// The foot of p on the line through a with direction d.
void Foot(KxPoint a, double dx, double dy, KxPoint p, double* fx, double* fy) {
  const double dd = dx * dx + dy * dy;
  // A direction of zero length, from two corners that coincide, gives a itself instead of a
  // division by zero.
  const double t = dd == 0.0 ? 0.0 : -((a.x - p.x) * dx + (a.y - p.y) * dy) / dd;
  *fx = a.x + t * dx;
  *fy = a.y + t * dy;
}

}  // namespace

// Corners pair diagonally and edges with the edge across; the inside, the centre and unknown kinds
// have no opposite and give kNone.
int PKTransformGeometry::OppositeHandle(int kind) {
  switch (kind) {
    case kCorner0: return kCorner2;
    case kCorner2: return kCorner0;
    case kCorner1: return kCorner3;
    case kCorner3: return kCorner1;
    case kEdgeLeft: return kEdgeRight;
    case kEdgeRight: return kEdgeLeft;
    case kEdgeBottom: return kEdgeTop;
    case kEdgeTop: return kEdgeBottom;
  }
  return kNone;
}

KxPoint PKTransformGeometry::HandlePoint(const KxPoint c[4], int kind) {
  // The kind is passed on as a plain number, so these values must stay equal to those
  // PKTransform::HandlePoint expects.
  static_assert(kCentre == 2 && kCorner0 == 3 && kEdgeLeft == 7 && kEdgeTop == 10, "the transform's handle kinds");
  return PKTransform::HandlePoint(c, kind);
}

void PKTransformGeometry::BuildEdgeLines(const KxPoint c[4], PKEdgeLine lines[4]) {
  for (int k = 0; k < 4; ++k) {
    const KxPoint a = c[k], b = c[(k + 1) % 4];
    PKEdgeLine& e = lines[k];
    e.dx = double(b.x - a.x);
    e.dy = double(b.y - a.y);
    e.c = e.dx != 0.0 ? a.y - (e.dy / e.dx) * a.x : double(a.x);
  }
}

int PKTransformGeometry::IntersectLines(double m1, double b1, double m2, double b2, KxPoint* out) {
  // On this return out keeps its value, and the scale drag relies on that: it has already filled
  // in the old corner.
  if (m1 > m2 - kTinyDx && m1 < m2 + kTinyDx) return 0;
  const double x = (b2 - b1) / (m1 - m2);
  out->x = qzDouble2Int(x);
  out->y = qzDouble2Int(b1 + m1 * x);
  return 1;
}

void PKTransformGeometry::ComputeScaleCorners(int handle, int proportional, int px, int py, PKEdgeLine lines[4],
                                              const KxPoint old[4], KxPoint out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = old[i];
  const KxPoint pointer(px, py);
  if (handle >= kCorner0 && handle <= kCorner3) {
    // w is the corner across and stays fixed, v and u are the neighbours. For corner 0, corner 1
    // lands where a line through the pointer parallel to edge 0 meets edge 1, and corner 3 where a
    // parallel to edge 3 meets edge 2.
    const int b = handle - kCorner0, w = (b + 2) % 4, v = (b + 1) % 4, u = (b + 3) % 4;
    out[b] = pointer;
    MeetEdges(lines[b], pointer, lines[v], &out[v]);
    MeetEdges(lines[u], pointer, lines[w], &out[u]);
    if (!proportional) return;
    // Uniform scale about the fixed corner by the larger edge ratio; a
    // pointer past the fixed corner flips the frame.
    const KxPoint f = old[w];
    static const int kT[4] = {1, 0, 3, 2}, kO[4] = {3, 2, 1, 0};
    // t and o are the two neighbours of b, whose edges to the fixed corner supply the ratios. With
    // corners (0,0), (0,50), (100,50), (100,0) and corner 2 dragged to (150,60), the ratios are
    // 1.5 and 1.2; n becomes 1.5, corner 1 moves to (0,75) and corner 2 to (150,75).
    const int t = kT[b], o = kO[b];
    const double oldO = Distance(old[o], f), oldT = Distance(old[t], f);
    const double rO = oldO == 0.0 ? 0.0 : Distance(out[o], f) / oldO;
    const double rT = oldT == 0.0 ? 0.0 : Distance(out[t], f) / oldT;
    double n;
    if (rT < rO) {
      n = old[o] == f ? 0.0 : SameSide(out[o], old[o], f) ? rO : -rO;
      out[t] = Along(f, old[t], n);
    } else {
      n = old[t] == f ? 0.0 : SameSide(out[t], old[t], f) ? rT : -rT;
      out[o] = Along(f, old[o], n);
    }
    // Replaces the pointer position set above, so the dragged corner stays on the diagonal and
    // need not lie under the pointer.
    out[b] = Along(f, old[b], n);
    return;
  }
  if (handle < kEdgeLeft || handle > kEdgeTop) return;
  // The dragged edge m -> h moves parallel to itself through the pointer; its
  // ends slide along the edges g -> m and h -> l.
  const int m = handle - kEdgeLeft, h = (m + 1) % 4, g = (m + 3) % 4, l = (m + 2) % 4;
  PKEdgeLine& edgeG = lines[g];
  PKEdgeLine& edgeH = lines[h];
  if (lines[m].dx != 0.0) {
    // y = s x + e is the edge's new line through the pointer. Dragging the bottom edge of a frame
    // from (0,0) to (100,50) to (70,80) gives s = 0 and e = 80, so the ends become (0,80) and
    // (100,80).
    const double s = lines[m].Slope(), e = py - s * px;
    if (edgeG.dx == 0.0)
      out[m] = KxPoint(old[g].x, static_cast<int>(s * old[g].x + e));
    else
      IntersectLines(s, e, edgeG.Slope(), edgeG.c, &out[m]);
    if (edgeH.dx == 0.0)
      out[h] = KxPoint(old[l].x, static_cast<int>(s * old[l].x + e));
    else
      IntersectLines(s, e, edgeH.Slope(), edgeH.c, &out[h]);
    return;
  }
  // A vertical edge moves to x = px. Its neighbours need a slope to give the new y values, so a
  // vertical neighbour gets the tiny dx first.
  if (edgeG.dx == 0.0) edgeG.dx = kTinyDx;
  if (edgeH.dx == 0.0) edgeH.dx = kTinyDx;
  out[m].x = out[h].x = px;
  out[m].y = static_cast<int>(old[g].y + edgeG.Slope() * (px - old[g].x));
  out[h].y = static_cast<int>(old[l].y + edgeH.Slope() * (px - old[l].x));
}

void PKTransformGeometry::EightPoints(const KxPoint c[4], KxPoint eight[8]) {
  for (int k = 0; k < 4; ++k) {
    eight[k] = c[k];
    const KxPoint b = c[(k + 1) % 4];
    // The shift rounds down, also below zero: a sum of 7 gives 3 and a sum of -3 gives -2.
    eight[4 + k] = KxPoint((c[k].x + b.x) >> 1, (c[k].y + b.y) >> 1);
  }
}

void PKTransformGeometry::SlideCorners(int handle, KxPoint p, const KxPoint eight[8], KxPoint out[4],
                                       bool perspective) {
  for (int i = 0; i < 4; ++i) out[i] = eight[i];
  if (handle >= kCorner0 && handle <= kCorner3) {
    static const int kA[4] = {1, 0, 1, 2}, kB[4] = {3, 2, 3, 0};
    const int e = handle - kCorner0, a = kA[e], b = kB[e];
    const KxPoint ce = eight[e];
    double q1x, q1y, q2x, q2y;
    Foot(ce, eight[b].x - ce.x, eight[b].y - ce.y, p, &q1x, &q1y);
    Foot(ce, eight[a].x - ce.x, eight[a].y - ce.y, p, &q2x, &q2y);
    // Compares the pointer's distances from the two edge lines; the nearer edge wins, and a tie
    // goes to b.
    const bool towardsA = std::hypot(p.x - q1x, p.y - q1y) > std::hypot(p.x - q2x, p.y - q2y);
    const KxPoint q = towardsA ? KxPoint(static_cast<int>(q2x), static_cast<int>(q2y))
                               : KxPoint(static_cast<int>(q1x), static_cast<int>(q1y));
    out[e] = q;
    if (perspective) {
      const int far = towardsA ? a : b;
      // With corner 0 at (0,0) slid to (10,0) and corner 3 at (100,0), corner 3 moves to (90,0),
      // so both close in equally.
      out[far] = KxPoint(eight[far].x + ce.x - q.x, eight[far].y + ce.y - q.y);
    }
    return;
  }
  if (handle < kEdgeLeft || handle > kEdgeTop) return;
  const int pi = handle - kEdgeLeft, qi = (pi + 1) % 4;
  const KxPoint a = eight[pi], b = eight[qi], mid = eight[4 + pi];
  double fx, fy;
  Foot(a, b.x - a.x, b.y - a.y, p, &fx, &fy);
  // The offset runs from the edge's midpoint to the pointer's foot on the edge line, so movement
  // across the edge has no effect. For an edge from (0,0) to (0,50) and a pointer at (30,40) it is
  // (0,15), giving (0,15) and (0,65).
  const double ox = fx - mid.x, oy = fy - mid.y;
  out[pi] = KxPoint(static_cast<int>(a.x + ox), static_cast<int>(a.y + oy));
  out[qi] = KxPoint(static_cast<int>(b.x + ox), static_cast<int>(b.y + oy));
}

void PKTransformGeometry::SkewCorners(int handle, KxPoint pointer, const KxPoint eight[8], KxPoint out[4]) {
  SlideCorners(handle, pointer, eight, out, false);
}

void PKTransformGeometry::PerspectiveCorners(int handle, KxPoint pointer, const KxPoint eight[8], KxPoint out[4]) {
  SlideCorners(handle, pointer, eight, out, true);
}

double PKTransformGeometry::SnapTo45(double radians) {
  int d = qzDouble2Int(radians * kRadToDeg);
  // The remainder takes the sign of d, so 100 becomes 90 and -100 becomes -90.
  d -= d % 45;
  return d * kDegToRad;
}

int PKTransformGeometry::RotationCursorId(double radians) {
  const int d = qzDouble2Int(radians * kRadToDeg);
  // Each band covers 45 degrees around a multiple of 45, here 45 itself. Directions around 0, from
  // 338 up and from 0 to 22, fall through to the last return.
  if (d >= 23 && d <= 67) return 153;
  if (d >= 68 && d <= 112) return 154;
  if (d >= 113 && d <= 157) return 147;
  if (d >= 158 && d <= 202) return 148;
  if (d >= 203 && d <= 247) return 149;
  if (d >= 248 && d <= 292) return 150;
  if (d >= 293 && d <= 337) return 151;
  return 152;
}

}  // namespace PKTOOL
