/*
 * Sorts the strokes a search finds near a region into an inside and an outside store, whole or in
 * pieces, and notes which were taken. The mask, selection and rectangle entry points set up the
 * region and end in Run, which treats each candidate by type. Both cutting paths follow a stroke's
 * quadratic segments, split them together with their pressure entries, and build pieces through
 * OpenPiece, AppendPoint and ClosePiece in that order. Trimming also needs the crossings with
 * other strokes, found by halving curve pieces until they are nearly straight. Run adds to what
 * the stores hold, so old results must be reset before it.
 */
#include "PKVectorIntersect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKSelectAreaBase.h"
#include "PKVectorDataBase.h"

namespace PKTOOL {

namespace {

// The walk across a segment steps one unit at a time; segments longer than
// this many units (coordinates from a file) are walked in coarser steps.
constexpr int64_t kMaxWalkSteps = int64_t(1) << 20;

// b is left, top, right, bottom. An empty box is ignored, and the first real one replaces an empty
// out; uniting with it instead would stretch a result at 500..600 back to the empty rectangle's
// corner.
void UniteBounds(KxRect& out, const int32_t b[4]) {
  if (!(b[0] < b[2] && b[1] < b[3])) return;
  if (out.IsRectEmpty()) {
    out = KxRect(b[0], b[1], b[2], b[3]);
    return;
  }
  out.left = std::min<int>(out.left, b[0]);
  out.top = std::min<int>(out.top, b[1]);
  out.right = std::max<int>(out.right, b[2]);
  out.bottom = std::max<int>(out.bottom, b[3]);
}

}  // namespace

PKVectorIntersect::PKVectorIntersect() {
  m_inside.Initialize();
  m_outside.Initialize();
}

PKVectorIntersect::~PKVectorIntersect() {
  m_inside.Terminate();
  m_outside.Terminate();
}

int PKVectorIntersect::Reset() {
  m_inside.Reset();
  m_outside.Reset();
  m_touched.RemoveAll();
  m_untouched.RemoveAll();
  return PKVectorFilter::Reset();
}

// Walks along the longer axis and asks IsPointInside about the curve point at each step. The first
// point found sets the reference state; a later one that differs gives the split. The reference
// comes from this walk, not from the caller, who has to test the new start point itself. The
// outputs are written only when 1 is returned.
int PKVectorIntersect::FindBoundaryCrossing(const KxPoint seg[3], KxPoint first[3], KxPoint second[3],
                                            double& t) const {
  if (pkSegmentLength(seg) <= 4) return 0;
  int64_t dx = int64_t(seg[2].x) - seg[0].x, dy = int64_t(seg[2].y) - seg[0].y;
  bool walkY = std::llabs(dx) < std::llabs(dy);
  int64_t from = walkY ? seg[0].y : seg[0].x, to = walkY ? seg[2].y : seg[2].x;
  // As the longer axis was chosen, equal values mean that start and end coincide on both axes;
  // such a loop is not split.
  if (from == to) return 0;
  int64_t span = std::llabs(to - from);
  // Rounded up so that the number of steps stays within the limit: a span of 3,000,000 gives
  // (3,000,000 + 1,048,575) / 1,048,576 = 3 units per step, thus 1,000,000 steps.
  int64_t step = std::max<int64_t>(1, (span + kMaxWalkSteps - 1) / kMaxWalkSteps) * (to > from ? 1 : -1);
  KxPointD p[3] = {{double(seg[0].x), double(seg[0].y)}, {double(seg[1].x), double(seg[1].y)},
                   {double(seg[2].x), double(seg[2].y)}};
  int reference = -1;
  for (int64_t v = from; to > from ? v < to : v > to; v += step) {
    double other[2], ts[2];
    // Crossings with y = v when walking y, x = v when walking x.
    int n = GetCurveCrossings(p, !walkY, double(v), other, ts);
    if (n <= 0) continue;
    // A curve that turns back can be hit twice; the hit with the smaller t is used, and ts[0]
    // below belongs to the same one.
    int o = pkTruncToInt(other[0]);
    KxPoint q = walkY ? KxPoint(o, int(v)) : KxPoint(int(v), o);
    int state = IsPointInside(q);
    if (reference < 0) {
      reference = state;
      continue;
    }
    if (state == reference) continue;
    KxPoint a[3], b[3];
    SplitCurve(seg, ts[0], a, b);
    // A change too close to an end is not taken, but the walk goes on: a later point on the
    // changed side may leave both parts long enough.
    if (pkSegmentLength(a) > 4 && pkSegmentLength(b) > 4) {
      std::copy(a, a + 3, first);
      std::copy(b, b + 3, second);
      t = ts[0];
      return 1;
    }
  }
  return 0;
}

void PKVectorIntersect::SplitPressures(const KxPoint seg[3], std::vector<_VVPRESSURE> e, const KxPoint first[3],
                                       std::vector<_VVPRESSURE>& A, const KxPoint second[3],
                                       std::vector<_VVPRESSURE>& B) {
  A.clear();
  B.clear();
  if (e.empty()) return;
  double h = pkSegmentLength(seg), a = pkSegmentLength(first), b = pkSegmentLength(second);
  if (e.back().position != float(h)) e.back().position = float(h);
  // The parts have rounded coordinates, so a + b can differ from h; the split is therefore placed
  // by proportion and not at a itself.
  double s = a + b > 0 ? h * a / (a + b) : 0;
  size_t i = 0;
  while (i < e.size() && e[i].position < s) A.push_back(e[i++]);
  _VVPRESSURE split = e[std::min(i, e.size() - 1)];
  size_t rest = i;
  if (i < e.size()) {
    if (double(e[i].position) == s) {
      // The entry at s goes into both parts as split; leaving it in the rest would give B the same
      // entry twice.
      rest = i + 1;
    } else if (i > 0) {
      // Strictly between the entry before s and the one beyond it.
      const _VVPRESSURE& p = e[i - 1];
      const _VVPRESSURE& q = e[i];
      double f = (s - p.position) / (double(q.position) - p.position);
      split.pressure = float(p.pressure + (q.pressure - p.pressure) * f);
      split.value1 = float(p.value1 + (q.value1 - p.value1) * f);
      split.value2 = float(p.value2 + (q.value2 - p.value2) * f);
    }
  }
  split.position = float(a);
  A.push_back(split);
  split.position = 0;
  B.push_back(split);
  for (size_t k = rest; k < e.size(); ++k) {
    _VVPRESSURE v = e[k];
    v.position = h - s > 0 ? float(b * (v.position - s) / (h - s)) : float(b);
    // The last entry lies exactly on the part's length, whatever rounding the scaling brought.
    if (k + 1 == e.size()) v.position = float(b);
    B.push_back(v);
  }
}

// The piece gets the source stroke's header but its own start. firstPoint 0 means no points yet:
// AppendPoint hangs the first one there, and ClosePiece knows an empty piece by it. The returned
// index counts only in the store chosen by inside.
int PKVectorIntersect::OpenPiece(bool inside, const PKVectorPacket& source, int stroke, const KxPoint& start) {
  PKVectorPacket& store = inside ? m_inside : m_outside;
  int piece = store.NewStroke();
  store.CopyStrokeHeader(piece, source, stroke);
  _VPACKET& s = store.StrokeAt(piece);
  s.startX = start.x;
  s.startY = start.y;
  s.firstPoint = 0;
  return piece;
}

void PKVectorIntersect::AppendPoint(PKVectorPacket& store, int piece, int& lastPoint, const KxPoint& ctrl,
                                    const KxPoint& end, const std::vector<_VVPRESSURE>& entries) {
  int p = store.NewPoint();
  _VRECORD& r = store.PointAt(p);
  r.ctrlX = ctrl.x, r.ctrlY = ctrl.y, r.endX = end.x, r.endY = end.y;
  // The last point of a piece links to itself until the next append redirects the link.
  r.next = p;
  KxTArray<_VVPRESSURE> values;
  for (const _VVPRESSURE& v : entries) values.Add(v);
  try {
    store.SetPressures(p, values);
  } catch (...) {
    // The point is not linked to the piece yet, so it can be given back without breaking the
    // chain. This is why the linking comes after SetPressures.
    store.FreePoint(p);
    throw;
  }
  if (lastPoint)
    store.PointAt(lastPoint).next = p;
  else
    store.StrokeAt(piece).firstPoint = p;
  lastPoint = p;
}

// Each opened piece ends here, on the exception paths too. A cut at the very start of a stroke
// leaves a piece without points, which is deleted; for the others the bounds are brought up to
// date now that the points are in place.
void PKVectorIntersect::ClosePiece(PKVectorPacket& store, int piece) {
  if (store.StrokeAt(piece).firstPoint == 0) {
    store.DeleteStroke(piece);
    return;
  }
  store.StrokeAt(piece).widthFactor = 1.0f;
  store.UpdateStrokeBounds(piece);
}

// Keeps one piece open at a time, on the side given by state. While FindBoundaryCrossing finds a
// change, the leading part of the segment goes to the open piece and the remainder is examined
// again. Returns 0 when no part of the stroke was found inside.
int PKVectorIntersect::SplitStrokeByRegion(const PKVectorPacket& src, int stroke) {
  const _VPACKET& s = src.StrokeAt(stroke);
  KxPoint current(s.startX, s.startY);
  int state = IsPointInside(current);
  int any = state;
  int piece = OpenPiece(state, src, stroke, current);
  int lastPoint = 0;
  KxTArray<_VVPRESSURE> stored;
  std::vector<_VVPRESSURE> entries, first, second;
  try {
    for (int p = s.firstPoint; p != 0; p = src.NextPoint(p)) {
      const _VRECORD& r = src.PointAt(p);
      KxPoint seg[3] = {current, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
      int n = src.GetPressures(p, stored);
      entries.assign(stored.begin(), stored.begin() + n);
      for (;;) {
        // The side is read at the actual start point instead of being flipped after a cut: the
        // split point is rounded and may still lie on the old side, and then the same piece goes
        // on.
        int now = IsPointInside(seg[0]);
        if (now != state) {
          ClosePiece(state ? m_inside : m_outside, piece);
          state = now;
          any |= state;
          piece = OpenPiece(state, src, stroke, seg[0]);
          lastPoint = 0;
        }
        KxPoint a[3], b[3];
        double t;
        if (!FindBoundaryCrossing(seg, a, b, t)) break;
        SplitPressures(seg, entries, a, first, b, second);
        AppendPoint(state ? m_inside : m_outside, piece, lastPoint, a[1], a[2], first);
        std::copy(b, b + 3, seg);
        entries = second;
        // The state changed along this segment, so part of it is inside even if no start point is.
        any = 1;
      }
      AppendPoint(state ? m_inside : m_outside, piece, lastPoint, seg[1], seg[2], entries);
      current = seg[2];
    }
  } catch (...) {
    ClosePiece(state ? m_inside : m_outside, piece);
    throw;
  }
  PKVectorPacket& store = state ? m_inside : m_outside;
  ClosePiece(store, piece);
  // An untouched stroke must not stay in the outside store, or a caller adding that store back
  // would double it. ClosePiece may already have deleted the piece for want of points, hence the
  // comparison with the last stroke.
  if (!any && store.GetLastStroke() != 0 && store.GetLastStroke() == piece) store.DeleteStroke(piece);
  return any;
}

int PKVectorIntersect::Run(PKVectorDataBase& db, const KxRect& candidates, KxRect& out, int type) {
  out = KxRect();
  if (!GetLayer()) SetLayer(db.GetLayer());
  db.Search().FindInRect(db.Store(), candidates);
  // Kept in a vector of its own, because TrimStroke searches again through the same object while
  // the loop below is running.
  std::vector<int32_t> list = db.Search().GetResults();
  if (list.empty()) return 0;
  const PKVectorPacket& src = db.Store();
  int anyTaken = 0;
  for (int k : list) {
    int taken = 0;
    switch (type) {
      case kCut: taken = SplitStrokeByRegion(src, k); break;
      case kTrim: taken = TrimStroke(db, src, k); break;
      case kTouching: taken = IsStrokeInside(src, k, 0); break;
      case kInside: taken = IsStrokeInside(src, k, 1); break;
      // An unknown type takes nothing, so the candidates all land in the untouched list.
      default: taken = 0;
    }
    if (taken) {
      m_touched.Add(k);
      // Cutting and trimming have filled the stores themselves; the two whole-stroke types only
      // gave an answer, so the copy is made here.
      if (type == kTouching || type == kInside) m_inside.CopyStroke(src, k);
      anyTaken = 1;
    } else {
      m_untouched.Add(k);
    }
  }
  KxRect bounds;
  if (anyTaken && GetResultBounds(bounds)) out = VectorToPixelRect(bounds);
  return anyTaken;
}

int PKVectorIntersect::RunWithMask(PKVectorDataBase& db, KxVOffscreen* mask, const KxPoint& origin,
                                   const KxRect& maskRect, KxRect& out, int type) {
  Reset();
  if (!GetLayer()) SetLayer(db.GetLayer());
  SetMask(mask, origin);
  // Lives until Run has returned, so the mask stays locked during the point tests.
  KxVOffscreenAutoLock lock(mask, 0);
  KxRect target = MaskRectToVector(maskRect);
  SetTargetRect(target);
  return Run(db, target, out, type);
}

// The selection layer's image serves as the mask and its position as the origin. out is cleared
// before the checks, so a missing, empty or layerless selection gives 0 with an empty rectangle.
int PKVectorIntersect::RunInSelection(PKVectorDataBase& db, PKSelectAreaBase* selection, KxRect& out, int type) {
  out = KxRect();
  KxRect area;
  if (!selection || !selection->GetAreaRect(0, &area) || area.IsRectEmpty() || !selection->GetLayer()) return 0;
  PKLayer* layer = selection->GetLayer();
  return RunWithMask(db, layer->GetImage(), layer->GetPosition(), area, out, type);
}

int PKVectorIntersect::RunInRect(PKVectorDataBase& db, const KxRect& rect, KxRect& out, int type) {
  Reset();
  SetTargetRect(rect);
  return Run(db, rect, out, type);
}

bool PKVectorIntersect::GetResultBounds(KxRect& out) const {
  out = KxRect();
  if (m_inside.GetFirstStroke() == 0) return false;
  for (int s = m_inside.GetFirstStroke(); s != 0; s = m_inside.NextStroke(s)) UniteBounds(out, m_inside.StrokeAt(s).bounds);
  return true;
}

// db is emptied even when there is nothing to copy.
bool PKVectorIntersect::CopyResultTo(PKVectorDataBase& db) const {
  db.Reset();
  if (m_inside.GetFirstStroke() == 0) return false;
  for (int s = m_inside.GetFirstStroke(); s != 0; s = m_inside.NextStroke(s)) db.ImportStroke(m_inside, s, false);
  return true;
}

// ---- Crossings and trimming ----

namespace {

// Curve pieces examined per pair of segments: a bound for coordinates from
// a file, far above what real strokes need (flat within 8 units).
constexpr int kMaxPieceSteps = 20000;

// Pieces that only touch still meet, thanks to the extra unit on the right and bottom of their
// boxes: 0..10 and 10..20 become 0..11 and 10..21, and 10 < 11.
bool BoxesMeet(const KxRect& a, const KxRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool InBox(double x, double y, const KxRect& b) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

}  // namespace

// The box is built from the two ends alone, which is enough only because the pieces are monotone
// on both axes and stay between their ends. The added unit keeps a horizontal or vertical piece
// from having an empty box. flat means that the control point is less than 8 units from the chord.
PKVectorIntersect::TEMP_SHORT_CURVE PKVectorIntersect::ShortCurve(const KxPoint seg[3], float t0, float t1) const {
  TEMP_SHORT_CURVE c{};
  std::copy(seg, seg + 3, c.seg);
  c.t0 = t0, c.t1 = t1;
  c.box = KxRect(std::min(seg[0].x, seg[2].x), std::min(seg[0].y, seg[2].y),
                 pkAddClamped(std::max(seg[0].x, seg[2].x), 1), pkAddClamped(std::max(seg[0].y, seg[2].y), 1));
  KxPointD p0(seg[0].x, seg[0].y), p1(seg[1].x, seg[1].y), p2(seg[2].x, seg[2].y);
  c.flat = DistanceToLineOrPoint(p0, p2, p1) < 8.0;
  return c;
}

// A point record holds only control and end point, so the start is carried over from the segment
// before. The box includes the control point, since these segments may bulge beyond their ends.
void PKVectorIntersect::BuildSegmentRects(int stroke, std::vector<TEMP_REC_RECT>& out, const PKVectorPacket& store) {
  out.clear();
  const _VPACKET& s = store.StrokeAt(stroke);
  KxPoint start(s.startX, s.startY);
  for (int p = s.firstPoint; p != 0; p = store.NextPoint(p)) {
    const _VRECORD& r = store.PointAt(p);
    TEMP_REC_RECT rec{};
    rec.point = p;
    rec.seg[0] = start, rec.seg[1] = KxPoint(r.ctrlX, r.ctrlY), rec.seg[2] = KxPoint(r.endX, r.endY);
    rec.box = KxRect(std::min({start.x, r.ctrlX, r.endX}), std::min({start.y, r.ctrlY, r.endY}),
                     pkAddClamped(std::max({start.x, r.ctrlX, r.endX}), 1),
                     pkAddClamped(std::max({start.y, r.ctrlY, r.endY}), 1));
    out.push_back(rec);
    start = rec.seg[2];
  }
}

// Cuts at the turning points, first in x, then each part in y, into one to four pieces. The turn
// lies at (p0 - p1) / (p0 - 2 * p1 + p2): x values 0, 100, 0 give -100 / -200 = 0.5. A result
// outside 0..1 means no turn.
void PKVectorIntersect::SplitMonotone(std::vector<TEMP_SHORT_CURVE>& out, const KxPoint seg[3]) const {
  out.clear();
  struct Piece {
    KxPoint p[3];
    double extent;
  };
  Piece pieces[2];
  int n = 1;
  double c = double(seg[0].x) - 2.0 * seg[1].x + seg[2].x;
  double s = c != 0 ? (double(seg[0].x) - seg[1].x) / c : 0;
  if (c != 0 && s > 0 && s < 1) {
    SplitCurve(seg, s, pieces[0].p, pieces[1].p);
    pieces[0].extent = s, pieces[1].extent = 1 - s;
    n = 2;
  } else {
    std::copy(seg, seg + 3, pieces[0].p);
    pieces[0].extent = 1;
  }
  double t = 0;
  for (int i = 0; i < n; ++i) {
    const Piece& pc = pieces[i];
    double m = double(pc.p[0].y) - 2.0 * pc.p[1].y + pc.p[2].y;
    double l = m != 0 ? (double(pc.p[0].y) - pc.p[1].y) / m : 0;
    if (m != 0 && l > 0 && l < 1) {
      KxPoint a[3], b[3];
      SplitCurve(pc.p, l, a, b);
      // l is a share of this part, while t0 and t1 count on the whole segment: a part from 0.5
      // with extent 0.5 and l = 0.4 is cut at 0.7.
      out.push_back(ShortCurve(a, float(t), float(t + pc.extent * l)));
      out.push_back(ShortCurve(b, float(t + pc.extent * l), float(t + pc.extent)));
    } else {
      out.push_back(ShortCurve(pc.p, float(t), float(t + pc.extent)));
    }
    t += pc.extent;
  }
}

// Pieces whose boxes meet are halved until both are flat and can be crossed as straight lines. out
// gets parameters on A only. A crossing may be reported twice, because a returns to the stack
// after a split of b and meets the earlier pieces again; the map in TrimStroke merges equal
// values.
int PKVectorIntersect::IntersectSegments(const KxPoint A[3], const KxPoint B[3], std::vector<float>& out) const {
  std::vector<TEMP_SHORT_CURVE> as, bs;
  SplitMonotone(as, A);
  SplitMonotone(bs, B);
  bool found = false;
  auto halves = [&](const TEMP_SHORT_CURVE& c, TEMP_SHORT_CURVE& h1, TEMP_SHORT_CURVE& h2) {
    KxPoint x[3], y[3];
    SplitCurve(c.seg, 0.5, x, y);
    float mid = (c.t0 + c.t1) * 0.5f;
    h1 = ShortCurve(x, c.t0, mid);
    h2 = ShortCurve(y, mid, c.t1);
  };
  // When the step limit is reached, the crossings found so far are what the caller gets.
  for (int steps = 0; !as.empty() && steps < kMaxPieceSteps; ++steps) {
    TEMP_SHORT_CURVE a = as.back();
    as.pop_back();
    bool splitA = false, splitB = false;
    for (size_t j = 0; j < bs.size(); ++j) {
      TEMP_SHORT_CURVE b = bs[j];
      if (!BoxesMeet(a.box, b.box)) continue;
      if (a.flat && b.flat) {
        KxPointD i;
        KxPointD a0(a.seg[0].x, a.seg[0].y), a2(a.seg[2].x, a.seg[2].y), b0(b.seg[0].x, b.seg[0].y),
            b2(b.seg[2].x, b.seg[2].y);
        if (!IntersectLines(a0, a2, b0, b2, i)) continue;
        if (!InBox(i.x, i.y, a.box) || !InBox(i.x, i.y, b.box)) continue;
        bool alongX = std::abs(double(a.seg[2].x) - a.seg[0].x) > std::abs(double(a.seg[2].y) - a.seg[0].y);
        // Turns the crossing of the chords into a parameter of the whole curve A by solving k *
        // t^2 - 2 * m * t + o = 0 on the piece's longer axis. With x values 0, 50, 100 and a
        // crossing at 25, k is 0, m is -50, o is -25 and t = -25 / -100 = 0.25.
        double q0 = alongX ? A[0].x : A[0].y, q1 = alongX ? A[1].x : A[1].y, q2 = alongX ? A[2].x : A[2].y;
        double v = alongX ? i.x : i.y;
        double k = q2 - 2 * q1 + q0, m = q0 - q1, o = q0 - v;
        double cand[2];
        int nc = 0;
        if (k != 0) {
          double d = m * m - k * o;
          if (d < 0) continue;
          double w = std::sqrt(d);
          cand[nc++] = (m + w) / k;
          cand[nc++] = (m - w) / k;
        } else if (m != 0) {
          cand[nc++] = o / (2 * m);
        }
        for (int q = 0; q < nc; ++q) {
          // The other root can belong to a different part of A with the same coordinate, so only
          // one within this piece's range counts.
          if (cand[q] >= a.t0 && cand[q] <= a.t1) {
            out.push_back(float(cand[q]));
            found = true;
            break;
          }
        }
      } else if (b.flat) {
        splitA = true;
      } else {
        TEMP_SHORT_CURVE h1, h2;
        halves(b, h1, h2);
        // This changes the list being scanned, so the scan stops here and a, or its halves, starts
        // over on the new one.
        bs.erase(bs.begin() + long(j));
        bs.push_back(h1);
        bs.push_back(h2);
        if (!a.flat) splitA = true;
        splitB = true;
        break;
      }
    }
    if (splitA) {
      TEMP_SHORT_CURVE h1, h2;
      halves(a, h1, h2);
      as.push_back(h2);
      as.push_back(h1);
    } else if (splitB) {
      as.push_back(a);
    }
  }
  return found ? 1 : 0;
}

int PKVectorIntersect::IntersectStrokes(const PKVectorPacket& store, int a, int b,
                                        std::vector<INTERSECT_INFO>& out) const {
  if (store.StrokeAt(a).firstPoint == 0 || store.StrokeAt(b).firstPoint == 0) return 0;
  std::vector<TEMP_REC_RECT> ra, rb;
  BuildSegmentRects(a, ra, store);
  BuildSegmentRects(b, rb, store);
  size_t before = out.size();
  std::vector<float> ts;
  for (size_t i = 0; i < ra.size(); ++i) {
    for (size_t j = 0; j < rb.size(); ++j) {
      // Neighbouring segments share an end point and would meet there without a real crossing. The
      // other pairs of a stroke with itself are tested in both orders, so a self-crossing is
      // recorded at both its places.
      if (a == b && (i == j || i + 1 == j || j + 1 == i)) continue;
      if (!BoxesMeet(ra[i].box, rb[j].box)) continue;
      ts.clear();
      if (!IntersectSegments(ra[i].seg, rb[j].seg, ts)) continue;
      for (float t : ts) out.push_back(INTERSECT_INFO{2, int32_t(i), t});
    }
  }
  return out.size() > before ? 1 : 0;
}

// Takes out the stretch from the last crossing before the region to the first one after it; with
// no crossing on a side, the stretch runs to that end of the stroke. Events are collected in
// stroke order, reduced to cuts, and the cuts then divide the stroke into pieces.
int PKVectorIntersect::TrimStroke(PKVectorDataBase& db, const PKVectorPacket& src, int k) {
  const _VPACKET& s = src.StrokeAt(k);
  // Sorted by segment, then t. emplace keeps the first entry of a key, so a crossing does not
  // replace a region event at the same spot.
  std::map<std::pair<int32_t, float>, int32_t> events;
  auto insert = [&](int32_t kind, int32_t pos, float t) { events.emplace(std::make_pair(pos, t), kind); };
  KxPoint start(s.startX, s.startY);
  int state = IsPointInside(start);
  int any = state;
  if (state) insert(0, 0, 0.0f);
  int position = 0;
  KxPoint prevEnd = start;
  for (int p = s.firstPoint; p != 0; p = src.NextPoint(p), ++position) {
    const _VRECORD& r = src.PointAt(p);
    KxPoint seg[3] = {prevEnd, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
    prevEnd = seg[2];
    double running = 0;
    for (;;) {
      int now = IsPointInside(seg[0]);
      if (now != state) {
        insert(state ? 1 : 0, position, float(running));
        any |= now;
        state = now;
      }
      KxPoint a[3], b[3];
      double h;
      if (!FindBoundaryCrossing(seg, a, b, h)) break;
      std::copy(b, b + 3, seg);
      // h is a share of the remainder: two splits at 0.5 lie at 0.5 and 0.75 of the segment.
      running += (1 - running) * h;
    }
  }
  if (!any) return 0;

  KxRect box(s.bounds[0], s.bounds[1], s.bounds[2], s.bounds[3]);
  db.Search().FindInRect(db.Store(), box);
  std::vector<int32_t> near = db.Search().GetResults();
  if (std::find(near.begin(), near.end(), k) == near.end()) near.push_back(k);
  std::vector<INTERSECT_INFO> crossings;
  for (int other : near) {
    crossings.clear();
    IntersectStrokes(src, k, other, crossings);
    for (const INTERSECT_INFO& e : crossings) insert(e.kind, e.position, e.t);
  }

  // Cut records: where a removed stretch ends (1) or begins (0).
  std::vector<INTERSECT_INFO> cuts;
  std::vector<INTERSECT_INFO> list;
  for (auto& [key, kind] : events) list.push_back(INTERSECT_INFO{kind, key.first, key.second});
  bool removing = !list.empty() && list[0].kind == 0;
  const bool firstRemoving = removing;
  bool afterLeave = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const INTERSECT_INFO& e = list[i];
    if (removing) {
      if (e.kind == 1) removing = false, afterLeave = true;
    } else if (afterLeave) {
      // A crossing followed directly by a new entry makes no cut: one stretch would end and the
      // next begin at the same point, so the removal runs on.
      if (e.kind == 2 && (i + 1 == list.size() || list[i + 1].kind == 2)) {
        cuts.push_back(INTERSECT_INFO{1, e.position, e.t});
        afterLeave = false;
      } else if (e.kind == 0) {
        removing = true, afterLeave = false;
      }
    } else if (e.kind == 0) {
      removing = true;
      // Events 2 at (0, 0.3), 0 at (1, 0.2), 1 at (1, 0.6) and 2 at (2, 0.5) give cuts at (0, 0.3)
      // and (2, 0.5); what lies between goes to the inside store.
      if (i > 0 && list[i - 1].kind == 2) cuts.push_back(INTERSECT_INFO{0, list[i - 1].position, list[i - 1].t});
    }
  }

  // Pieces: the removed stretches to the inside store, the rest outside.
  bool inside = firstRemoving;
  int piece = OpenPiece(inside, src, k, start);
  int lastPoint = 0;
  size_t next = 0;
  KxTArray<_VVPRESSURE> stored;
  std::vector<_VVPRESSURE> entries, first, second;
  prevEnd = start;
  position = 0;
  try {
    for (int p = s.firstPoint; p != 0; p = src.NextPoint(p), ++position) {
      const _VRECORD& r = src.PointAt(p);
      KxPoint seg[3] = {prevEnd, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
      prevEnd = seg[2];
      int n = src.GetPressures(p, stored);
      entries.assign(stored.begin(), stored.begin() + n);
      double tPrev = 0;
      bool consumed = false;
      for (; next < cuts.size() && cuts[next].position == position; ++next) {
        double t = cuts[next].t;
        // t counts on the whole segment but seg is only what remains of it: cuts at 0.25 and 0.5
        // give u = 0.25 and then 0.25 / 0.75 = 1/3.
        double u = tPrev < 1 ? (t - tPrev) / (1 - tPrev) : 1;
        if (u > 0 && u < 1 && !consumed) {
          KxPoint a[3], b[3];
          SplitCurve(seg, u, a, b);
          SplitPressures(seg, entries, a, first, b, second);
          AppendPoint(inside ? m_inside : m_outside, piece, lastPoint, a[1], a[2], first);
          std::copy(b, b + 3, seg);
          entries = second;
        } else if (u >= 1 && !consumed) {
          // A cut at the segment's end gives the remainder to the current piece undivided, and the
          // next piece starts at the end point.
          AppendPoint(inside ? m_inside : m_outside, piece, lastPoint, seg[1], seg[2], entries);
          consumed = true;
        }
        tPrev = std::max(tPrev, t);
        ClosePiece(inside ? m_inside : m_outside, piece);
        // Cuts alternate between beginning and ending a stretch, so flipping is enough and their
        // kind is not read.
        inside = !inside;
        piece = OpenPiece(inside, src, k, seg[consumed ? 2 : 0]);
        lastPoint = 0;
      }
      if (!consumed) AppendPoint(inside ? m_inside : m_outside, piece, lastPoint, seg[1], seg[2], entries);
    }
  } catch (...) {
    ClosePiece(inside ? m_inside : m_outside, piece);
    throw;
  }
  ClosePiece(inside ? m_inside : m_outside, piece);
  return 1;
}

}  // namespace PKTOOL
