// Selecting the parts of a ruler layer's objects that an area touches, and
// the two hit tests the object tools ask before a press: is the press on the
// selection (it then moves it), is it on any ruler (it then selects it).
//
// What an area touches, per kind of object:
// - the vertices every object exposes (a vanishing-point ruler its points,
//   through points and handles; a concentration ruler its centre);
// - the segments between consecutive vertices of plain and curve rulers (the
//   closing one only on a closed ruler);
// - the two axes of an ellipse ruler;
// - the guide lines of a parallel ruler and of a vanishing-point ruler's
//   through lines, and its horizon. These lines are recorded while the ruler
//   is drawn, relative to the view's opened frame, so they are tested against
//   the area less the frame's origin.
// A vanishing-point ruler's consecutive vertices belong to different lines:
// it has no segments to test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PKGeometry.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKRulerVanishV3.h"

namespace PKTOOL {

namespace {

// Ruler coordinates are far below this; anything beyond (a damaged value) is
// held at it, so that truncating never leaves the integers.
constexpr double kCoordinateLimit = 1e12;

// Truncation goes toward zero, so 3.7 gives 3 and -3.7 gives -3. NaN is caught first, because
// clamping would leave it NaN and converting that to an integer is undefined.
int64_t Trunc(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// Both lists hold the same vertices in the same order. The four bounds belong to `given`, so they
// may be compared with ruler coordinates but not with recorded guide lines.
struct Area {
  std::vector<POINT> given;  // as passed, ruler units
  std::vector<POINT> moved;  // less the opened frame's origin
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
};

// Without a view the origin is (0, 0) and `moved` equals `given`. With no points the default Area
// comes back, whose `empty` is already true.
Area MakeArea(const KxPoint* points, int count, const PKPageViewBase* view) {
  Area area;
  if (!points || count < 1) return area;
  const KxPoint origin = view ? view->GetFrameOrigin(9600.0, 0) : KxPoint(0, 0);
  area.left = area.right = points[0].x;
  area.top = area.bottom = points[0].y;
  for (int i = 0; i < count; ++i) {
    POINT p{points[i].x, points[i].y};
    area.given.push_back(p);
    area.moved.push_back(POINT{p.x - origin.x, p.y - origin.y});
    area.left = std::min<int64_t>(area.left, p.x);
    area.right = std::max<int64_t>(area.right, p.x);
    area.top = std::min<int64_t>(area.top, p.y);
    area.bottom = std::max<int64_t>(area.bottom, p.y);
  }
  // An area without width or height counts as empty even though its points were stored: (10, 20)
  // and (10, 50) give left = right = 10. Callers must look at `empty` before using the polygons.
  area.empty = area.left >= area.right || area.top >= area.bottom;
  return area;
}

// p on the segment a-b, ends included.
bool OnEdge(int64_t px, int64_t py, const POINT& a, const POINT& b) {
  // The cross product is zero just when p lies on the infinite line through a and b; the range
  // test below then limits it to the stretch between them. For a (0, 0), b (4, 2) and p (2, 1) it
  // is 4*1 - 2*2 = 0. When a equals b it is zero for any p, and the range test accepts that one
  // point alone.
  const int64_t cross = (int64_t(b.x) - a.x) * (py - a.y) - (int64_t(b.y) - a.y) * (px - a.x);
  if (cross != 0) return false;
  return px >= std::min<int64_t>(a.x, b.x) && px <= std::max<int64_t>(a.x, b.x) && py >= std::min<int64_t>(a.y, b.y) &&
         py <= std::max<int64_t>(a.y, b.y);
}

// The point, truncated, inside the closed polygon or on its outline.
bool PointIn(const std::vector<POINT>& polygon, double x, double y) {
  // Even-odd rule: each edge crossed to the right of the point flips `inside`. The outline is
  // tested edge by edge on the way, since the flipping alone would treat points on left and right
  // edges differently. With an empty polygon n - 1 wraps around, but the loop body never runs, so
  // j is not used.
  const int64_t px = Trunc(x), py = Trunc(y);
  const size_t n = polygon.size();
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const POINT& a = polygon[j];
    const POINT& b = polygon[i];
    if (OnEdge(px, py, a, b)) return true;
    // One end must be strictly below the row and the other not, so a vertex lying exactly on the
    // row is not counted twice by the two edges that pass through it. Horizontal edges, and the
    // zero-length one of a polygon that repeats its first point, never qualify.
    if ((a.y > py) != (b.y > py)) {
      // Where the edge crosses the row, compared without division.
      const int64_t dy = int64_t(b.y) - a.y;
      // The test asks whether px is left of the crossing, with both sides multiplied by dy; a
      // negative dy turns the comparison round. For the edge (10, 0)-(10, 10) and the point (4,
      // 5), lhs is -6*10 = -60 and rhs is 0, so the edge is to the right and flips the state.
      const int64_t lhs = (px - a.x) * dy;
      const int64_t rhs = (int64_t(b.x) - a.x) * (py - a.y);
      if (dy > 0 ? lhs < rhs : lhs > rhs) inside = !inside;
    }
  }
  return inside;
}

bool PointIn(const std::vector<POINT>& polygon, const KxPointD& p) { return PointIn(polygon, p.x, p.y); }

// The segment p-q (ends truncated) lies in the polygon or crosses its outline.
bool SegmentMeets(const std::vector<POINT>& polygon, const KxPointD& p, const KxPointD& q) {
  // The ends are truncated once here, so that the inside test and the edge tests work on the same
  // segment. The inside test is needed for a segment that lies wholly within the area and so
  // crosses no edge.
  const double px = double(Trunc(p.x)), py = double(Trunc(p.y)), qx = double(Trunc(q.x)), qy = double(Trunc(q.y));
  if (PointIn(polygon, px, py) && PointIn(polygon, qx, qy)) return true;
  const size_t n = polygon.size();
  KxPointD cross;
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if (IntersectLines(polygon[j].x, polygon[j].y, polygon[i].x, polygon[i].y, px, py, qx, qy, cross)) return true;
  return false;
}

// The line a-b crosses an edge of the polygon; near its start (end) a
// crossing may be passed over, as PolygonHitEdge does.
bool LineCrosses(const std::vector<POINT>& polygon, const KxPointD& a, const KxPointD& b, int skipStart, int skipEnd) {
  // The crossing point is required by the call but not used here. Any return other than 1 counts
  // as no crossing.
  KxPointD hit;
  return PolygonHitEdge(polygon.data(), static_cast<int>(polygon.size()), a.x, a.y, b.x, b.y, skipStart, skipEnd,
                        hit) == 1;
}

// The parallel ruler's guide lines, each tested against every edge.
bool GuideLinesCross(const PKRulerObject* object, const std::vector<POINT>& polygon) {
  // The cast is unchecked: callers must have found the kind to be kRulerParallelV3. They pass the
  // moved polygon, because the recorded lines are relative to the frame. A ruler with no recorded
  // lines is not hit.
  const auto* special = static_cast<const PKRulerSpecialObject*>(object);
  KxTArray<KxPointD> a, b;
  const int lines = special->GetDrawLines(a, b);
  const size_t n = polygon.size();
  KxPointD cross;
  for (int l = 0; l < lines; ++l)
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (IntersectLines(polygon[j].x, polygon[j].y, polygon[i].x, polygon[i].y, a[l].x, a[l].y, b[l].x, b[l].y,
                         cross))
        return true;
  return false;
}

// At least four vertices are needed so that n / 4 in AxesCross is not zero; otherwise the second
// axis would have the same vertex at both ends.
bool IsEllipseRuler(const PKRulerObject* object) {
  return object->GetKind() == kRulerCurve && object->IsEllipse() && object->GetVertexCount() >= 4;
}

// An ellipse ruler's two axes cross the area's outline (ends excluded).
bool AxesCross(const PKRulerObject* object, const std::vector<POINT>& polygon) {
  // The first axis joins vertex a to the one half way round, the second joins the vertices a
  // quarter before and after a. With n = 8 and a = 1 these are 1-5 and 7-3, where wrap turns a - 2
  // = -1 into 7. The axis ends are vertices, which callers test separately with PointIn.
  const int n = object->GetVertexCount();
  const int a = object->GetAxisIndex();
  auto wrap = [n](int i) { return ((i % n) + n) % n; };
  const int ends[2][2] = {{wrap(a), wrap(a + n / 2)}, {wrap(a - n / 4), wrap(a + n / 4)}};
  for (const auto& e : ends)
    if (LineCrosses(polygon, object->GetVertex(e[0]), object->GetVertex(e[1]), 1, 1)) return true;
  return false;
}

// Segment i runs from vertex i to vertex (i + 1) % n. Four vertices make four segments on a closed
// ruler and three on an open one. Since fewer than two vertices give 0, loops bounded by this
// count never take a remainder by zero.
int SegmentCount(const PKRulerObject* object) {
  const int n = object->GetVertexCount();
  if (n < 2) return 0;
  return object->IsClosed() ? n : n - 1;
}

// SegmentCount does not look at the kind and may report segments for these two rulers as well, so
// code that pairs neighbouring vertices has to ask this first or have left those kinds behind.
bool HasSegments(const PKRulerObject* object) {
  const uint32_t kind = object->GetKind();
  return kind != kRulerVanishV3 && kind != kRulerParallelV3;
}

// The object takes part when its bounds, one unit wider on every side, meet
// the area's bounds; the special rulers whose lines reach across the page always do.
bool TakesPart(PKRulerObject* object, const Area& area) {
  // The bounds are recomputed before the comparison, so even the hit tests write to the object,
  // which is why it is not const. The comparison is strict: a widened bound that just touches the
  // area's edge does not count.
  const uint32_t kind = object->GetKind();
  if (kind == kRulerParallelV3 || kind == kRulerVanishV3) return true;
  object->UpdateBounds();
  const KxRectD& b = object->GetBounds();
  const double left = std::max(b.left - 1.0, double(area.left)), right = std::min(b.right + 1.0, double(area.right));
  const double top = std::max(b.top - 1.0, double(area.top)), bottom = std::min(b.bottom + 1.0, double(area.bottom));
  return left < right && top < bottom;
}

// Brings vertices, segments and the object's own mark to the same state; flag 0 deselects. A
// parallel ruler is marked through vertex 0 even if it reports no vertices, hence the extra call
// outside the loop.
void SelectWhole(PKRulerObject* object, PKRulerDataBase* set, int flag) {
  const int n = object->GetVertexCount();
  for (int i = 0; i < n; ++i) object->SelectVertex(i, flag);
  for (int i = 0; i < SegmentCount(object); ++i) object->SelectSegment(i, flag);
  if (object->GetKind() == kRulerParallelV3) object->SelectVertex(0, flag);
  set->SelectObject(object, flag);
}

// True for an object without vertices, so it says something only after a vertex has been picked,
// as in SelectInPolygonAdd.
bool AllVerticesSelected(const PKRulerObject* object) {
  for (int i = 0; i < object->GetVertexCount(); ++i)
    if (object->GetVertexSelection(i) == 0) return false;
  return true;
}

// Also true when there are no segments; SelectInPolygonAdd asks it only after selecting at least
// one.
bool AllSegmentsSelected(const PKRulerObject* object) {
  for (int i = 0; i < SegmentCount(object); ++i)
    if (object->IsSegmentSelected(i) == 0) return false;
  return true;
}

// ---- Vanishing-point rulers ----

struct VanishLines {
  // Neither member is owned. The struct is a short-lived helper for one ruler and one area, and
  // the area must outlive it because it is held by reference.
  PKRulerVanishV3* ruler;
  const Area& area;

  // Guards the reads of points 0 and 1: callers test this before they ask for Point(0) or
  // Point(1).
  bool TwoPoints() const { return ruler->GetVanishPointCount() >= 2; }
  // Returns a copy. A change to it has no effect on the ruler until it is handed back through
  // SetVanishPoint.
  PKRulerVanishV3::_VANISHPOINTINFO2 Point(int i) const {
    PKRulerVanishV3::_VANISHPOINTINFO2 info;
    ruler->GetVanishPoint(info, i);
    return info;
  }
  // The horizon drawn through points 1 and 2 crosses the moved area.
  bool DrawnHorizonHit() const {
    // Uses the moved area because the line comes from the drawing record. If the horizon is hidden
    // or no such line was recorded, there is no hit.
    KxPointD a, b;
    return ruler->GetHorizonShown() && ruler->FindDrawLineOfKind2(a, b) && LineCrosses(area.moved, a, b, 0, 0);
  }
  // The stretch between points 1 and 2 crosses the area as given.
  bool StretchHit(int skip) const {
    // The point positions are in ruler units, so the area is used without the frame's shift.
    // `skip` applies to both ends; 1 lets crossings close to either point be passed over.
    return ruler->GetHorizonShown() && TwoPoints() &&
           LineCrosses(area.given, Point(0).position, Point(1).position, skip, skip);
  }
  bool GuideHit(int point, int line, int skipStart) const {
    // A guide line that was not recorded in drawing cannot be hit. `skipStart` concerns the line's
    // start only; its far end is tested in full.
    KxPointD a, b;
    return ruler->FindDrawLine(point, line, a, b) && LineCrosses(area.moved, a, b, skipStart, 0);
  }
  // Needs two points, which callers check with TwoPoints. Each entry is read whole, changed and
  // written back, so its other fields keep their values.
  void SetFirstTwoSelected(int flag) {
    for (int i = 0; i < 2; ++i) {
      PKRulerVanishV3::_VANISHPOINTINFO2 info = Point(i);
      info.selected = flag;
      ruler->SetVanishPoint(info, i);
    }
  }
  // Selects (flag 1) or deselects the through points whose guide line the
  // area crosses; 1 when one changed.
  int MarkThroughPoints(int flag, int stopAtFirst) {
    // Lines already in the wanted state are skipped before the geometry is tested, so the result
    // tells of a real change and not merely of a touch.
    int changed = 0;
    for (int p = 0; p < ruler->GetVanishPointCount(); ++p) {
      PKRulerVanishV3::_VANISHPOINTINFO2 info = Point(p);
      bool entryChanged = false;
      for (int l = 0; l < info.lines.GetCount(); ++l) {
        if ((info.lines[l].throughSelected != 0) == (flag != 0) || !GuideHit(p, l, 0)) continue;
        info.lines[l].throughSelected = flag;
        entryChanged = true;
        // This leaves only the inner loop, so the changed entry still reaches SetVanishPoint
        // below; the second break then ends the search over the points.
        if (stopAtFirst) break;
      }
      if (!entryChanged) continue;
      ruler->SetVanishPoint(info, p);
      changed = 1;
      if (stopAtFirst) break;
    }
    return changed;
  }
  // The selection hit of the through lines: 0 on the guide line of a selected
  // through point, 1 when the area also holds a handle of it that is not
  // selected (the press picks that handle), -1 when no such line is hit.
  int SelectedLineHit() const {
    // The first selected line that is hit decides, and later ones are not looked at. The line is
    // tested against the moved area and its handles against the given one, since handles are
    // stored in ruler units.
    for (int p = 0; p < ruler->GetVanishPointCount(); ++p) {
      const PKRulerVanishV3::_VANISHPOINTINFO2 info = Point(p);
      for (int l = 0; l < info.lines.GetCount(); ++l) {
        const auto& line = info.lines[l];
        if (!line.throughSelected || !GuideHit(p, l, 1)) continue;
        if ((!line.handleASelected && PointIn(area.given, line.handleA)) ||
            (!line.handleBSelected && PointIn(area.given, line.handleB)))
          return 1;
        return 0;
      }
    }
    return -1;
  }
  // Takes no account of selection: any recorded guide line counts. A crossing near a line's start
  // may be passed over, as in SelectedLineHit.
  bool AnyLineHit() const {
    for (int p = 0; p < ruler->GetVanishPointCount(); ++p) {
      const int lines = Point(p).lines.GetCount();
      for (int l = 0; l < lines; ++l)
        if (GuideHit(p, l, 1)) return true;
    }
    return false;
  }
};

}  // namespace

// ---- Rectangles ----

void PKRulerLayer::PageRectToRulerArea(const KxRect& pageRect, KxPoint out[5]) const {
  // The ruler's own resolution comes first, then that of the page, then 600. At 600, a page
  // coordinate of 300 becomes 300 / 600 * 9600 = 4800 ruler units. A resolution of zero or less
  // turns every corner into 0, which MakeArea then reports as an empty area.
  const double resolution = m_ruler ? m_ruler->GetResolution() : (m_pageInfo ? m_pageInfo->GetBaseResolution() : 600.0);
  auto unit = [resolution](int v) {
    return resolution > 0 ? static_cast<int>(Trunc(double(v) / resolution * 9600.0)) : 0;
  };
  const int l = unit(pageRect.left), t = unit(pageRect.top), r = unit(pageRect.right), b = unit(pageRect.bottom);
  // The corners run round the rectangle and the fifth repeats the first. The polygon tests also
  // join the last point to the first; in PointIn that extra edge has no length and flips nothing.
  out[0] = KxPoint(l, t);
  out[1] = KxPoint(l, b);
  out[2] = KxPoint(r, b);
  out[3] = KxPoint(r, t);
  out[4] = KxPoint(l, t);
}

namespace {
// Builds the same five corners in the same order as PageRectToRulerArea but without scaling, so
// the rectangle must already be in ruler units.
void RectArea(const KxRect& rect, KxPoint out[5]) {
  out[0] = KxPoint(rect.left, rect.top);
  out[1] = KxPoint(rect.left, rect.bottom);
  out[2] = KxPoint(rect.right, rect.bottom);
  out[3] = KxPoint(rect.right, rect.top);
  out[4] = KxPoint(rect.left, rect.top);
}
}  // namespace

// Takes page coordinates, unlike the SelectInRectReplace, SelectInRectAdd and SelectInRectRemove
// entries, which use the rectangle's numbers as ruler units.
int PKRulerLayer::SelectInRect(const KxRect& pageRect, int mode, int wholeObjects, int stopAtFirst,
                               const PKPageViewBase* view) {
  KxPoint area[5];
  PageRectToRulerArea(pageRect, area);
  return SelectInPolygon(area, 5, mode, wholeObjects, stopAtFirst, view);
}

int PKRulerLayer::SelectInPolygon(const KxPoint* points, int count, int mode, int wholeObjects, int stopAtFirst,
                                  const PKPageViewBase* view) {
  // Mode 0 replaces the selection, 1 adds to it and 2 takes away from it. Any other mode returns 0
  // and leaves the selection untouched.
  switch (mode) {
    case 0: return SelectInPolygonReplace(points, count, wholeObjects, stopAtFirst, view);
    case 1: return SelectInPolygonAdd(points, count, wholeObjects, stopAtFirst, view);
    case 2: return SelectInPolygonRemove(points, count, wholeObjects, stopAtFirst, view);
    default: return 0;
  }
}

int PKRulerLayer::SelectInRectReplace(const KxRect& rect, int wholeObjects, int stopAtFirst,
                                      const PKPageViewBase* view) {
  KxPoint area[5];
  RectArea(rect, area);
  return SelectInPolygonReplace(area, 5, wholeObjects, stopAtFirst, view);
}

int PKRulerLayer::SelectInRectAdd(const KxRect& rect, int wholeObjects, int stopAtFirst, const PKPageViewBase* view) {
  KxPoint area[5];
  RectArea(rect, area);
  return SelectInPolygonAdd(area, 5, wholeObjects, stopAtFirst, view);
}

int PKRulerLayer::SelectInRectRemove(const KxRect& rect, int wholeObjects, int stopAtFirst,
                                     const PKPageViewBase* view) {
  KxPoint area[5];
  RectArea(rect, area);
  return SelectInPolygonRemove(area, 5, wholeObjects, stopAtFirst, view);
}

// Mind the sense of the result: 0 means the area is on the selection, 1 that it is not or that an
// unselected handle should take the press.
int PKRulerLayer::TestSelectionHitInRect(const KxRect& pageRect, const PKPageViewBase* view) {
  KxPoint area[5];
  PageRectToRulerArea(pageRect, area);
  return TestSelectionHitInPolygon(area, 5, view);
}

// Here too 0 stands for a hit and 1 for none, the reverse of the selecting methods, where 1
// reports a change.
int PKRulerLayer::TestRulerHitInRect(const KxRect& pageRect, const PKPageViewBase* view) {
  KxPoint area[5];
  PageRectToRulerArea(pageRect, area);
  return TestRulerHitInPolygon(area, 5, view);
}

// ---- Selecting ----

int PKRulerLayer::SelectInPolygonReplace(const KxPoint* points, int count, int wholeObjects, int stopAtFirst,
                                         const PKPageViewBase* view) {
  if (!m_ruler) return 0;  // contents released: nothing to select
  // Everything is cleared first and the area is then added. An empty area or a missing view
  // therefore still deselects all that was selected. The result is 1 even if the same parts are
  // picked again, because clearing them already counted as a change.
  PKRulerDataBase* set = m_ruler->GetDataBase();
  int changed = 0;
  for (int o = 0; o < GetObjectCount(); ++o) {
    PKRulerObject* object = GetObjectAt(o);
    for (int i = 0; i < object->GetVertexCount(); ++i)
      if (object->GetVertexSelection(i) != 0) {
        object->SelectVertex(i, 0);
        changed = 1;
      }
    for (int s = 0; s < SegmentCount(object); ++s)
      if (object->IsSegmentSelected(s) != 0) {
        object->SelectSegment(s, 0);
        changed = 1;
      }
    // A parallel ruler shows no vertex; its selection is its own.
    if (object->GetKind() == kRulerParallelV3 && object->IsSelected()) {
      object->SelectVertex(0, 0);
      changed = 1;
    }
    // The object's mark must be read before the next call clears it, or an object selected only by
    // that mark would not be reported as changed.
    if (object->GetSelection() != 0) changed = 1;
    set->SelectObject(object, 0);
  }
  const int added = SelectInPolygonAdd(points, count, wholeObjects, stopAtFirst, view);
  return changed || added ? 1 : 0;
}

int PKRulerLayer::SelectInPolygonAdd(const KxPoint* points, int count, int wholeObjects, int stopAtFirst,
                                     const PKPageViewBase* view) {
  if (!m_ruler) return 0;  // contents released: nothing to select
  PKRulerDataBase* set = m_ruler->GetDataBase();
  set->SetStampMode(1);
  const Area area = MakeArea(points, count, view);
  // Adding needs a view, even for parts that do not depend on the frame. This return comes before
  // `finish` exists, so the stamp is not advanced when there was no area to test.
  if (!view || area.empty) return 0;
  int result = 0;
  // Once the area is accepted, every way out goes through this, so the data base's stamp advances
  // once for each call, whether or not something was selected.
  auto finish = [&] {
    set->AdvanceStamp();
    return result;
  };
  for (int o = 0; o < GetObjectCount(); ++o) {
    PKRulerObject* object = GetObjectAt(o);
    if (!TakesPart(object, area)) continue;
    const int n = object->GetVertexCount();
    bool vertexPicked = false, whole = false;
    for (int i = 0; i < n; ++i) {
      // Vertices that are already selected are passed over, so `result` becomes 1 only for
      // something new.
      if (object->GetVertexSelection(i) != 0 || !PointIn(area.given, object->GetVertex(i))) continue;
      result = 1;
      if (wholeObjects) {
        // One touched vertex is enough to take the whole object, so the remaining vertices need no
        // test.
        SelectWhole(object, set, 1);
        whole = true;
        break;
      }
      object->SelectVertex(i, 1);
      vertexPicked = true;
      if (stopAtFirst) break;
    }
    if (whole) continue;
    if (vertexPicked) {
      // A segment belongs to the selection once both its ends do. If vertices 0 and 2 were
      // selected and the area adds 1, segments 0 and 1 are selected here as well.
      const int segments = SegmentCount(object);
      if (HasSegments(object))
        for (int s = 0; s < segments; ++s)
          if (object->GetVertexSelection(s) && object->GetVertexSelection((s + 1) % n) && !object->IsSegmentSelected(s))
            object->SelectSegment(s, 1);
      // The object's own mark is set only when no vertex is left out; a part selection clears it.
      set->SelectObject(object, AllVerticesSelected(object) ? 1 : 0);
      if (stopAtFirst) return finish();
      continue;
    }
    // Reached only when no new vertex was picked, so a vertex takes precedence over the lines and
    // segments that pass through the area with it.
    bool partial = false;
    const uint32_t kind = object->GetKind();
    if (kind == kRulerVanishV3) {
      VanishLines lines{static_cast<PKRulerVanishV3*>(object), area};
      // The horizon stands for points 0 and 1 together. It is skipped only when both are already
      // selected; if just one is, a hit completes the pair.
      if (lines.TwoPoints() && !(lines.Point(0).selected && lines.Point(1).selected) && lines.DrawnHorizonHit()) {
        lines.SetFirstTwoSelected(1);
        result = 1;
        partial = true;
      }
      if (lines.MarkThroughPoints(1, stopAtFirst)) {
        result = 1;
        partial = true;
      }
      if (partial && stopAtFirst) return finish();
      // Leaves before the segment loop, which would join vertices of different lines.
      continue;
    }
    if (kind == kRulerParallelV3) {
      // The ruler has a single state, set through vertex 0, so one that is already selected needs
      // no line test.
      if (!object->IsSelected() && GuideLinesCross(object, area.moved)) {
        object->SelectVertex(0, 1);
        result = 1;
        if (stopAtFirst) return finish();
      }
      continue;
    }
    // An axis hit selects the entire ellipse whatever `wholeObjects` says, since an axis is not a
    // part that could be selected by itself.
    if (IsEllipseRuler(object) && AxesCross(object, area.given)) {
      SelectWhole(object, set, 1);
      result = 1;
      continue;
    }
    for (int s = 0; s < SegmentCount(object); ++s) {
      // The remainder leads the closing segment back to the start: with n = 4, segment 3 ends at
      // vertex 0.
      const int e = (s + 1) % n;
      // A segment is left out only if it and both its ends are selected; one with an end missing
      // is tested again so that the end can be added.
      if (object->IsSegmentSelected(s) && object->GetVertexSelection(s) && object->GetVertexSelection(e)) continue;
      if (!SegmentMeets(area.given, object->GetVertex(s), object->GetVertex(e))) continue;
      result = 1;
      if (wholeObjects) {
        SelectWhole(object, set, 1);
        whole = true;
        break;
      }
      // The ends are selected with the segment. SelectInPolygonRemove and the selection hit test
      // build on this when they find segments through their vertices.
      object->SelectSegment(s, 1);
      object->SelectVertex(s, 1);
      object->SelectVertex(e, 1);
      partial = true;
      if (stopAtFirst) break;
    }
    if (partial) {
      set->SelectObject(object, AllSegmentsSelected(object) ? 1 : 0);
      if (stopAtFirst) return finish();
    }
  }
  return finish();
}

int PKRulerLayer::SelectInPolygonRemove(const KxPoint* points, int count, int wholeObjects, int stopAtFirst,
                                        const PKPageViewBase* view) {
  if (!m_ruler) return 0;  // contents released: nothing to select
  PKRulerDataBase* set = m_ruler->GetDataBase();
  const Area area = MakeArea(points, count, view);
  // No view is needed for removing; the moved polygon is then the same as the given one.
  if (area.empty) return 0;
  int result = 0;
  for (int o = 0; o < GetObjectCount(); ++o) {
    PKRulerObject* object = GetObjectAt(o);
    if (!TakesPart(object, area)) continue;
    const int n = object->GetVertexCount();
    bool dropped = false;
    for (int i = 0; i < n; ++i) {
      if (object->GetVertexSelection(i) == 0 || !PointIn(area.given, object->GetVertex(i))) continue;
      result = 1;
      dropped = true;
      if (wholeObjects) {
        SelectWhole(object, set, 0);
        break;
      }
      object->SelectVertex(i, 0);
      if (stopAtFirst) break;
    }
    if (dropped) {
      // The reverse of the step in SelectInPolygonAdd: a segment goes as soon as one of its ends
      // does. Dropping vertex 1 of a fully selected open ruler with four vertices removes segments
      // 0 and 1 and keeps 2. In whole-object mode SelectWhole has already cleared them.
      if (!wholeObjects && HasSegments(object))
        for (int s = 0; s < SegmentCount(object); ++s)
          if (object->IsSegmentSelected(s) &&
              !(object->GetVertexSelection(s) && object->GetVertexSelection((s + 1) % n)))
            object->SelectSegment(s, 0);
      // With a part gone the object is no longer selected as a whole, even if other vertices still
      // are.
      set->SelectObject(object, 0);
      continue;
    }
    const uint32_t kind = object->GetKind();
    if (kind == kRulerVanishV3) {
      VanishLines lines{static_cast<PKRulerVanishV3*>(object), area};
      // One selected point is enough here, while adding asks for both to be selected before it
      // skips the horizon. Only the stretch between the two points counts, not the full drawn
      // line.
      if (lines.TwoPoints() && (lines.Point(0).selected || lines.Point(1).selected) && lines.StretchHit(0)) {
        lines.SetFirstTwoSelected(0);
        result = 1;
      }
      if (lines.MarkThroughPoints(0, stopAtFirst)) result = 1;
      continue;
    }
    if (kind == kRulerParallelV3) {
      if (object->IsSelected() && GuideLinesCross(object, area.moved)) {
        object->SelectVertex(0, 0);
        result = 1;
        if (stopAtFirst) return result;
      }
      continue;
    }
    if (IsEllipseRuler(object) && AxesCross(object, area.given)) {
      // The state has to be read before SelectWhole clears it.
      if (object->IsSelected()) result = 1;
      SelectWhole(object, set, 0);
      continue;
    }
    if (wholeObjects) continue;
    const int segments = SegmentCount(object);
    for (int s = 0; s < segments; ++s) {
      const int e = (s + 1) % n;
      if (!object->IsSegmentSelected(s) || !SegmentMeets(area.given, object->GetVertex(s), object->GetVertex(e)))
        continue;
      // An end vertex stays selected while another selected segment holds it.
      const bool nextHolds = (object->IsClosed() || e < n - 1) && e != s && object->IsSegmentSelected(e);
      // The segment before the first is the last one on a closed ruler, and there is none on an
      // open one. With segments 0, 1 and 2 of an open four-vertex ruler selected, removing 1 keeps
      // both its ends, held by 0 and 2. Removing 2 next drops vertices 2 and 3, as nothing holds
      // them any more.
      const int previous = s > 0 ? s - 1 : (object->IsClosed() ? n - 1 : -1);
      const bool previousHolds = previous >= 0 && previous != s && object->IsSegmentSelected(previous);
      object->SelectSegment(s, 0);
      if (!nextHolds) object->SelectVertex(e, 0);
      if (!previousHolds) object->SelectVertex(s, 0);
      set->SelectObject(object, 0);
      result = 1;
      if (stopAtFirst) break;
    }
  }
  return result;
}

// ---- Hit tests ----

int PKRulerLayer::TestSelectionHitInPolygon(const KxPoint* points, int count, const PKPageViewBase* view) {
  const Area area = MakeArea(points, count, view);
  // Without a usable area the question becomes whether anything is selected at all: 0 if so, 1 if
  // not.
  if (area.empty) {
    for (int o = 0; o < GetObjectCount(); ++o) {
      const PKRulerObject* object = GetObjectAt(o);
      if (object->GetKind() == kRulerParallelV3 && object->IsSelected()) return 0;
      for (int i = 0; i < object->GetVertexCount(); ++i)
        if (object->GetVertexSelection(i) != 0) return 0;
      for (int s = 0; s < SegmentCount(object); ++s)
        if (object->IsSegmentSelected(s) != 0) return 0;
    }
    return 1;
  }
  for (int o = 0; o < GetObjectCount(); ++o) {
    PKRulerObject* object = GetObjectAt(o);
    if (!TakesPart(object, area)) continue;
    const uint32_t kind = object->GetKind();
    // Handled before the vertices, because this ruler's selection is not found through them.
    if (kind == kRulerParallelV3) {
      if (object->IsSelected() && GuideLinesCross(object, area.moved)) return 0;
      continue;
    }
    const int n = object->GetVertexCount();
    bool anySelected = false;
    for (int i = 0; i < n; ++i) {
      if (object->GetVertexSelection(i) == 0) continue;
      anySelected = true;
      if (PointIn(area.given, object->GetVertex(i))) return 0;
      // The segment test hangs on the selected start vertex, since selecting a segment also
      // selects its ends. The last vertex of an open ruler starts no segment, which the comparison
      // with SegmentCount rules out.
      if (HasSegments(object) && i < SegmentCount(object) && object->IsSegmentSelected(i) &&
          SegmentMeets(area.given, object->GetVertex(i), object->GetVertex((i + 1) % n)))
        return 0;
    }
    // With no selected vertex there is nothing of this object to move, so its lines and axes are
    // not tested.
    if (!anySelected) continue;
    if (kind == kRulerVanishV3) {
      VanishLines lines{static_cast<PKRulerVanishV3*>(object), area};
      if (lines.TwoPoints() && lines.Point(0).selected && lines.Point(1).selected && lines.StretchHit(1)) return 0;
      const int hit = lines.SelectedLineHit();
      // A 1 also ends the search at once: the press goes to the unselected handle, and objects
      // further on are not asked.
      if (hit >= 0) return hit;
    }
    if (IsEllipseRuler(object) && object->IsSelected() && AxesCross(object, area.given)) return 0;
  }
  return 1;
}

int PKRulerLayer::TestRulerHitInPolygon(const KxPoint* points, int count, const PKPageViewBase* view) {
  const Area area = MakeArea(points, count, view);
  // An empty area gives 0, the value of a hit, without looking at a single ruler.
  if (area.empty) return 0;
  for (int o = 0; o < GetObjectCount(); ++o) {
    PKRulerObject* object = GetObjectAt(o);
    if (!TakesPart(object, area)) continue;
    const uint32_t kind = object->GetKind();
    if (kind == kRulerParallelV3) {
      if (GuideLinesCross(object, area.moved)) return 0;
      continue;
    }
    const int n = object->GetVertexCount();
    // Selection plays no part in this test; a vertex in the area is enough.
    for (int i = 0; i < n; ++i)
      if (PointIn(area.given, object->GetVertex(i))) return 0;
    if (kind == kRulerVanishV3) {
      VanishLines lines{static_cast<PKRulerVanishV3*>(object), area};
      // The horizon is tested as drawn, not just between its two points, so a press on the line
      // beyond them also finds the ruler.
      if (lines.DrawnHorizonHit() || lines.AnyLineHit()) return 0;
      continue;
    }
    // The axes are an additional target; an ellipse whose axes are missed still goes on to have
    // its outline tested by segment.
    if (IsEllipseRuler(object) && AxesCross(object, area.given)) return 0;
    for (int s = 0; s < SegmentCount(object); ++s)
      if (SegmentMeets(area.given, object->GetVertex(s), object->GetVertex((s + 1) % n))) return 0;
  }
  return 1;
}

}  // namespace PKTOOL
