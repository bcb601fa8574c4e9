#include "PKVectorIntersect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKSelectArea.h"
#include "PKVectorDataBase.h"

namespace PKTOOL {

namespace {

// The walk across a segment steps one unit at a time; segments longer than
// this many units (coordinates from a file) are walked in coarser steps.
constexpr int64_t kMaxWalkSteps = int64_t(1) << 20;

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

int PKVectorIntersect::FindBoundaryCrossing(const KxPoint seg[3], KxPoint first[3], KxPoint second[3],
                                            double& t) const {
  if (pkSegmentLength(seg) <= 4) return 0;
  int64_t dx = int64_t(seg[2].x) - seg[0].x, dy = int64_t(seg[2].y) - seg[0].y;
  bool walkY = std::llabs(dx) < std::llabs(dy);
  int64_t from = walkY ? seg[0].y : seg[0].x, to = walkY ? seg[2].y : seg[2].x;
  if (from == to) return 0;
  int64_t span = std::llabs(to - from);
  int64_t step = std::max<int64_t>(1, (span + kMaxWalkSteps - 1) / kMaxWalkSteps) * (to > from ? 1 : -1);
  KxPointD p[3] = {{double(seg[0].x), double(seg[0].y)}, {double(seg[1].x), double(seg[1].y)},
                   {double(seg[2].x), double(seg[2].y)}};
  int reference = -1;
  for (int64_t v = from; to > from ? v < to : v > to; v += step) {
    double other[2], ts[2];
    // Crossings with y = v when walking y, x = v when walking x.
    int n = GetCurveCrossings(p, !walkY, double(v), other, ts);
    if (n <= 0) continue;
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
  double s = a + b > 0 ? h * a / (a + b) : 0;
  size_t i = 0;
  while (i < e.size() && e[i].position < s) A.push_back(e[i++]);
  _VVPRESSURE split = e[std::min(i, e.size() - 1)];
  size_t rest = i;
  if (i < e.size()) {
    if (double(e[i].position) == s) {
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
    if (k + 1 == e.size()) v.position = float(b);
    B.push_back(v);
  }
}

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
  r.next = p;
  KxTArray<_VVPRESSURE> values;
  for (const _VVPRESSURE& v : entries) values.Add(v);
  try {
    store.SetPressures(p, values);
  } catch (...) {
    store.FreePoint(p);
    throw;
  }
  if (lastPoint)
    store.PointAt(lastPoint).next = p;
  else
    store.StrokeAt(piece).firstPoint = p;
  lastPoint = p;
}

void PKVectorIntersect::ClosePiece(PKVectorPacket& store, int piece) {
  if (store.StrokeAt(piece).firstPoint == 0) {
    store.DeleteStroke(piece);
    return;
  }
  store.StrokeAt(piece).widthFactor = 1.0f;
  store.UpdateStrokeBounds(piece);
}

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
  if (!any && store.GetLastStroke() != 0 && store.GetLastStroke() == piece) store.DeleteStroke(piece);
  return any;
}

int PKVectorIntersect::Run(PKVectorDataBase& db, const KxRect& candidates, KxRect& out, int type) {
  out = KxRect();
  if (!GetLayer()) SetLayer(db.GetLayer());
  db.Search().FindInRect(db.Store(), candidates);
  std::vector<int32_t> list = db.Search().GetResults();
  if (list.empty()) return 0;
  const PKVectorPacket& src = db.Store();
  int anyTaken = 0;
  for (int k : list) {
    int taken = 0;
    switch (type) {
      case kCut: taken = SplitStrokeByRegion(src, k); break;
      case kTouching: taken = IsStrokeInside(src, k, 0); break;
      case kInside: taken = IsStrokeInside(src, k, 1); break;
      default: taken = 0;
    }
    if (taken) {
      m_touched.Add(k);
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
  KxVOffscreenAutoLock lock(mask, 0);
  KxRect target = MaskRectToVector(maskRect);
  SetTargetRect(target);
  return Run(db, target, out, type);
}

int PKVectorIntersect::RunInSelection(PKVectorDataBase& db, PKSelectArea* selection, KxRect& out, int type) {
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

bool PKVectorIntersect::CopyResultTo(PKVectorDataBase& db) const {
  db.Reset();
  if (m_inside.GetFirstStroke() == 0) return false;
  for (int s = m_inside.GetFirstStroke(); s != 0; s = m_inside.NextStroke(s)) db.ImportStroke(m_inside, s, false);
  return true;
}

}  // namespace PKTOOL
