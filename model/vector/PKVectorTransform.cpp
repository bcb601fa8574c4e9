/*
 * Holds a pending transform of strokes in work stores until it is committed. Begin separates the
 * source strokes and keeps the inside pieces in m_saved; each Apply copies them afresh, maps their
 * points, optionally scales pressures, clips the result and leaves it in m_transformed. Apply does
 * not alter m_saved, so rounding does not build up over repeated previews. Commit uses the stroke
 * numbers recorded by Begin, so the source must not change in between. Initialize comes before all
 * of these, and Reset or a new Begin drops the pending state.
 */
#include "PKVectorTransform.h"

#include <algorithm>
#include <cmath>

#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKSelectAreaBase.h"
#include "PKVectorPoolFull.h"
#include "PKVectorData.h"

namespace PKTOOL {

namespace {

KxRect BoundsOf(const _VPACKET& s) { return KxRect(s.bounds[0], s.bounds[1], s.bounds[2], s.bounds[3]); }

double DistanceToSegment(const KxPoint& p, const KxPoint& a, const KxPoint& b) {
  double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

int RoundHalfAway(double v) {
  v = std::clamp(v, double(INT32_MIN), double(INT32_MAX));
  return int(std::lround(v));
}

// The unit-square parameters of a source point with the perspective
// corrections applied.
void Parameters(const KxPoint src[4], double x, double y, const PKVectorTransform::Measures& m, double& u,
                double& v) {
  double W = double(src[2].x) - src[1].x, H = double(src[1].y) - src[0].y;
  // Points beyond the source frame are clamped to its edge. Callers rule out a W or H of zero.
  u = std::clamp((x - src[1].x) / W, 0.0, 1.0);
  v = std::clamp((y - src[0].y) / H, 0.0, 1.0);
  // The ends 0 and 1 stay fixed while points between them shift towards the shorter edge: with p =
  // 0.5, u = 0.5 becomes 0.5 / 0.75 = 0.667.
  if (m.r3 != m.r4) u = u / (u * (1 - m.p) + m.p);
  if (m.r1 != m.r2) v = v / (v * (1 - m.q) + m.q);
}

void RebuildTree(PKVectorDataBase& db) {
  PKVectorSearch& tree = db.Search();
  KxRect area = tree.GetArea();
  tree.Terminate();
  tree.Initialize(area);
  PKVectorPacket& st = db.Store();
  for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) {
    // The old node and slot refer to the tree just terminated, so they are cleared before the
    // stroke is inserted again.
    st.StrokeAt(s).searchNode = st.StrokeAt(s).searchSlot = 0;
    tree.InsertStroke(st, s);
  }
}

void Empty(PKVectorDataBase& db) {
  KxRect area = db.Search().GetArea();
  db.Reset();
  db.Search().Terminate();
  db.Search().Initialize(area);
}

}  // namespace

PKVectorTransform::PKVectorTransform() = default;

PKVectorTransform::~PKVectorTransform() {
  if (!m_initialized) return;
  m_saved.Terminate();
  m_transformed.Terminate();
  m_remaining.Terminate();
}

void PKVectorTransform::Initialize(PKVectorDataBase& source) {
  if (m_initialized) return;
  SetLayer(source.GetLayer());
  m_separation.SetLayer(source.GetLayer());
  m_transformed.SetLayer(source.GetLayer());
  m_remaining.SetLayer(source.GetLayer());
  m_saved.Initialize();
  m_transformed.Initialize();
  m_remaining.Initialize();
  m_transformed.Search().Initialize(source.Search().GetArea());
  m_remaining.Search().Initialize(source.Search().GetArea());
  m_undo = nullptr;
  m_oldArea = m_previewBounds = KxRect();
  m_initialized = true;
}

void PKVectorTransform::Reset() {
  m_separation.Reset();
  m_saved.Reset();
  Empty(m_transformed);
  Empty(m_remaining);
  m_undo = nullptr;
  m_oldArea = m_previewBounds = KxRect();
}

bool PKVectorTransform::Begin(PKVectorDataBase& source, PKSelectAreaBase* selection, const KxRect* rect,
                              PKDoItemVectorLayer* undo, KxRect& out, int type) {
  Reset();
  out = KxRect();
  // The target also clips the result of each Apply, even when a selection chose the strokes.
  // Without rect it is the whole layer.
  if (rect) {
    m_target = *rect;
  } else {
    PKLayer* layer = GetLayer();
    m_target = PixelToVectorRect(KxRect(0, 0, layer ? layer->GetWidth() : 0, layer ? layer->GetHeight() : 0));
  }
  KxRect taken;
  int any = selection ? m_separation.RunInSelection(source, selection, taken, type)
                      : m_separation.RunInRect(source, m_target, taken, type);
  if (!any) return false;
  // m_remaining collects what stays in place, for callers to read; Commit works from m_separation
  // instead.
  for (int s : m_separation.Untouched()) m_remaining.ImportStroke(source.Store(), s, false);
  PKVectorPacket& outside = m_separation.Outside();
  for (int s = outside.GetFirstStroke(); s != 0; s = outside.NextStroke(s)) m_remaining.ImportStroke(outside, s, false);
  m_oldArea = m_separation.GetTargetRect();
  int reach = 0;
  PKVectorPacket& inside = m_separation.Inside();
  for (int s = inside.GetFirstStroke(); s != 0; s = inside.NextStroke(s)) {
    m_saved.CopyStroke(inside, s);
    m_transformed.ImportStroke(inside, s, false);
    const _VPACKET& k = inside.StrokeAt(s);
    pkUniteRect(m_previewBounds, BoundsOf(k));
    // The old area has to cover the pen width around the curves, so the widest reach is kept: a
    // tipSize of 47 with widthFactor 0.5 gives 24 units on each side.
    reach = std::max(reach, pkTruncToInt((double(k.pen.tipSize) + 1.0) * k.widthFactor));
  }
  m_oldArea.InflateRect(reach, reach);
  // The undo item is not owned here and must live until Commit.
  m_undo = undo;
  out = VectorToPixelRect(m_previewBounds);
  return true;
}

PKVectorTransform::Measures PKVectorTransform::MeasureEdges(const KxPoint S[4], const KxPoint D[4]) {
  Measures m;
  // Each ratio uses the distance from a corner to the opposite side, which in a slanted
  // quadrilateral can be shorter than the edge. A 100 x 100 source mapped to a 200 x 50 rectangle
  // gives r1 = r2 = 2, r3 = r4 = 0.5 and p = q = 1.
  m.r1 = DistanceToSegment(D[0], D[2], D[3]) / std::fabs(double(S[0].x) - S[3].x);
  m.r2 = DistanceToSegment(D[1], D[2], D[3]) / std::fabs(double(S[1].x) - S[2].x);
  m.r3 = DistanceToSegment(D[0], D[1], D[2]) / std::fabs(double(S[0].y) - S[1].y);
  m.r4 = DistanceToSegment(D[3], D[1], D[2]) / std::fabs(double(S[2].y) - S[3].y);
  m.p = m.r4 / m.r3;
  m.q = m.r2 / m.r1;
  return m;
}

KxPoint PKVectorTransform::MapPoint(const KxPoint S[4], const KxPoint D[4], const KxPoint& pt, const Measures& m) {
  // A source without width or height has no parameters, so the point stays where it is.
  if (S[1].y == S[0].y || S[2].x == S[1].x) return pt;
  double u, v;
  Parameters(S, pt.x, pt.y, m, u, v);
  // v picks a point on the left edge and one on the right, and u picks between them. With that 200
  // x 50 target and both frames at the origin, (50, 50) gives (0, 25) and (200, 25), hence (100,
  // 25).
  double lx = D[0].x + v * (double(D[1].x) - D[0].x), ly = D[0].y + v * (double(D[1].y) - D[0].y);
  double rx = D[3].x + v * (double(D[2].x) - D[3].x), ry = D[3].y + v * (double(D[2].y) - D[3].y);
  return KxPoint(RoundHalfAway(lx + u * (rx - lx)), RoundHalfAway(ly + u * (ry - ly)));
}

void PKVectorTransform::ScalePressures(const KxPoint S[4], PKVectorPacket& store, int point, const KxPoint& a,
                                       const KxPoint& b, const Measures& m) {
  if (S[1].y == S[0].y || S[2].x == S[1].x) return;
  int n = store.CountPressures(point);
  if (n == 0) return;
  KxTArray<_VVPRESSURE> e;
  store.GetPressures(point, e);
  for (int i = 0; i < n; ++i) {
    // Entries are spread evenly by index along the straight line from a to b, not by their stored
    // positions.
    double f = n > 1 ? double(i) / (n - 1) : 0.0;
    double px = a.x + f * (double(b.x) - a.x), py = a.y + f * (double(b.y) - a.y);
    double u, v;
    Parameters(S, std::trunc(px), std::trunc(py), m, u, v);
    double h = m.r1 * (1 - v) + m.r2 * v;
    double s = m.r3 * (1 - u) + m.r4 * u;
    // The smaller scale wins, so in the 200 x 50 case a pressure of 0.8 becomes 0.4.
    e[i].pressure = float(e[i].pressure * std::min(s, h));
  }
  store.PutPressures(point, e);
}

void PKVectorTransform::TransformStroke(PKVectorPacket& store, int stroke, const KxPoint S[4], const KxPoint D[4],
                                        const Measures& m) const {
  _VPACKET& s = store.StrokeAt(stroke);
  if (s.firstPoint == 0) return;
  KxPoint start(s.startX, s.startY);
  KxPoint mapped = MapPoint(S, D, start, m);
  s.startX = mapped.x, s.startY = mapped.y;
  for (int p = s.firstPoint; p != 0; p = store.NextPoint(p)) {
    _VRECORD& r = store.PointAt(p);
    // The unmapped end is kept before the record is overwritten, because ScalePressures needs
    // source coordinates and the next piece starts there.
    KxPoint end(r.endX, r.endY);
    KxPoint c = MapPoint(S, D, KxPoint(r.ctrlX, r.ctrlY), m), e = MapPoint(S, D, end, m);
    r.ctrlX = c.x, r.ctrlY = c.y, r.endX = e.x, r.endY = e.y;
    if (m_changeWidth) ScalePressures(S, store, p, start, end, m);
    start = end;
  }
  store.StrokeAt(stroke).drawFlags |= kVDrawWidthPressure;
  store.UpdateStrokeBounds(stroke);
  // Pressure positions are distances along a piece, and moving the points has changed the piece
  // lengths.
  store.NormalizePressurePositions(stroke);
}

bool PKVectorTransform::Apply(const KxPoint S[4], const KxPoint D[4], KxRect& out, bool changeWidth) {
  out = KxRect();
  m_changeWidth = changeWidth;
  Empty(m_transformed);
  Measures m = MeasureEdges(S, D);
  PKVectorPacket& work = m_transformed.Store();
  for (int s = m_saved.GetFirstStroke(); s != 0; s = m_saved.NextStroke(s)) {
    int copy = m_transformed.ImportStroke(m_saved, s, false);
    TransformStroke(work, copy, S, D, m);
  }
  // TransformStroke changes bounds only in the store, so the tree is rebuilt before the clip runs
  // on the data base.
  RebuildTree(m_transformed);
  PKVectorIntersect clip;
  clip.SetLayer(GetLayer());
  KxRect ignored;
  if (!clip.RunInRect(m_transformed, m_target, ignored, PKVectorIntersect::kCut)) {
    // With m_transformed empty, a Commit after this failure removes the taken strokes and adds
    // only the outside pieces.
    Empty(m_transformed);
    return false;
  }
  Empty(m_transformed);
  KxRect bounds;
  PKVectorPacket& in = clip.Inside();
  for (int s = in.GetFirstStroke(); s != 0; s = in.NextStroke(s)) {
    m_transformed.ImportStroke(in, s, false);
    pkUniteRect(bounds, BoundsOf(in.StrokeAt(s)));
  }
  if (in.GetFirstStroke() == 0) return false;
  // The result covers the previous preview as well as the new one, so it must be formed before
  // m_previewBounds is replaced.
  KxRect both = m_previewBounds;
  pkUniteRect(both, bounds);
  out = VectorToPixelRect(both);
  m_previewBounds = bounds;
  return true;
}

bool PKVectorTransform::GetOldAreaRect(const KxRect& pixels, KxRect& out) const {
  KxRect meet;
  if (!IntersectRect(meet, PixelToVectorRect(pixels), m_oldArea)) return false;
  out = VectorToPixelRect(meet);
  return true;
}

void PKVectorTransform::GetAffectedPixelRect(KxRect& out) const {
  KxRect both = m_oldArea;
  pkUniteRect(both, m_previewBounds);
  out = VectorToPixelRect(both);
}

bool PKVectorTransform::Commit(PKVectorDataBase& source, int layerId, KxRect& out) {
  out = KxRect();
  KxRect area;
  // The bounds must be read before the taken strokes are deleted. Both undo snapshots then use
  // this one area.
  for (int s : m_separation.Touched()) pkUniteRect(area, BoundsOf(source.Store().StrokeAt(s)));
  pkUniteRect(area, m_previewBounds);
  PKLayer* layer = GetLayer();
  auto* store = dynamic_cast<PKVectorUndoStore*>(layer ? layer->GetVectorData() : nullptr);
  // Without a layer or a store of the undo type, the commit goes ahead and records nothing.
  PKDoItemVectorLayer* undo = store ? m_undo : nullptr;
  if (undo) {
    undo->SetLayerId(layerId);
    undo->SaveRect(PKDoItemVectorLayer::kBefore, &area, *store, area);
  }
  // The pieces left outside go in before the taken strokes leave, so a
  // failure keeps every source stroke.
  KxTArray<int> added;
  PKVectorPacket& outside = m_separation.Outside();
  try {
    for (int s = outside.GetFirstStroke(); s != 0; s = outside.NextStroke(s))
      added.Add(source.ImportStroke(outside, s, false));
  } catch (...) {
    for (int s : added) source.DeleteStroke(s);
    throw;
  }
  for (int s : m_separation.Touched()) source.DeleteStroke(s);
  PKVectorPacket& moved = m_transformed.Store();
  // A store that fills up drops the pieces not imported yet.
  try {
    for (int s = moved.GetFirstStroke(); s != 0; s = moved.NextStroke(s)) {
      source.ImportStroke(moved, s, false);
      if (!source.Store().CheckCapacity(false, 1)) break;
    }
  } catch (const PKVectorPoolFull&) {
  }
  // This is also reached after a full pool, so the record shows what was really stored.
  if (undo) undo->SaveRect(PKDoItemVectorLayer::kAfter, &area, *store, area);
  out = VectorToPixelRect(area);
  source.Store().CheckCapacity(true, 2);
  return true;
}

}  // namespace PKTOOL
