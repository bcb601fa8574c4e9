#include "PKVectorSelSmooth.h"

#include <algorithm>
#include <cmath>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKVector.h"
#include "PKVectorIntersect.h"
#include "PKVectorSelConnect.h"
#include "PKVectorSelScaleChg.h"
#include "kxErrorCodes.h"

namespace PKTOOL {

namespace {

KxRect BoxOf(const KxPoint seg[3]) {
  return KxRect(std::min({seg[0].x, seg[1].x, seg[2].x}), std::min({seg[0].y, seg[1].y, seg[2].y}),
                std::max({seg[0].x, seg[1].x, seg[2].x}) + 1, std::max({seg[0].y, seg[1].y, seg[2].y}) + 1);
}

KxRect Widened(const KxRect& r, int w) {
  if (r.IsRectEmpty()) return r;
  return KxRect(pkAddClamped(r.left, -int64_t(w)), pkAddClamped(r.top, -int64_t(w)), pkAddClamped(r.right, w),
                pkAddClamped(r.bottom, w));
}

// The piece that ends at `point`: its start is the previous point's end, or
// the stroke's start for the first.
void PieceOf(const PKVectorPacket& st, int stroke, int point, int previous, KxPoint seg[3]) {
  const _VRECORD& r = st.PointAt(point);
  if (previous)
    seg[0] = KxPoint(st.PointAt(previous).endX, st.PointAt(previous).endY);
  else
    seg[0] = KxPoint(st.StrokeAt(stroke).startX, st.StrokeAt(stroke).startY);
  seg[1] = KxPoint(r.ctrlX, r.ctrlY);
  seg[2] = KxPoint(r.endX, r.endY);
}

void SetEntries(PKVectorPacket& st, int point, const std::vector<_VVPRESSURE>& e) {
  KxTArray<_VVPRESSURE> values;
  for (const _VVPRESSURE& v : e) values.Add(v);
  st.ClearPressures(point);
  st.SetPressures(point, values);
}

}  // namespace

PKVectorSelSmooth::PKVectorSelSmooth() = default;

PKVectorSelSmooth::~PKVectorSelSmooth() = default;

float PKVectorSelSmooth::AppendShiftedPressures(const PKVectorPacket& st, int point, float shift, bool withLast,
                                                std::vector<_VVPRESSURE>& out) {
  KxTArray<_VVPRESSURE> e;
  int n = st.GetPressures(point, e);
  float last = shift;
  for (int i = 0; i < n; ++i) {
    last = e[i].position + shift;
    if (i + 1 == n && !withLast) break;
    _VVPRESSURE v = e[i];
    v.position += shift;
    out.push_back(v);
  }
  return last;
}

KxRect PKVectorSelSmooth::GetPiecesRect(int stroke, const std::vector<int>& points) const {
  const PKVectorPacket& st = m_db->Store();
  KxRect out;
  std::vector<int> chain;
  for (int p = st.StrokeAt(stroke).firstPoint; p != 0; p = st.NextPoint(p)) chain.push_back(p);
  for (int m : points) {
    auto it = std::find(chain.begin(), chain.end(), m);
    if (it == chain.end()) continue;
    size_t i = size_t(it - chain.begin());
    for (size_t k = i > 0 ? i - 1 : 0; k <= std::min(i + 1, chain.size() - 1); ++k) {
      KxPoint seg[3];
      PieceOf(st, stroke, chain[k], k > 0 ? chain[k - 1] : 0, seg);
      pkUniteRect(out, BoxOf(seg));
    }
  }
  return Widened(out, pkStrokeDrawnWidth(st.StrokeAt(stroke)));
}

void PKVectorSelSmooth::MergeShortPiece(int stroke, int b, int previous) {
  PKVectorPacket& st = m_db->Store();
  int e = st.NextPoint(b);
  std::vector<_VVPRESSURE> merged;
  if (e) {
    // b's piece joins the next one: e now starts where b started.
    float shift = AppendShiftedPressures(st, b, 0.0f, false, merged);
    AppendShiftedPressures(st, e, shift, true, merged);
    SetEntries(st, e, merged);
    if (previous)
      st.PointAt(previous).next = e;
    else
      st.StrokeAt(stroke).firstPoint = e;
    st.FreePoint(b);
  } else if (previous) {
    // The last piece joins the one before it.
    float shift = AppendShiftedPressures(st, previous, 0.0f, false, merged);
    AppendShiftedPressures(st, b, shift, true, merged);
    _VRECORD& p = st.PointAt(previous);
    p.endX = st.PointAt(b).endX;
    p.endY = st.PointAt(b).endY;
    p.next = previous;
    SetEntries(st, previous, merged);
    st.FreePoint(b);
  }
}

bool PKVectorSelSmooth::SplitLongPiece(int point, const KxPoint piece[3]) {
  if (pkSegmentLength(piece) < 64) return false;
  PKVectorPacket& st = m_db->Store();
  double params[9];
  GetCurveArcParams(piece, 8, params);
  KxPoint a[3], b[3];
  SplitCurve(piece, params[4], a, b);
  KxTArray<_VVPRESSURE> stored;
  int n = st.GetPressures(point, stored);
  std::vector<_VVPRESSURE> e(stored.begin(), stored.begin() + n), first, second;
  PKVectorIntersect::SplitPressures(piece, e, a, first, b, second);
  int q = st.NewPoint();
  _VRECORD& r = st.PointAt(point);
  _VRECORD& added = st.PointAt(q);
  added.ctrlX = b[1].x, added.ctrlY = b[1].y, added.endX = b[2].x, added.endY = b[2].y;
  added.next = r.next == point ? q : r.next;
  r.next = q;
  r.ctrlX = a[1].x, r.ctrlY = a[1].y, r.endX = a[2].x, r.endY = a[2].y;
  SetEntries(st, point, first);
  SetEntries(st, q, second);
  return true;
}

bool PKVectorSelSmooth::FixPieceLengths(int stroke, int minimum, KxRect& changed) {
  PKVectorPacket& st = m_db->Store();
  bool any = false;
  int splits = 0;
  int previous = 0;
  for (int p = st.StrokeAt(stroke).firstPoint; p != 0;) {
    KxPoint seg[3];
    PieceOf(st, stroke, p, previous, seg);
    double length = pkSegmentLength(seg);
    if (IsSegmentInside(seg, 0) && length < minimum && (previous || st.NextPoint(p))) {
      int next = st.NextPoint(p);
      pkUniteRect(changed, BoxOf(seg));
      MergeShortPiece(stroke, p, previous);
      any = true;
      // The walk goes on from the merged piece.
      int merged = next ? next : previous;
      KxPoint after[3];
      int before = 0;
      for (int q = st.StrokeAt(stroke).firstPoint; q != merged; q = st.NextPoint(q)) before = q;
      PieceOf(st, stroke, merged, before, after);
      pkUniteRect(changed, BoxOf(after));
      if (!next) break;
      p = next;
      continue;
    }
    if (IsSegmentInside(seg, 0) && length > 960 && splits < kMaxSplitsPerStroke && SplitLongPiece(p, seg)) {
      ++splits;
      any = true;
      pkUniteRect(changed, BoxOf(seg));
      continue;  // the shortened piece is tested again
    }
    previous = p;
    p = st.NextPoint(p);
  }
  if (any) {
    st.NormalizePressurePositions(stroke);
    changed = Widened(changed, pkStrokeDrawnWidth(st.StrokeAt(stroke)));
  }
  return any;
}

bool PKVectorSelSmooth::SmoothPoints(int stroke, int strength, int limit, KxRect& changed) {
  PKVectorPacket& st = m_db->Store();
  std::vector<int> chain, listed;
  for (int p = st.StrokeAt(stroke).firstPoint; p != 0; p = st.NextPoint(p)) chain.push_back(p);
  for (size_t i = 0; i < chain.size(); ++i) {
    KxPoint seg[3];
    PieceOf(st, stroke, chain[i], i ? chain[i - 1] : 0, seg);
    if (IsSegmentInside(seg, 0)) listed.push_back(chain[i]);
  }
  if (listed.empty()) return false;
  pkUniteRect(changed, GetPiecesRect(stroke, listed));
  auto indexOf = [&](int p) { return size_t(std::find(chain.begin(), chain.end(), p) - chain.begin()); };
  for (int m : listed) {
    size_t i = indexOf(m);
    KxPoint seg[3];
    PieceOf(st, stroke, m, i ? chain[i - 1] : 0, seg);
    double mx = int((int64_t(seg[0].x) + seg[2].x) / 2), my = int((int64_t(seg[0].y) + seg[2].y) / 2);
    double d = std::hypot(seg[1].x - mx, seg[1].y - my);
    double g = strength * 0.05;
    if (d > limit) g = g * limit / d;
    _VRECORD& r = st.PointAt(m);
    r.ctrlX = pkTruncToInt(seg[1].x * (1 - g) + mx * g);
    r.ctrlY = pkTruncToInt(seg[1].y * (1 - g) + my * g);
  }
  for (int m : listed) {
    size_t i = indexOf(m);
    _VRECORD& r = st.PointAt(m);
    if (i > 0) {
      _VRECORD& prev = st.PointAt(chain[i - 1]);
      prev.endX = int((int64_t(prev.ctrlX) + r.ctrlX) / 2);
      prev.endY = int((int64_t(prev.ctrlY) + r.ctrlY) / 2);
    }
    if (i + 1 < chain.size()) {
      const _VRECORD& next = st.PointAt(chain[i + 1]);
      r.endX = int((int64_t(r.ctrlX) + next.ctrlX) / 2);
      r.endY = int((int64_t(r.ctrlY) + next.ctrlY) / 2);
    }
  }
  pkUniteRect(changed, GetPiecesRect(stroke, listed));
  st.UpdateStrokeBounds(stroke);
  st.NormalizePressurePositions(stroke);
  return true;
}

bool PKVectorSelSmooth::RemoveShortStrokes(std::vector<int>& strokes, int c, KxRect& changed) {
  PKVectorPacket& st = m_db->Store();
  bool any = false;
  for (size_t i = 0; i < strokes.size();) {
    int s = strokes[i];
    // The line's own extent: the pen's margin in `bounds` would keep every
    // stroke wider than a short length.
    KxRect box;
    double total = 0;
    int previous = 0;
    for (int p = st.StrokeAt(s).firstPoint; p != 0; previous = p, p = st.NextPoint(p)) {
      KxPoint seg[3];
      PieceOf(st, s, p, previous, seg);
      total += pkSegmentLength(seg);
      KxRect b = BoxOf(seg);
      box = box.IsRectEmpty() ? b : KxRect(std::min(box.left, b.left), std::min(box.top, b.top),
                                           std::max(box.right, b.right), std::max(box.bottom, b.bottom));
    }
    if (box.Width() - 1 <= c && box.Height() - 1 <= c && total < c) {
      const int32_t* b = st.StrokeAt(s).bounds;
      pkUniteRect(changed, KxRect(b[0], b[1], b[2], b[3]));
      m_db->DeleteStroke(s);
      strokes.erase(strokes.begin() + long(i));
      any = true;
      continue;
    }
    ++i;
  }
  return any;
}

bool PKVectorSelSmooth::SmoothStrokes(const std::vector<int>& strokes, int s, KxRect& changed) {
  const int minimum = 24 * s, spacing = 8 * s;
  PKVectorSelScaleChg even;
  even.SetLayer(GetLayer());
  if (GetMask()) {
    even.SetMask(GetMask(), GetMaskOrigin());
    even.SetTargetRect(GetTargetRect());
  } else if (IsRectTest()) {
    even.SetTargetRect(GetTargetRect());
  }
  for (int k : strokes) FixPieceLengths(k, minimum, changed);
  bool any = false;
  for (int k : strokes) any |= SmoothPoints(k, s, minimum, changed);
  for (int k : strokes) even.EvenSamples(m_db->Store(), k, spacing, changed);
  if (any) {
    for (int k : strokes) {
      m_db->Search().RemoveStroke(m_db->Store(), k);
      m_db->Search().InsertStroke(m_db->Store(), k);
    }
  }
  return any;
}

bool PKVectorSelSmooth::JoinEnds(std::vector<int>& strokes, int gap, KxRect& changed) {
  PKVectorSelConnect connect;
  connect.SetLayer(GetLayer());
  if (GetMask()) {
    connect.SetMask(GetMask(), GetMaskOrigin());
    connect.SetTargetRect(GetTargetRect());
  } else if (IsRectTest()) {
    connect.SetTargetRect(GetTargetRect());
  }
  std::vector<int> result = strokes, gone;
  auto isGone = [&](int s) { return std::find(gone.begin(), gone.end(), s) != gone.end(); };
  auto drop = [&](int s) { result.erase(std::remove(result.begin(), result.end(), s), result.end()); };
  bool any = false;
  for (int s : strokes) {
    if (isGone(s)) continue;
    int made = 0;
    KxTArray<int> consumed;
    KxRect area;
    if (!connect.ConnectStroke(*m_db, *m_db, gap, s, made, consumed, area)) continue;
    any = true;
    drop(s);
    gone.push_back(s);
    for (int k = 0; k < consumed.GetSize(); ++k) {
      drop(consumed[k]);
      gone.push_back(consumed[k]);
    }
    // Stroke slots are reused: the new stroke may carry a consumed one's index.
    gone.erase(std::remove(gone.begin(), gone.end(), made), gone.end());
    result.push_back(made);
    pkUniteRect(changed, area);
  }
  if (any) strokes = result;
  return any;
}

bool PKVectorSelSmooth::Apply(std::vector<int>& strokes, int joinGap, int s, int shortLength, const KxRect& area,
                              KxRect& changed, PKDoItemVectorLayer* undo, bool compact) {
  if (undo && m_vector) undo->SaveRect(PKDoItemVectorLayer::kBefore, &area, *m_vector, area);
  bool r = joinGap > 0 && JoinEnds(strokes, joinGap, changed);
  if (shortLength > 0) r = RemoveShortStrokes(strokes, shortLength, changed) || r;
  if (s > 0) r = SmoothStrokes(strokes, s, changed) || r;
  if (compact) m_db->Compact();
  if (undo && m_vector) undo->SaveRect(PKDoItemVectorLayer::kAfter, &area, *m_vector, area);
  m_db->Store().CheckCapacity(true, 2);
  return r;
}

bool PKVectorSelSmooth::Run(PKVector& vector, int joinGap, int strength, int shortLength, bool widen,
                            KxVOffscreen* mask, const KxPoint& maskOrigin, const KxRect& area, KxRect& changed,
                            PKDoItemVectorLayer* undo) {
  changed = KxRect();
  Reset();
  m_vector = &vector;
  m_db = &vector.DataBase();
  SetLayer(vector.GetLayer());
  PKVectorPacket& st = m_db->Store();
  std::vector<int> strokes;
  KxVOffscreenAutoLock lock;
  if (mask) {
    SetMask(mask, maskOrigin);
    lock.Lock(mask, 0);
    KxRect target = MaskRectToVector(area);
    SetTargetRect(target);
    m_db->Search().FindInRect(st, target);
    for (int s : m_db->Search().GetResults())
      if (IsStrokeInside(st, s, 0)) strokes.push_back(s);
  } else {
    for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) strokes.push_back(s);
  }
  if (strokes.empty()) {
    Reset();
    return false;
  }
  KxRect box;
  for (int s : strokes) {
    const int32_t* b = st.StrokeAt(s).bounds;
    pkUniteRect(box, KxRect(b[0], b[1], b[2], b[3]));
  }
  if (widen) {
    box.InflateRect(joinGap, joinGap);
    SetMask(nullptr, KxPoint());
    SetTargetRect(box);
    m_db->Search().FindInRect(st, box);
    for (int s : m_db->Search().GetResults()) {
      const int32_t* b = st.StrokeAt(s).bounds;
      pkUniteRect(box, KxRect(b[0], b[1], b[2], b[3]));
    }
  }
  bool room = st.CheckCapacity(false, 2);
  KxRect work = box;
  if (!room && GetLayer()) work = PixelToVectorRect(KxRect(0, 0, GetLayer()->GetWidth(), GetLayer()->GetHeight()));
  KxRect moved;
  bool result = false;
  try {
    result = Apply(strokes, joinGap, strength, shortLength, work, moved, undo, !room);
  } catch (const KxException& e) {
    Reset();
    if (e.GetErrorCode() == KXERR_USER_ABORT && undo) {
      undo->SaveRect(PKDoItemVectorLayer::kAfter, &work, vector, work);
      changed = VectorToPixelRect(moved);
    }
    throw;
  }
  if (result) changed = VectorToPixelRect(moved);
  Reset();
  return result;
}

}  // namespace PKTOOL
