/*
 * Changes the drawn width of vector strokes by rewriting the pressure values stored along them,
 * within a mask or over whole strokes. Run picks the strokes and the undo area and hands them to
 * Apply, which first evens out the spacing of the pressure entries. For one stroke after another,
 * Apply then flattens the entries into m_samples, computes new pressures, moves a large common
 * factor into the pen's tip size, smooths the edge of the region and writes the values back. These
 * steps share m_samples and depend on this order, since the samples hold entry indexes that
 * evening out would make stale.
 */
#include "PKVectorSelScaleChg.h"

#include <algorithm>
#include <cmath>

#include "KxAbort.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKVectorData.h"
#include "PKVectorDataBase.h"
#include "kxErrorCodes.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// The lower limit must stay above zero: WritePressures takes a new pressure of 0 to mean that the
// entry is left alone.
constexpr float kMinPressure = 0.001f;
constexpr float kMaxPressure = 8.0f;

float ClampPressure(float p) {
  // Written as a negated test so that a NaN also ends up at the minimum.
  if (!(p >= kMinPressure)) return kMinPressure;
  return std::min(p, kMaxPressure);
}

// A quadratic curve stays within the hull of its three control points, so this box holds the whole
// piece, though it may be larger than the curve.
KxRect SegmentBox(const KxPoint seg[3]) {
  return KxRect(std::min({seg[0].x, seg[1].x, seg[2].x}), std::min({seg[0].y, seg[1].y, seg[2].y}),
                std::max({seg[0].x, seg[1].x, seg[2].x}), std::max({seg[0].y, seg[1].y, seg[2].y}));
}

// A box that may be a single point still counts when united.
void UnitePoints(KxRect& out, bool& any, const KxRect& r) {
  if (!any) {
    out = r;
    any = true;
    return;
  }
  out.left = std::min(out.left, r.left);
  out.top = std::min(out.top, r.top);
  out.right = std::max(out.right, r.right);
  out.bottom = std::max(out.bottom, r.bottom);
}

// Clamped addition keeps a box near the integer limits from wrapping round to the other side.
KxRect Widened(const KxRect& r, int w) {
  return KxRect(pkAddClamped(r.left, -int64_t(w)), pkAddClamped(r.top, -int64_t(w)), pkAddClamped(r.right, w),
                pkAddClamped(r.bottom, w));
}

// Null when there is no layer or its vector data is not an undo store; the callers then skip the
// undo saves.
PKVectorUndoStore* UndoStoreOf(PKVectorDataBase& db) {
  PKLayer* layer = db.GetLayer();
  PKVectorData* data = layer ? layer->GetVectorData() : nullptr;
  return dynamic_cast<PKVectorUndoStore*>(data);
}

}  // namespace

// For example, a tip size of 30 with a width factor of 2 gives (30 + 18) * 2 = 96.
int pkStrokeDrawnWidth(const _VPACKET& s) { return qzDouble2Int((double(s.pen.tipSize) + 18.0) * s.widthFactor); }

PKVectorSelScaleChg::PKVectorSelScaleChg() { m_samples.reserve(256); }

PKVectorSelScaleChg::~PKVectorSelScaleChg() = default;

int PKVectorSelScaleChg::Reset() {
  m_samples.clear();
  return PKVectorFilter::Reset();
}

// Thins out entries around i while keeping the pressure peaks and the positions of both ends.
// Returns 0 when nothing was removed, 1 after an inner removal and 2 when i was the last entry. At
// least two entries remain.
int PKVectorSelScaleChg::RemoveCloseEntry(std::vector<_VVPRESSURE>& e, int i) {
  int n = int(e.size());
  if (n <= 2 || i <= 0 || i >= n) return 0;
  if (i < n - 1) {
    // The stronger of entries i and i + 1 survives at the later position. Positions 0, 40, 200
    // with pressures 0.5, 0.9, 0.6 and i = 1 become 0 and 200 with 0.5 and 0.9.
    if (e[i].pressure > e[i + 1].pressure) {
      e[i].position = e[i + 1].position;
      e.erase(e.begin() + i + 1);
    } else {
      e.erase(e.begin() + i);
    }
    return 1;
  }
  // At the end of the list the stronger of the last two survives at the final position, so the
  // entries still reach the end of the piece.
  if (!(e[i].pressure > e[i - 1].pressure)) {
    e[i - 1].position = e[i].position;
    e.erase(e.begin() + i);
  } else {
    e.erase(e.begin() + i - 1);
  }
  return 2;
}

int PKVectorSelScaleChg::InsertMidEntry(std::vector<_VVPRESSURE>& e, int i) {
  if (i <= 0 || i >= int(e.size()) || int(e.size()) >= kMaxEntriesPerSegment) return 0;
  const _VVPRESSURE& a = e[i - 1];
  const _VVPRESSURE& b = e[i];
  // Built as a separate value before the insertion, which may move the vector's storage and leave
  // a and b dangling.
  _VVPRESSURE m{(a.pressure + b.pressure) / 2, (a.value1 + b.value1) / 2, (a.value2 + b.value2) / 2,
                (a.position + b.position) / 2};
  e.insert(e.begin() + i, m);
  return 1;
}

// Drops entries closer together than spacing and splits wide gaps, in the pieces that lie inside
// the region. The return value tells whether any piece was inside, not whether an entry changed.
int PKVectorSelScaleChg::EvenSamples(PKVectorPacket& store, int stroke, int spacing, KxRect& rect) {
  const _VPACKET& s = store.StrokeAt(stroke);
  bool anyInside = false, anyChanged = false;
  KxRect inside;
  KxPoint start(s.startX, s.startY);
  KxTArray<_VVPRESSURE> stored;
  std::vector<_VVPRESSURE> e;
  for (int p = s.firstPoint; p != 0; p = store.NextPoint(p)) {
    const _VRECORD& r = store.PointAt(p);
    KxPoint seg[3] = {start, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
    bool first = p == s.firstPoint, last = store.NextPoint(p) == 0;
    // Advanced before the skips below, because the next piece starts where this one ends even when
    // this one is passed over.
    start = seg[2];
    if (!IsSegmentInside(seg, 0)) continue;
    // A straight level or upright piece has a flat box that still counts.
    UnitePoints(inside, anyInside, SegmentBox(seg));
    // The first and last pieces count for the redraw area but keep their entries as they are.
    if (first || last) continue;
    int n = store.GetPressures(p, stored);
    e.assign(stored.begin(), stored.begin() + n);
    bool changed = false;
    // Each step removes or inserts one entry or moves on; insertions stop at
    // the per-segment limit, so the walk ends.
    for (int i = 1; i < int(e.size());) {
      float gap = e[i].position - e[i - 1].position;
      if (gap < float(spacing) && e.size() > 2) {
        int how = RemoveCloseEntry(e, i);
        changed = true;
        // The removal shortened the list at its end, so the new last entry is measured against its
        // neighbour again. In the other case i already points at the entry that moved up.
        if (how == 2) i = int(e.size()) - 1;
        continue;
      }
      // Halving repeats until the gap is small enough or the limit is reached: positions 0 and
      // 1000 become 0, 250, 500, 750 and 1000.
      if (gap > 480.0f && InsertMidEntry(e, i)) {
        changed = true;
        continue;
      }
      ++i;
    }
    if (changed) {
      KxTArray<_VVPRESSURE> values;
      for (const _VVPRESSURE& v : e) values.Add(v);
      store.ClearPressures(p);
      store.SetPressures(p, values);
      anyChanged = true;
    }
  }
  if (anyInside) pkUniteRect(rect, Widened(inside, std::max(1, pkStrokeDrawnWidth(store.StrokeAt(stroke)))));
  if (anyChanged) store.UpdateStrokeBounds(stroke);
  return anyInside ? 1 : 0;
}

// Turns the stroke's pressure entries into samples in drawing order, with their place on the curve
// and whether that place is inside. The last record of the chain is handed back in lastPoint,
// which SmoothEdge needs.
int PKVectorSelScaleChg::BuildSamples(const PKVectorPacket& store, int stroke, int& lastPoint) {
  m_samples.clear();
  const _VPACKET& s = store.StrokeAt(stroke);
  // Such a stroke does not use its stored pressures. Its samples start at 1 and are marked for
  // writing, outside the region too, because Apply later switches pressure on for the whole
  // stroke.
  bool constant = !(s.drawFlags & kVDrawWidthPressure);
  KxPoint start(s.startX, s.startY);
  lastPoint = 0;
  for (int p = s.firstPoint; p != 0; p = store.NextPoint(p)) {
    lastPoint = p;
    const _VRECORD& r = store.PointAt(p);
    KxPoint seg[3] = {start, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
    start = seg[2];
    KxRect box = SegmentBox(seg);
    int count = store.CountPressures(p);
    double L = pkSegmentLength(seg);
    // At least one step per entry and at most 32, which the arrays of 33 points can hold. A length
    // of 960 with 4 entries gives 10 steps. The inner minimum keeps the conversion to int in
    // range.
    int n = std::clamp(std::max(int(std::min(L / 96.0, 1e6)), count), 1, 32);
    double params[33];
    GetCurveArcParams(seg, n, params);
    KxPointD pts[33];
    KxPointD p0(seg[0].x, seg[0].y), p1(seg[1].x, seg[1].y), p2(seg[2].x, seg[2].y);
    double T = 0;
    for (int k = 0; k <= n; ++k) {
      pts[k] = pkQuadPoint(p0, p1, p2, params[k]);
      if (k) T += std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
    }
    int cursor = 0;
    double walked = 0;
    int j = 0;
    for (int q = r.firstPressure; q != 0; ++j) {
      const _VPRES& e = store.PresAt(q);
      KxPoint at;
      if (j == 0) {
        at = seg[0];
      } else if (j == count - 1) {
        at = seg[2];
      } else {
        // The entry's place along the equal-arc points, walked on from the
        // previous entry's.
        double target = L > 0 ? T * e.position / L : 0;
        // Fallback for a target that rounding has put just past the last chord.
        at = seg[2];
        // The cursor and the walked length carry over between entries, so this relies on positions
        // that do not decrease within a piece.
        while (cursor < n) {
          const KxPointD& a = pts[cursor];
          const KxPointD& b = pts[cursor + 1];
          double chord = std::hypot(b.x - a.x, b.y - a.y);
          if (walked + chord >= target) {
            double f = chord > 0 ? (target - walked) / chord : 1.0;
            at = KxPoint(pkTruncToInt(a.x + (b.x - a.x) * f), pkTruncToInt(a.y + (b.y - a.y) * f));
            break;
          }
          walked += chord;
          ++cursor;
        }
      }
      _VPRESSCALE v{};
      v.x = at.x, v.y = at.y;
      v.entry = q;
      v.point = p;
      v.inside = IsPointInside(at);
      v.pressure = constant ? 1.0f : e.pressure;
      v.changed = constant ? 1 : 0;
      v.newPressure = constant ? 1.0f : 0.0f;
      v.box = box;
      m_samples.push_back(v);
      // An entry that links to itself ends the chain, just as a zero link does.
      q = e.next == q ? 0 : e.next;
    }
  }
  return int(m_samples.size());
}

// Changes the samples inside the region, while maximum and minimum also take in those outside,
// because the tip size they steer belongs to the whole stroke. Since minimum starts at 1, it is
// never reported above 1.
void PKVectorSelScaleChg::ComputePressures(int type, float a, float w, float& maximum, float& minimum) {
  maximum = 0, minimum = 1;
  for (_VPRESSCALE& v : m_samples) {
    if (v.inside) {
      float p = v.pressure;
      switch (type) {
        // The amount is a width in the same units as twice the tip size: with w = 10, an amount of
        // 5 adds 0.25. A tip size that is not positive leaves the pressure alone.
        case kThicken: p = w > 0 ? p + a / (2 * w) : p; break;
        case kThin: p = w > 0 ? p - a / (2 * w) : p; break;
        case kScale:
        case kScale2: p = a * p; break;
        case kSetWidth: p = w > 0 ? a / (2 * w) : p; break;
        default: break;
      }
      v.pressure = ClampPressure(p);
    }
    maximum = std::max(maximum, v.pressure);
    minimum = std::min(minimum, v.pressure);
  }
}

void PKVectorSelScaleChg::RenormaliseWidth(PKVectorPacket& store, int stroke, float maximum, float minimum) {
  // Pressures that peak between 0.5 and 1.5 are left as they are, and so are strokes whose values
  // are too close to zero to divide sensibly.
  if (!(maximum > 1.5f || maximum < 0.5f) || !(maximum * minimum > 0.001f)) return;
  // Tip size times pressure stays the same, apart from clamping: tip 10 with maximum 2 becomes tip
  // 20, and a pressure of 2 becomes 1. Samples outside the region must be rewritten too, since
  // they share the new tip size.
  store.StrokeAt(stroke).pen.tipSize *= maximum;
  for (_VPRESSCALE& v : m_samples) {
    v.pressure = ClampPressure(v.pressure / maximum);
    v.newPressure = v.pressure;
    v.changed = 1;
  }
}

// Softens the step in width where the stroke crosses the region's edge, by averaging seven values
// around a sample. It reads pressure and writes newPressure, so smoothed results do not feed into
// later averages.
void PKVectorSelScaleChg::SmoothEdge(int firstPoint, int lastPoint) {
  const int n = int(m_samples.size());
  if (n == 0) return;
  const float firstP = m_samples[0].pressure, lastP = m_samples[n - 1].pressure;
  auto same = [](const _VPRESSCALE& a, const _VPRESSCALE& b) { return a.x == b.x && a.y == b.y; };
  for (int i = 0; i < n; ++i) {
    _VPRESSCALE& v = m_samples[i];
    // The end of one piece and the start of the next lie on the same point; copying the value
    // keeps the width from jumping at the joint.
    if (i > 0 && same(v, m_samples[i - 1]) && m_samples[i - 1].changed) {
      v.newPressure = m_samples[i - 1].newPressure;
      v.changed = 1;
      continue;
    }
    float sum = v.pressure;
    bool inside = v.inside != 0, outside = v.inside == 0;
    int taken = 0;
    const _VPRESSCALE* lastTaken = &v;
    for (int j = i - 1; j >= 0 && taken < 3; --j) {
      // Samples at the place last taken are skipped, so a joint does not count twice in the
      // average.
      if (same(m_samples[j], *lastTaken)) continue;
      lastTaken = &m_samples[j];
      sum += lastTaken->pressure;
      (lastTaken->inside ? inside : outside) = true;
      ++taken;
    }
    // Places missing beyond the stroke's start are filled with its first pressure, so the divisor
    // of 7 stays right.
    sum += float(3 - taken) * firstP;
    taken = 0;
    lastTaken = &v;
    for (int j = i + 1; j < n && taken < 3; ++j) {
      if (same(m_samples[j], *lastTaken)) continue;
      lastTaken = &m_samples[j];
      sum += lastTaken->pressure;
      (lastTaken->inside ? inside : outside) = true;
      ++taken;
    }
    sum += float(3 - taken) * lastP;
    bool atEnd = v.point == firstPoint || v.point == lastPoint;
    // Averaged when the window holds samples from both sides of the edge, except on the first and
    // last pieces. Three outside values of 1.0 and four inside values of 0.3 give 4.2 / 7 = 0.6.
    if (inside && outside && !atEnd) {
      v.newPressure = ClampPressure(sum / 7.0f);
      v.changed = 1;
    } else if (v.inside) {
      v.newPressure = v.pressure;
      v.changed = 1;
    }
  }
}

// Gives the bare geometry without line width, which the caller has to add. Without a changed
// sample it returns 0 and an empty box.
int PKVectorSelScaleChg::ChangedBounds(KxRect& out) const {
  bool any = false;
  out = KxRect();
  const int n = int(m_samples.size());
  for (int i = 0; i < n; ++i) {
    if (!m_samples[i].changed) continue;
    const _VPRESSCALE& v = m_samples[i];
    // The width of the whole piece follows its samples.
    UnitePoints(out, any, v.box);
    // Reaches two distinct places further each way, so the box also takes in part of the
    // neighbouring pieces.
    for (int dir : {-1, 1}) {
      int found = 0;
      const _VPRESSCALE* last = &v;
      for (int j = i + dir; j >= 0 && j < n && found < 2; j += dir) {
        const _VPRESSCALE& w = m_samples[j];
        if (w.x == last->x && w.y == last->y) continue;
        UnitePoints(out, any, KxRect(w.x, w.y, w.x, w.y));
        last = &w;
        ++found;
      }
    }
  }
  return any ? 1 : 0;
}

int PKVectorSelScaleChg::WritePressures(PKVectorPacket& store, int stroke) {
  int written = 0;
  for (const _VPRESSCALE& v : m_samples) {
    // Zero marks a sample that no step gave a new value; computed values are clamped above it.
    if (v.newPressure == 0) continue;
    store.PresAt(v.entry).pressure = v.newPressure;
    written = 1;
  }
  store.UpdateStrokeBounds(stroke);
  return written;
}

// Evens out all strokes before sampling the first one. Returns 1 when at least one stroke had
// pressures written.
int PKVectorSelScaleChg::Apply(PKVectorDataBase& db, const std::vector<int>& strokes, int type, float amount,
                               const KxRect& area, KxRect& changed, PKDoItemVectorLayer* undo) {
  PKVectorUndoStore* store = undo ? UndoStoreOf(db) : nullptr;
  if (store) undo->SaveRect(PKDoItemVectorLayer::kBefore, &area, *store, area);
  PKVectorPacket& st = db.Store();
  for (int s : strokes) EvenSamples(st, s, 96, changed);
  int success = 0;
  KxAbort abort;
  for (int s : strokes) {
    int lastPoint = 0;
    if (BuildSamples(st, s, lastPoint) > 0) {
      float maximum = 0, minimum = 1;
      ComputePressures(type, amount, st.StrokeAt(s).pen.tipSize, maximum, minimum);
      RenormaliseWidth(st, s, maximum, minimum);
      SmoothEdge(st.StrokeAt(s).firstPoint, lastPoint);
      KxRect r;
      // The old width and the new: a thinned line leaves pixels to clear.
      int width = std::max(1, pkStrokeDrawnWidth(st.StrokeAt(s)));
      if (ChangedBounds(r)) pkUniteRect(changed, Widened(r, width));
      if (WritePressures(st, s)) {
        // Without this flag the stroke would go on being treated as constant in width and the
        // values just written would have no effect.
        st.StrokeAt(s).drawFlags |= kVDrawWidthPressure;
        success = 1;
      }
      width = std::max(1, pkStrokeDrawnWidth(st.StrokeAt(s)));
      if (ChangedBounds(r)) pkUniteRect(changed, Widened(r, width));
    }
    // Checked between strokes, so an abort leaves a stroke either fully rewritten or with its old
    // pressures. Run catches the resulting exception.
    if (GetAbortCheck()) abort.CheckAbort();
  }
  if (success) {
    // New pressures and tip sizes change the strokes' bounds, so the search structure has to file
    // them again.
    for (int s : strokes) {
      db.Search().RemoveStroke(st, s);
      db.Search().InsertStroke(st, s);
    }
  }
  if (store) undo->SaveRect(PKDoItemVectorLayer::kAfter, &area, *store, area);
  return success;
}

int PKVectorSelScaleChg::Run(PKVectorDataBase& db, int type, float amount, int wholeStroke, KxVOffscreen* mask,
                             const KxPoint& origin, const KxRect& maskRect, KxRect& out,
                             PKDoItemVectorLayer* undo) {
  out = KxRect();
  Reset();
  // A layer set by the caller beforehand takes precedence over the data base's own.
  if (!GetLayer()) SetLayer(db.GetLayer());
  KxVOffscreenAutoLock lock;
  std::vector<int> strokes;
  PKVectorPacket& st = db.Store();
  if (mask) {
    SetMask(mask, origin);
    lock.Lock(mask, 0);
    KxRect target = MaskRectToVector(maskRect);
    SetTargetRect(target);
    // The rectangle search gives candidates; the test against the mask then decides which strokes
    // are taken.
    db.Search().FindInRect(st, target);
    for (int s : db.Search().GetResults())
      if (IsStrokeInside(st, s, 0)) strokes.push_back(s);
  } else {
    for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) strokes.push_back(s);
  }
  if (strokes.empty()) {
    Reset();
    return 0;
  }
  KxRect area;
  bool anyArea = false;
  float widest = 0;
  for (int s : strokes) {
    const _VPACKET& k = st.StrokeAt(s);
    UnitePoints(area, anyArea, KxRect(k.bounds[0], k.bounds[1], k.bounds[2], k.bounds[3]));
    widest = std::max(widest, k.pen.tipSize);
  }
  if (wholeStroke) {
    // The mask has done its work of choosing strokes. From here on the inside tests use the
    // strokes' united bounds, so the change is not confined to the masked stretch.
    SetMask(nullptr, KxPoint());
    SetTargetRect(area);
  }
  // Taken from the widest tip before the change: 12.5 widens the undo area by 100 on each side,
  // and a very thin pen still gets 1.
  int grow = std::max(1, pkTruncToInt(8.0 * widest));
  area = Widened(area, grow);
  KxRect changed;
  int result = 0;
  try {
    result = Apply(db, strokes, type, amount, area, changed, undo);
  } catch (const KxException& e) {
    Reset();
    if (e.GetErrorCode() == KXERR_USER_ABORT && undo) {
      // Strokes finished before the abort keep their new pressures, so the after state is saved to
      // complete the undo pair, and out tells the caller what to redraw although the exception
      // goes on.
      if (PKVectorUndoStore* store = UndoStoreOf(db)) undo->SaveRect(PKDoItemVectorLayer::kAfter, &area, *store, area);
      out = VectorToPixelRect(changed);
    }
    throw;
  }
  if (result) out = VectorToPixelRect(changed);
  Reset();
  return result;
}

}  // namespace PKTOOL
