/*
 * Joins a stroke of one database to a nearby stroke of the same style in another, or the same,
 * database and repeats with the result until nothing more connects. ConnectStroke walks stroke a;
 * TryConnect finds a candidate b, pairs a's pressure entries with points on b and decides from the
 * overlap which outer parts survive. BuildMergedStroke then appends head, overlap and tail through
 * AppendRange and smooths the pressure at the joints. The steps share m_pairs, m_b and the two
 * modes, so they work only in this order, and the lists are emptied after each round.
 */
#include "PKVectorSelConnect.h"

#include <algorithm>
#include <cmath>

#include "PKPixelConvert.h"
#include "PKVectorDataBase.h"
#include "PKVectorPacket.h"

namespace PKTOOL {

namespace {

// Samples tried along one long end piece at most: a piece from a file can be
// far longer than any drawn one.
constexpr int kMaxEndSamples = 4096;

// Works in 64 bits, as an int square already overflows for differences above 46340.
int64_t SquaredDistance(const KxPoint& a, const KxPoint& b) {
  int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

KxPoint CurvePoint(const KxPoint seg[3], double t) {
  // The ends are exact: t at or below 0 yields the start point itself, and a position past the
  // piece's length is held at the end.
  if (t <= 0) return seg[0];
  if (t > 1) t = 1;
  KxPointD d = pkQuadPoint(KxPointD(seg[0].x, seg[0].y), KxPointD(seg[1].x, seg[1].y), KxPointD(seg[2].x, seg[2].y), t);
  return KxPoint(pkTruncToInt(d.x), pkTruncToInt(d.y));
}

KxPoint Midpoint(const KxPoint& a, const KxPoint& b) {
  return KxPoint(int((int64_t(a.x) + b.x) / 2), int((int64_t(a.y) + b.y) / 2));
}

// One unit of slack per axis, because sampled points are truncated to integers and may miss a true
// end point slightly.
bool SamePlace(const KxPoint& a, const KxPoint& b) { return std::abs(int64_t(a.x) - b.x) <= 1 && std::abs(int64_t(a.y) - b.y) <= 1; }

void Unite(KxRect& out, const int32_t b[4]) { pkUniteRect(out, KxRect(b[0], b[1], b[2], b[3])); }

// The width-pressure bit is set on both sides and so ignored: BuildMergedStroke can combine a
// constant width with a varying one. Pen sizes may differ too.
bool SameStyle(const _VPACKET& a, const _VPACKET& c) {
  return a.flags == c.flags && (a.drawFlags | kVDrawWidthPressure) == (c.drawFlags | kVDrawWidthPressure) &&
         a.color == c.color;
}

// Control point and length of a piece from s to e on a record whose control
// point is c: the record's curve when its control point lies nearer the far
// end than the near end does, otherwise a straight piece.
void ShapePiece(const KxPoint& s, const KxPoint& c, const KxPoint& e, const KxPoint& far, const KxPoint& near,
                KxPoint& ctrl, float& length) {
  // For the control point (50, 0) and the far end (100, 0), a cut at (20, 0) keeps the control
  // point, since 2500 is less than 6400. A cut at (70, 0) has already passed it (2500 against
  // 900), so the piece becomes straight.
  if (SquaredDistance(c, far) < SquaredDistance(near, far)) {
    ctrl = c;
    length = float(pkQuadPolylineLength(s, c, e, 64));
  } else {
    ctrl = Midpoint(s, e);
    length = float(std::sqrt(double(SquaredDistance(s, e))));
  }
}

}  // namespace

PKVectorSelConnect::PKVectorSelConnect() = default;

PKVectorSelConnect::~PKVectorSelConnect() = default;

void PKVectorSelConnect::ClearPairs() {
  m_pairs.clear();
  // The cursor indexes m_pairs and must not outlive its contents.
  m_cursor = 0;
}

// A record stores its control and end point but not its start, which is the previous record's end,
// or the stroke's start for the first one. Hence the walk from the front.
void PKVectorSelConnect::Segment(const PKVectorPacket& st, int stroke, int point, KxPoint seg[3]) const {
  const _VPACKET& s = st.StrokeAt(stroke);
  seg[0] = KxPoint(s.startX, s.startY);
  for (int p = s.firstPoint; p != 0 && p != point; p = st.NextPoint(p))
    seg[0] = KxPoint(st.PointAt(p).endX, st.PointAt(p).endY);
  const _VRECORD& r = st.PointAt(point);
  seg[1] = KxPoint(r.ctrlX, r.ctrlY);
  seg[2] = KxPoint(r.endX, r.endY);
}

// Turns a record and an offset into one distance from b's start, so that pairs on different
// records can be compared. With offset 0 it gives the distance at which the record begins.
double PKVectorSelConnect::AlongB(int point, int offset) const {
  const _VPACKET& s = m_storeB->StrokeAt(m_b);
  KxPoint start(s.startX, s.startY);
  double along = 0;
  for (int p = s.firstPoint; p != 0 && p != point; p = m_storeB->NextPoint(p)) {
    const _VRECORD& r = m_storeB->PointAt(p);
    KxPoint end(r.endX, r.endY);
    along += pkQuadPolylineLength(start, KxPoint(r.ctrlX, r.ctrlY), end, 64);
    start = end;
  }
  return along + offset;
}

int PKVectorSelConnect::FindNearStroke(const KxPoint& p, int& found) {
  found = 0;
  // The square is a coarse filter by rectangles; the true distance is measured per candidate
  // below.
  KxRect square(pkAddClamped(p.x, -int64_t(m_distance)), pkAddClamped(p.y, -int64_t(m_distance)),
                pkAddClamped(p.x, m_distance), pkAddClamped(p.y, m_distance));
  m_dbB->Search().FindInRect(*m_storeB, square);
  std::vector<int32_t> candidates = m_dbB->Search().GetResults();
  const _VPACKET& a = m_storeA->StrokeAt(m_a);
  double best = m_distance;
  for (int c : candidates) {
    // Within one database the stroke would otherwise find itself at distance 0.
    if (m_storeA == m_storeB && c == m_a) continue;
    if (!SameStyle(a, m_storeB->StrokeAt(c))) continue;
    KxPoint nearest;
    double d = m_storeB->FindNearestPoint(c, p, nearest);
    // Starting from m_distance with a strict comparison rejects a stroke exactly that far away,
    // and among equals the first candidate stays.
    if (d < best) {
      best = d;
      found = c;
    }
  }
  return found != 0;
}

// Pairs a's entries with their nearest points on b until a piece lies outside or a sample is too
// far off. On such a stop nextPoint and lastEnd already describe the far side of the failing
// record, where ConnectStroke resumes. Only running out of records sets endReached, so nextPoint
// can be 0 while endReached is false. A record without entries adds no pair but does not stop the
// walk.
void PKVectorSelConnect::CollectPairs(int point, int firstEntry, double length, bool& endReached, int& nextPoint,
                                      KxPoint& lastEnd) {
  endReached = false;
  nextPoint = 0;
  KxPoint seg[3];
  Segment(*m_storeA, m_a, point, seg);
  lastEnd = seg[2];
  KxTArray<_VVPRESSURE> entries, bEntries;
  bool first = true;
  for (int p = point; p != 0; p = m_storeA->NextPoint(p)) {
    const _VRECORD& r = m_storeA->PointAt(p);
    seg[1] = KxPoint(r.ctrlX, r.ctrlY);
    seg[2] = KxPoint(r.endX, r.endY);
    lastEnd = seg[2];
    nextPoint = m_storeA->NextPoint(p);
    if (!IsSegmentInside(seg, 0)) return;
    // A positive length is the one the caller measured for the first record; later records are
    // measured here.
    double pieceLength = first && length > 0 ? length : pkSegmentLength(seg);
    int n = m_storeA->GetPressures(p, entries);
    for (int k = first ? firstEntry : 0; k < n; ++k) {
      // The share of the length serves as the curve parameter: position 30 on a piece of 120 gives
      // t = 0.25.
      double t = pieceLength > 0 ? entries[k].position / pieceLength : 0;
      KxPoint sample = CurvePoint(seg, t);
      KxPoint nearest;
      int bPoint = 0, bOffset = 0;
      if (m_storeB->FindNearestPoint(m_b, sample, nearest, &bPoint, &bOffset) > m_distance || bPoint == 0) return;
      int bn = m_storeB->GetPressures(bPoint, bEntries);
      _VVPRESSURE bv{1.0f, 1.0f, 0.0f, 0.0f};
      if (bn > 0) {
        // Takes b's first entry at or past the offset, and the last one if none follows. With
        // entries at 0, 40 and 90, offset 55 takes the one at 90, and so does offset 95.
        bv = bEntries[bn - 1];
        for (int j = 0; j < bn; ++j)
          if (bEntries[j].position >= bOffset) {
            bv = bEntries[j];
            break;
          }
      }
      m_pairs.push_back(PresPairData{entries[k], p, bv, bPoint, sample, AlongB(bPoint, bOffset)});
    }
    seg[0] = seg[2];
    first = false;
  }
  nextPoint = 0;
  endReached = true;
}

// Walks b to learn whether its parts before and after the paired stretch also run along a. It
// returns 0 if b strays from a between the first and the last pair, since the two then do not form
// one overlap. The result goes into fs and fe when b runs the same way as a, and into rs and re
// when it runs against it.
int PKVectorSelConnect::AnalyzeOverlap(Coverage& cover, bool& reverse) {
  cover = Coverage();
  int firstB = m_pairs.front().bPoint, lastB = m_pairs.back().bPoint;
  reverse = m_pairs.back().bAlong < m_pairs.front().bAlong;
  bool checking = true, metFirst = false, metLast = false, ended = false;
  bool startCovered = true, endCovered = true;
  const _VPACKET& b = m_storeB->StrokeAt(m_b);
  KxPoint seg[3] = {{b.startX, b.startY}, {}, {}};
  for (int p = b.firstPoint; p != 0; p = m_storeB->NextPoint(p)) {
    const _VRECORD& r = m_storeB->PointAt(p);
    seg[1] = KxPoint(r.ctrlX, r.ctrlY);
    seg[2] = KxPoint(r.endX, r.endY);
    if (checking) {
      KxPoint nearest;
      bool far = !IsSegmentInside(seg, 0) || m_storeA->FindNearestPoint(m_a, seg[0], nearest) > m_distance;
      // The first pair is not met yet, so b's opening part is off a. Checking pauses until a
      // paired record is reached, as b may join a at any later point. If the last pair has been
      // met, the gap lies inside a reversed overlap.
      if (far && !metFirst) {
        if (metLast) return 0;
        startCovered = false;
        checking = false;
      } else if (far) {
        // Past the first pair, a far point is a gap inside the overlap unless the last pair has
        // been met as well; then it is b's loose end.
        if (!metLast) return 0;
        endCovered = false;
        ended = true;
        break;
      }
    }
    if (p == firstB || p == lastB) checking = true;
    if (p == firstB) metFirst = true;
    if (p == lastB) metLast = true;
    seg[0] = seg[2];
  }
  if (!metFirst || !metLast) return 0;
  // The loop tests the start of each record, so b's final end point is still open here.
  if (!ended) {
    KxPoint nearest;
    if (m_storeA->FindNearestPoint(m_a, seg[0], nearest) > m_distance) endCovered = false;
  }
  if (reverse) {
    cover.rs = startCovered;
    cover.re = endCovered;
  } else {
    cover.fs = startCovered;
    cover.fe = endCovered;
  }
  return 1;
}

// Chooses what goes before and after the overlap. Head: 0 nothing, 1 a's own beginning, 2 b up to
// the first pair, 3 b from the first pair to its end, reversed. Tail: 0 or 1 lets a run to its own
// end, 2 continues along b to its end, 3 goes back along b to its start. False means the shapes do
// not join into one line.
bool PKVectorSelConnect::DecideModes(bool atStart, bool endReached, Coverage c, bool reverse) {
  const double bf = m_pairs.front().bAlong, bl = m_pairs.back().bAlong;
  const bool s = atStart, e = endReached;
  // For an overlap inside a's middle: b must be covered at both ends, and a keeps its own head and
  // tail.
  auto bothWays = [&]() {
    if (!((c.fs && c.fe) || (c.re && c.rs))) return false;
    m_headMode = m_tailMode = 1;
    return true;
  };
  if (c.fs && c.rs) {
    if (bf < bl)
      c.rs = false;
    else if (bf > bl || s)
      c.fs = false;
    else if (e)
      c.rs = false;
  }
  if (c.re && c.fe) {
    if (bf < bl)
      c.re = false;
    else if (bf > bl)
      c.fe = false;
    else if (s)
      c.re = false;
    else if (!e)
      return bothWays();
    else
      c.fe = false;
  }
  if (s) {
    if (c.fe) {
      // If b's end lies along a but its start does not, b begins ahead of a and supplies the head.
      m_headMode = c.fs ? 0 : 2;
      m_tailMode = e ? 0 : 1;
    } else if (c.rs) {
      m_headMode = c.re ? 0 : 3;
      m_tailMode = e ? 0 : 1;
    } else if (!e) {
      if (!c.fs && !c.re) return false;
      // Both strokes leave a shared end in different directions, so one pair is the whole joint: b
      // is led into it and a continues from it.
      m_pairs.resize(1);
      m_tailMode = 1;
      m_headMode = c.fs ? 3 : 2;
    } else {
      // a was paired over its full length, so b may stick out at both ends and supply head and
      // tail.
      m_headMode = m_tailMode = reverse ? 3 : 2;
      if (c.fs || c.re) m_headMode = 0;
    }
    return true;
  }
  if (!e) return bothWays();
  m_headMode = 1;
  if (c.fs) {
    m_tailMode = c.fe ? 0 : 2;
  } else if (!c.re) {
    if (!c.rs && !c.fe) return false;
    // The mirrored case: a's end meets one end of b, and the last pair alone is the joint.
    m_pairs.erase(m_pairs.begin(), m_pairs.end() - 1);
    m_tailMode = c.rs ? 2 : 3;
  } else {
    m_tailMode = c.rs ? 0 : 3;
  }
  return true;
}

// Returns 1 with m_pairs, m_b and both modes ready for BuildMergedStroke. Otherwise it drops the
// pairs, and nextPoint and segEnd tell the caller where to go on.
int PKVectorSelConnect::TryConnect(int point, const KxPoint& sample, float position, int& nextPoint, KxPoint& segEnd,
                                   bool atStart, bool& endReached, double length) {
  endReached = false;
  int b = 0;
  if (!FindNearStroke(sample, b)) {
    nextPoint = m_storeA->NextPoint(point);
    segEnd = KxPoint(m_storeA->PointAt(point).endX, m_storeA->PointAt(point).endY);
    return 0;
  }
  m_b = b;
  KxTArray<_VVPRESSURE> entries;
  int n = m_storeA->GetPressures(point, entries);
  // Entries before the tried position are skipped, so pairing starts at the sample rather than at
  // the record's start.
  int first = 0;
  while (first < n && entries[first].position < position) ++first;
  CollectPairs(point, first, length, endReached, nextPoint, segEnd);
  if (!m_pairs.empty()) {
    Coverage cover;
    bool reverse = false;
    if (AnalyzeOverlap(cover, reverse) && DecideModes(atStart, endReached, cover, reverse)) return 1;
  }
  ClearPairs();
  return 0;
}

_VVPRESSURE PKVectorSelConnect::MergedPressure(const _VVPRESSURE& e, int point, bool ofA, float factor, bool merge) {
  _VVPRESSURE v = e;
  if (merge && m_merging) {
    for (size_t j = m_cursor; j < m_pairs.size(); ++j) {
      if (m_pairs[j].aPoint != point) continue;
      float pa = m_constA ? 1.0f : e.pressure;
      float pb = m_constB ? 1.0f : m_pairs[j].b.pressure;
      v.pressure = std::max(pa * m_widthA, pb * m_widthB) / m_common;
      m_cursor = j + 1;
      if (m_cursor == m_pairs.size()) m_merging = false;
      return v;
    }
  }
  bool constant = ofA ? m_constA : m_constB;
  v.pressure = constant ? factor : factor * e.pressure;
  return v;
}

// Copies the part of a stroke from s, at position p0 of record f, to e in record z; z = 0 runs to
// the stroke's end. Pieces are first built in stroke order in local lists, with positions counted
// from each piece's own start, and are turned round at the end if needed.
void PKVectorSelConnect::AppendRange(bool ofA, int f, float p0, int z, const KxPoint& s, const KxPoint* e,
                                     float factor, bool reverse, bool merge) {
  const PKVectorPacket& st = ofA ? *m_storeA : *m_storeB;
  const int stroke = ofA ? m_a : m_b;
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> values;
  KxTArray<_VVPRESSURE> entries;
  auto add = [&](const _VVPRESSURE& v, int point, float position) {
    bool wasMerging = m_merging;
    _VVPRESSURE m = MergedPressure(v, point, ofA, factor, merge);
    // The entry that took the last pair is where the tail begins; merging
    // ranges are never reversed, so its index is final.
    if (wasMerging && !m_merging) m_tailJunction = int(m_entries.size() + values.size());
    m.position = position;
    values.push_back(m);
  };
  auto newPiece = [&](const KxPoint& a, const KxPoint& c, const KxPoint& b, float length) {
    _VCURVE piece{};
    piece.startX = a.x, piece.startY = a.y, piece.ctrlX = c.x, piece.ctrlY = c.y, piece.endX = b.x, piece.endY = b.y;
    piece.length = length;
    piece.pressureStart = int(values.size());
    pieces.push_back(piece);
  };
  auto closePiece = [&]() { pieces.back().pressureCount = int(values.size()) - pieces.back().pressureStart; };

  KxPoint last = s;
  bool firstRan = false;
  bool sameRecordEnd = z == f && e != nullptr;
  if (p0 > 0) {
    KxPoint seg[3];
    Segment(st, stroke, f, seg);
    KxPoint target = sameRecordEnd ? *e : seg[2];
    if (!SamePlace(s, target)) {
      KxPoint ctrl;
      float l = 0;
      ShapePiece(s, seg[1], target, target, s, ctrl, l);
      int n = st.GetPressures(f, entries);
      if (n > 0) {
        float L = entries[n - 1].position;
        // Within one record the range is cut at both ends; otherwise it runs
        // to the record's end, where its positions end.
        float shift = sameRecordEnd ? p0 : L - l;
        int k = 0;
        while (k < n - 1 && entries[k].position < p0) ++k;
        newPiece(s, ctrl, target, l);
        add(entries[k], f, 0.0f);
        for (int j = k + 1; j < n; ++j) {
          float np = entries[j].position - shift;
          // The final entry is pinned to the piece's length, so the values span the whole piece.
          if (np >= l || j == n - 1) {
            add(entries[j], f, l);
            break;
          }
          add(entries[j], f, np);
        }
        if (k == n - 1) {
          // A single entry marks both ends of the piece.
          values.push_back(values.back());
          values.back().position = l;
        }
        closePiece();
      } else {
        newPiece(s, ctrl, target, l);
        closePiece();
      }
    }
    // A start on the record's end adds no piece; the range goes on after it.
    firstRan = true;
    last = target;
  }
  int r = firstRan ? st.NextPoint(f) : f;
  // No whole records are copied if the range ends in its first record or no record follows.
  bool middle = !(firstRan && (r == 0 || r == z || f == z)) && !(!firstRan && f == z);
  for (; middle && r != 0 && r != z; r = st.NextPoint(r)) {
    const _VRECORD& rec = st.PointAt(r);
    KxPoint ctrl(rec.ctrlX, rec.ctrlY), end(rec.endX, rec.endY);
    int n = st.GetPressures(r, entries);
    // The last entry's position serves as the length where there is one, which keeps piece length
    // and entry positions in step.
    newPiece(last, ctrl, end, n > 0 ? entries[n - 1].position : float(pkQuadPolylineLength(last, ctrl, end, 64)));
    for (int j = 0; j < n; ++j) add(entries[j], r, entries[j].position);
    closePiece();
    last = end;
  }
  // Cuts the final record at e, unless the first step has already cut at both ends or the range
  // already stands at e.
  if (e && z != 0 && !(firstRan && sameRecordEnd) && !SamePlace(last, *e)) {
    const _VRECORD& rec = st.PointAt(z);
    KxPoint ctrl;
    float l = 0;
    ShapePiece(last, KxPoint(rec.ctrlX, rec.ctrlY), *e, last, *e, ctrl, l);
    newPiece(last, ctrl, *e, l);
    int n = st.GetPressures(z, entries);
    int j = 0;
    // Entries short of the cut are kept, and the next one is pulled back onto it. With entries at
    // 0, 40 and 90 and a cut at 55, the entry of 90 ends up at 55.
    for (; j < n && entries[j].position < l; ++j) add(entries[j], z, entries[j].position);
    if (n > 0) add(entries[std::min(j, n - 1)], z, l);
    closePiece();
    last = *e;
  }

  if (!reverse) {
    const int base = int(m_entries.size());
    for (_VCURVE p : pieces) {
      // pressureStart counted within this range's values until now and has to count within
      // m_entries.
      p.pressureStart += base;
      m_pieces.push_back(p);
    }
    m_entries.insert(m_entries.end(), values.begin(), values.end());
    return;
  }
  // Reversing swaps the ends, keeps the control point and mirrors the positions: an entry at 10 on
  // a piece of length 80 moves to 70. Running through the entries backwards keeps the positions
  // ascending.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    _VCURVE p = *it;
    std::swap(p.startX, p.endX);
    std::swap(p.startY, p.endY);
    p.pressureStart = int(m_entries.size());
    for (int j = it->pressureStart + it->pressureCount - 1; j >= it->pressureStart; --j) {
      _VVPRESSURE v = values[size_t(j)];
      v.position = p.length - v.position;
      m_entries.push_back(v);
    }
    m_pieces.push_back(p);
  }
}

void PKVectorSelConnect::BuildMergedStroke() {
  const _VPACKET& a = m_storeA->StrokeAt(m_a);
  const _VPACKET& b = m_storeB->StrokeAt(m_b);
  m_widthA = a.pen.tipSize;
  m_widthB = b.pen.tipSize;
  m_common = std::max(m_widthA, m_widthB);
  // Written as a negation so that NaN is caught along with zero and negative sizes; the divisions
  // by m_common need a positive value.
  if (!(m_common > 0)) m_common = m_widthA = m_widthB = 1.0f;
  // Scaling down the narrower stroke's pressures keeps its drawn width under the larger common
  // tip: size 10 within 20 gives the factor 0.5.
  const float factorA = m_widthA < m_common ? m_widthA / m_common : 1.0f;
  const float factorB = m_widthB < m_common ? m_widthB / m_common : 1.0f;
  m_header.pen = b.pen;
  m_header.pen.tipSize = m_common;
  m_header.flags = a.flags;
  m_header.color = a.color;
  // The result varies in width even if both sources were constant, since their tip sizes may
  // differ. A source without the flag counts as pressure 1.0.
  m_header.drawFlags = a.drawFlags | kVDrawWidthPressure;
  m_constA = !(a.drawFlags & kVDrawWidthPressure);
  m_constB = !(b.drawFlags & kVDrawWidthPressure);
  m_cursor = 0;
  m_merging = false;

  const PresPairData first = m_pairs.front(), last = m_pairs.back();
  const KxPoint aStart(a.startX, a.startY), bStart(b.startX, b.startY);
  // Subtracting the distance at which the record begins leaves the offset within it, which
  // AppendRange takes as p0.
  const float firstB = float(first.bAlong - AlongB(first.bPoint, 0));
  const float lastB = float(last.bAlong - AlongB(last.bPoint, 0));
  switch (m_headMode) {
    case 1: AppendRange(true, a.firstPoint, 0, first.aPoint, aStart, &first.sample, factorA, false, false); break;
    case 2: AppendRange(false, b.firstPoint, 0, first.bPoint, bStart, &first.sample, factorB, false, false); break;
    case 3: AppendRange(false, first.bPoint, firstB, 0, first.sample, nullptr, factorB, true, false); break;
    default: break;
  }
  // The index of the head's last entry, or 0 without a head; SmoothJunctions starts from here.
  m_headJunction = std::max(0, int(m_entries.size()) - 1);

  const bool cutTail = m_tailMode == 2 || m_tailMode == 3;
  // Merging is on for the overlap alone. AppendRange notes the tail junction when the last pair is
  // used up; if that does not happen, the last entry so far stands in.
  m_merging = true;
  m_tailJunction = -1;
  AppendRange(true, first.aPoint, first.a.position, cutTail ? last.aPoint : 0, first.sample,
              cutTail ? &last.sample : nullptr, factorA, false, true);
  m_merging = false;
  if (m_tailJunction < 0) m_tailJunction = std::max(0, int(m_entries.size()) - 1);

  if (m_tailMode == 2)
    AppendRange(false, last.bPoint, lastB, 0, last.sample, nullptr, factorB, false, false);
  else if (m_tailMode == 3)
    AppendRange(false, b.firstPoint, 0, last.bPoint, bStart, &last.sample, factorB, true, false);
  // Has to come after the tail, because the averages reach past the junctions on both sides.
  SmoothJunctions();
}

// Evens out pressure jumps between the junctions and for about twice the connect distance beyond
// them. The entries at lo and hi keep their values and anchor the smoothed stretch.
void PKVectorSelConnect::SmoothJunctions() {
  const int count = int(m_entries.size());
  if (count < 3) return;
  const double w = 2.0 * m_distance;
  // Length of the step between entry k and the one before it; an entry at
  // position 0 starts a piece and adds nothing.
  auto step = [&](int k) {
    // Reads entry k - 1, so the loops below never pass k = 0.
    return m_entries[k].position > 0 ? std::max(0.0, double(m_entries[k].position) - m_entries[k - 1].position) : 0.0;
  };
  int lo = std::clamp(m_headJunction, 0, count - 1), hi = std::clamp(m_tailJunction, 0, count - 1);
  if (lo > 0) {
    double sum = 0;
    int k = lo;
    while (k > 0 && sum <= w) sum += step(k--);
    lo = k;
  }
  if (hi < count - 1) {
    double sum = 0;
    int k = hi;
    while (k < count - 1 && sum <= w) sum += step(++k);
    hi = k;
  }
  if (hi - lo - 1 < 2) return;
  // The means are collected apart, so that each is computed from unsmoothed neighbours.
  std::vector<float> means;
  for (int i = lo + 1; i < hi; ++i) {
    double weighted = 0, length = 0, side = 0;
    for (int k = i; k > 0 && side <= w; --k) {
      double d = step(k);
      // Trapezoids weighted by length, halved in the final division. Two steps of 10 across the
      // pressures 0.2, 0.4 and 0.8 give (6 + 12) / 40 = 0.45 for the middle entry.
      weighted += d * (double(m_entries[k].pressure) + m_entries[k - 1].pressure);
      side += d;
    }
    length += side;
    side = 0;
    for (int k = i + 1; k < count && side <= w; ++k) {
      double d = step(k);
      weighted += d * (double(m_entries[k].pressure) + m_entries[k - 1].pressure);
      side += d;
    }
    length += side;
    means.push_back(length > 0 ? float(weighted / (2.0 * length)) : m_entries[i].pressure);
  }
  for (int i = lo + 1; i < hi; ++i) m_entries[i].pressure = means[size_t(i - lo - 1)];
}

// Returns 1 if at least one merge took place. newStroke is then the final stroke in dbA, consumed
// lists the strokes of b used up, and changed covers the old and new bounds of all rounds. Each
// merge replaces two strokes by one, so the repetition ends.
int PKVectorSelConnect::ConnectStroke(PKVectorDataBase& dbA, PKVectorDataBase& dbB, int distance, int a,
                                      int& newStroke, KxTArray<int>& consumed, KxRect& changed) {
  newStroke = 0;
  changed = KxRect();
  if (distance <= 0 || a == 0) return 0;
  m_dbA = &dbA;
  m_dbB = &dbB;
  m_storeA = &dbA.Store();
  m_storeB = &dbB.Store();
  m_distance = distance;
  m_a = a;
  int any = 0;
  bool connected = false;
  do {
    connected = false;
    const _VPACKET& sa = m_storeA->StrokeAt(m_a);
    m_header.flags = sa.flags;
    m_header.color = sa.color;
    m_header.drawFlags = sa.drawFlags | kVDrawWidthPressure;
    KxPoint seg[3] = {{sa.startX, sa.startY}, {}, {}};
    int p = sa.firstPoint, lastWalked = 0;
    KxPoint lastSeg[3];
    bool first = true, endReached = false;
    while (p != 0) {
      const _VRECORD& r = m_storeA->PointAt(p);
      seg[1] = KxPoint(r.ctrlX, r.ctrlY);
      seg[2] = KxPoint(r.endX, r.endY);
      lastWalked = p;
      std::copy(seg, seg + 3, lastSeg);
      // A piece outside cannot start a connection, but the walk goes on, because later pieces may
      // lie inside again.
      if (!IsSegmentInside(seg, 0)) {
        seg[0] = seg[2];
        p = m_storeA->NextPoint(p);
        first = false;
        continue;
      }
      int next = 0;
      KxPoint end;
      // The length of -1 makes CollectPairs measure the piece itself.
      if (TryConnect(p, seg[0], 0.0f, next, end, first, endReached, -1.0)) {
        connected = true;
        break;
      }
      if (endReached || next == 0) break;
      // Past the stretch that was paired; its last piece is the one walked.
      int walked = p;
      for (int q = p; q != 0 && q != next; q = m_storeA->NextPoint(q)) walked = q;
      if (walked != p) {
        Segment(*m_storeA, m_a, walked, lastSeg);
        lastWalked = walked;
      }
      seg[0] = end;
      p = next;
      first = false;
    }
    if (!connected && lastWalked != 0 && IsSegmentInside(lastSeg, 0)) {
      // Where only the end piece of a reaches b, its start point is no
      // guide: the piece is tried along its length.
      double length = pkSegmentLength(lastSeg);
      // Samples lie about one connect distance apart: length 50 at distance 10 gives n = 5 and six
      // tries at t = 0, 0.2 up to 1, with positions 0 to 50.
      int n = std::clamp(int(std::min(length / distance, double(kMaxEndSamples))), 1, kMaxEndSamples);
      for (int i = 0; i <= n && !connected; ++i) {
        int next = 0;
        KxPoint end;
        // Only the very beginning of the stroke counts as its start; a later sample leaves a head
        // of a's own.
        bool atStart = i == 0 && lastWalked == sa.firstPoint;
        connected = TryConnect(lastWalked, CurvePoint(lastSeg, double(i) / n), float(i) * distance, next, end,
                               atStart, endReached, length) != 0;
      }
    }
    if (connected) {
      BuildMergedStroke();
      // The new stroke is stored before the old ones are deleted, so a failure here loses nothing.
      int made = m_dbA->AddStroke(m_pieces.data(), int(m_pieces.size()), m_entries.data(), int(m_entries.size()),
                                  m_header);
      if (made == 0) {
        // The store is full: both strokes stay as they are.
        connected = false;
      } else {
        // The old bounds are collected while both strokes still exist.
        Unite(changed, m_storeA->StrokeAt(made).bounds);
        Unite(changed, m_storeA->StrokeAt(m_a).bounds);
        Unite(changed, m_storeB->StrokeAt(m_b).bounds);
        m_dbA->DeleteStroke(m_a);
        m_dbB->DeleteStroke(m_b);
        // Indices as they were when merged: a later new stroke may reuse the
        // slot of one consumed earlier.
        consumed.Add(m_b);
        // The merged stroke becomes a for the next round, so it can pick up further neighbours at
        // either end.
        m_a = made;
        newStroke = made;
        any = 1;
      }
    }
    ClearPairs();
    m_pieces.clear();
    m_entries.clear();
  } while (connected);
  return any;
}

}  // namespace PKTOOL
