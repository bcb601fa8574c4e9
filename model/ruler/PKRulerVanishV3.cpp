/*
 * Keeps a table of vanishing points with their guide lines, edits it and turns it into a direction
 * for a stroke. Outside callers address it by one flat vertex index, which is resolved to a table
 * entry and a place within that entry. Edits first change positions or through points and then
 * place the handles anew, since these are derived from the other two. A drag runs over several
 * Move calls that share the drag members, and UpdateBounds ends it. The stored form carries the
 * whole table, whatever the number of points in use.
 */
#include "PKRulerVanishV3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KxAlert.h"
#include "KxArchive.h"
#include "PKPageViewBase.h"
#include "PKRulerArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kAlertTooFewLines = 0x8000083D;  // fewer than two guide lines would stay
// position, at infinity, selected, snap, show, apply to all, interval, colour, line count.
constexpr uint32_t kEntryBytes = 8 + 8 + 4 + 4 + 4 + 4 + 4 + 8 + 4 + 4;
// three points, three flags.
constexpr uint32_t kLineBytes = 6 * 8 + 3 * 4;

constexpr double kRad = std::numbers::pi / 180.0;

// Degrees from -180 to 180, growing clockwise on the page because y grows downwards. Two equal
// points give 0.
double AngleOf(const KxPointD& from, const KxPointD& to) { return std::atan2(to.y - from.y, to.x - from.x) / kRad; }

// std::fmod keeps the sign of its argument, so -30 stays -30 and becomes 330 here. A tiny negative
// angle can round up to exactly 360 when 360 is added; the last test folds that to 0, so the
// result stays below 360.
double Degrees360(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

double DistanceOf(const KxPointD& a, const KxPointD& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A negative length gives the point on the opposite side of the origin, which AppendFannedLines
// makes use of.
KxPointD Polar(const KxPointD& origin, double length, double degrees) {
  return KxPointD(origin.x + length * std::cos(degrees * kRad), origin.y + length * std::sin(degrees * kRad));
}

bool InBox(const KxPointD& centre, double half, const KxPointD& p) {
  return std::fabs(p.x - centre.x) <= half && std::fabs(p.y - centre.y) <= half;
}

// The intersection of the infinite lines a1-a2 and b1-b2; false when they are
// parallel or one of them has no length. A line whose ends agree in x (or y)
// to a thousandth is taken as exactly vertical (horizontal).
bool IntersectLines(KxPointD a1, KxPointD a2, KxPointD b1, KxPointD b2, KxPointD& out) {
  // Compares whole thousandths after rounding: 1.0001 and 1.0004 both become 1000 and count as
  // equal.
  auto same = [](double u, double v) { return std::llround(u * 1000) == std::llround(v * 1000); };
  // Moves the second end onto the first. The four points are passed by value, so the caller's
  // lines stay as they are.
  auto square = [&](KxPointD& p, KxPointD& q) {
    if (same(p.x, q.x)) q.x = p.x;
    if (same(p.y, q.y)) q.y = p.y;
  };
  square(a1, a2);
  square(b1, b2);
  const double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
  // Cross product of the two directions, 0 when they are parallel.
  const double den = ax * by - ay * bx;
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0) || den == 0) return false;
  // Position of the crossing along a1-a2, with 0 at a1 and 1 at a2. For (0,0)-(10,0) and
  // (4,-2)-(4,2), den is 40 and t is 16 / 40 = 0.4, so the lines cross at (4,0). Values outside 0
  // to 1 are accepted, as the lines are infinite.
  const double t = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / den;
  out = KxPointD(a1.x + t * ax, a1.y + t * ay);
  return true;
}

// Truncated toward zero, kept within int; 0 for what is not a number.
int TruncToInt(double v) {
  // Converting a double outside the range of int is undefined, so NaN and both limits are dealt
  // with before the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

[[noreturn]] void FormatError() { kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE); }

double ReadFinite(KxArchive& ar) {
  double v = 0;
  ar >> v;
  if (!std::isfinite(v)) FormatError();
  return v;
}

KxPointD ReadPoint(KxArchive& ar) {
  // Two statements fix the order x, then y. As arguments of one constructor call the reads could
  // run in either order.
  const double x = ReadFinite(ar);
  const double y = ReadFinite(ar);
  return KxPointD(x, y);
}

}  // namespace

using Line = PKRulerSpecialObject::_THROUGHPOINTINFO2;

// ---- Canvas ----

PKRulerVanishV3::Canvas PKRulerVanishV3::Canvas::OfFrame(const KxPointD& origin, const KxPointD& size) {
  Canvas c;
  // Halves are cut to whole units: a frame of 101 x 50 gives 50 and 25, and so a radius of 50.
  const double hx = std::trunc(size.x / 2), hy = std::trunc(size.y / 2);
  c.centre = KxPointD(origin.x + hx, origin.y + hy);
  c.radius = std::max(hx, hy);
  return c;
}

PKRulerVanishV3::Canvas PKRulerVanishV3::Canvas::OfPage(double width, double height) {
  Canvas c;
  c.centre = KxPointD(width / 2, height / 2);
  // The full larger side, not half of it as for a frame: a page of 800 x 600 has a radius of 800.
  c.radius = std::max(width, height);
  return c;
}

bool PKRulerVanishV3::Canvas::OfView(const PKPageViewBase* view, Canvas& out) {
  if (!view) return false;
  // Asking at a resolution of 9600 yields sizes in ruler units, so no further scaling is needed.
  const KxSize size = view->GetCanvasSize(9600.0, 0);
  if (size.cx <= 0 || size.cy <= 0) return false;
  if (view->GetOpenedFrame()) {
    const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
    out = OfFrame(KxPointD(origin.x, origin.y), KxPointD(size.cx, size.cy));
  } else {
    out = OfPage(size.cx, size.cy);
  }
  return true;
}

// ---- Life ----

PKRulerVanishV3::PKRulerVanishV3() : PKRulerSpecialObject(kRulerVanishV3) {
  // All ten entries get two lines, not just those in use, because raising the count later only
  // changes m_count and adds no lines.
  for (int i = 0; i < kMaxPoints; ++i) {
    m_points[i].lines.Add(Line());
    m_points[i].lines.Add(Line());
  }
}

PKRulerVanishV3::~PKRulerVanishV3() = default;

// Looks at the points and their through points; handles play no part. With no point in use the
// answer is 1.
int PKRulerVanishV3::IsSelected() const {
  for (int i = 0; i < m_count; ++i) {
    const _VANISHPOINTINFO2& p = m_points[i];
    if (!p.selected) return 0;
    for (const Line& l : p.lines)
      if (!l.throughSelected) return 0;
  }
  return 1;
}

void PKRulerVanishV3::CopyFrom(const PKRulerObject& other) {
  if (&other == this) return;
  CopySpecialFrom(other);
  // The base part is already copied by now, so a ruler of another kind passes on that part and
  // leaves the table here unchanged.
  const auto* vanish = dynamic_cast<const PKRulerVanishV3*>(&other);
  if (!vanish) return;
  m_horizon = vanish->m_horizon;
  // A copy stands for the same ruler: it takes the points in use with the table.
  m_count = vanish->m_count;
  for (int i = 0; i < kMaxPoints; ++i) m_points[i] = vanish->m_points[i];
  m_screenScale = vanish->m_screenScale;
}

// ---- Vertices ----

bool PKRulerVanishV3::Locate(int index, int& point, int& local) const {
  if (index < 0) return false;
  for (int i = 0; i < m_count; ++i) {
    const int owned = 1 + 3 * m_points[i].lines.GetCount();
    if (index < owned) {
      point = i;
      local = index;
      return true;
    }
    index -= owned;
  }
  return false;
}

KxPointD* PKRulerVanishV3::VertexPoint(int point, int local) {
  _VANISHPOINTINFO2& p = m_points[point];
  if (local == 0) return &p.position;
  Line& l = p.lines[(local - 1) / 3];
  switch ((local - 1) % 3) {
    case 0: return &l.through;
    case 1: return &l.handleA;
    default: return &l.handleB;
  }
}

int PKRulerVanishV3::GetVertexCount() const {
  int n = 0;
  for (int i = 0; i < m_count; ++i) n += 1 + 3 * m_points[i].lines.GetCount();
  return n;
}

// Relies on y lying directly after x in KxPointD, as GetVertexData hands out the address of x.
KxPointD PKRulerVanishV3::GetVertex(int index) const { return KxPointD(GetVertexData(index)[0], GetVertexData(index)[1]); }

const double* PKRulerVanishV3::GetVertexData(int index) const {
  int point = 0, local = 0;
  if (!Locate(index, point, local)) return &m_centre.x;
  // The pointer leads into the table itself, not to a copy. The cast merely lets this const method
  // share VertexPoint; nothing is written through it here.
  return &const_cast<PKRulerVanishV3*>(this)->VertexPoint(point, local)->x;
}

// Writes the one point and leaves the rest of its line alone. An index past the end is ignored
// here, although the getters answer it with the centre.
void PKRulerVanishV3::SetVertex(int index, double x, double y) {
  int point = 0, local = 0;
  if (!Locate(index, point, local)) return;
  *VertexPoint(point, local) = KxPointD(x, y);
  RecomputeBoundsUnlessFrozen();
}

int PKRulerVanishV3::GetVertexSelection(int index) const {
  int point = 0, local = 0;
  if (!Locate(index, point, local)) return m_selectionFlag;
  const _VANISHPOINTINFO2& p = m_points[point];
  if (local == 0) return p.selected;
  const Line& l = p.lines[(local - 1) / 3];
  switch ((local - 1) % 3) {
    case 0: return l.throughSelected;
    case 1: return l.handleASelected;
    default: return l.handleBSelected;
  }
}

int PKRulerVanishV3::IsVertexSelected(int index) const { return GetVertexSelection(index); }

int PKRulerVanishV3::IsSegmentSelected(int index) const {
  int point = 0, local = 0;
  // Local 0 is the vanishing point itself, which has no segment; the through point and the handles
  // stand for their line.
  if (!Locate(index, point, local) || local == 0) return 0;
  return GetVertexSelection(index);
}

int PKRulerVanishV3::GetVertexAttribute(int) const { return 0; }
int PKRulerVanishV3::GetSegmentStamp(int) const { return 0; }

void PKRulerVanishV3::SelectVertex(int index, int value) {
  int point = 0, local = 0;
  if (!Locate(index, point, local)) return;
  _VANISHPOINTINFO2& p = m_points[point];
  if (local == 0) {
    // The value is stored as given, so 0 deselects through the same path.
    p.selected = value;
    return;
  }
  const int line = (local - 1) / 3;
  Line& l = p.lines[line];
  switch ((local - 1) % 3) {
    case 0:
      l.throughSelected = value;
      // A point at infinity has no place of its own on the page: line 0's
      // through point selects it.
      if (line == 0 && p.infinite) p.selected = value;
      break;
    case 1: l.handleASelected = value; break;
    default: l.handleBSelected = value; break;
  }
}

void PKRulerVanishV3::SelectSegment(int, int) {}

int PKRulerVanishV3::UpdateBounds() {
  const int n = PKRulerObject::UpdateBounds();
  // With these at -1 the next drag looks for its handle and hit line afresh. Otherwise it would go
  // on with the line grabbed in the previous gesture.
  m_dragPoint = m_dragLine = m_dragHandle = m_hitLine = -1;
  return n;
}

// ---- Stored form ----

void PKRulerVanishV3::Read(KxArchive& ar) {
  ReadSpecial(ar);
  // The base record lists this ruler's points too; the block below is what counts.
  VertexArray().RemoveAll();
  const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
  RulerNeed(ar, end, 4);
  int32_t count = 0;
  ar >> count;
  if (count < 0 || count > kMaxPoints) FormatError();
  // Entries are gathered in a local table and reach m_points after the section has ended, so a
  // format error halfway leaves the former points in place.
  _VANISHPOINTINFO2 read[kMaxPoints];
  for (_VANISHPOINTINFO2& p : read) {
    // These 52 bytes are the fixed part of an entry, its line count included. The lines, 60 bytes
    // apiece, are checked along with the count.
    RulerNeed(ar, end, kEntryBytes);
    p.position = ReadPoint(ar);
    ar >> p.infinite >> p.selected >> p.snap >> p.showAssist >> p.applyToAll;
    p.assistInterval = ReadFinite(ar);
    if (!(p.assistInterval > 0)) FormatError();
    ar >> p.assistColor;
    const int32_t n = RulerReadCount(ar, end, kLineBytes);
    for (int32_t k = 0; k < n; ++k) {
      Line l;
      l.through = ReadPoint(ar);
      l.handleA = ReadPoint(ar);
      l.handleB = ReadPoint(ar);
      ar >> l.throughSelected >> l.handleASelected >> l.handleBSelected;
      p.lines.Add(l);
    }
  }
  RulerNeed(ar, end, 4);
  int32_t horizon = 1;
  ar >> horizon;
  ar.EndSection();
  m_count = count;
  for (int i = 0; i < kMaxPoints; ++i) m_points[i] = read[i];
  m_horizon = horizon;
  // Must come after the table is filled, since the bounds depend on the points. It also drops any
  // drag that refers to the former lines.
  UpdateBounds();
}

void PKRulerVanishV3::Write(KxArchive& ar) const {
  WriteSpecial(ar);
  ar.BeginSection();
  ar << m_count;
  // All ten entries are written even when fewer are in use, because Read expects ten. The order of
  // the fields has to match Read as well.
  for (const _VANISHPOINTINFO2& p : m_points) {
    ar << p.position.x << p.position.y << p.infinite << p.selected << p.snap << p.showAssist << p.applyToAll
       << p.assistInterval << p.assistColor << static_cast<int32_t>(p.lines.GetCount());
    for (const Line& l : p.lines)
      ar << l.through.x << l.through.y << l.handleA.x << l.handleA.y << l.handleB.x << l.handleB.y
         << l.throughSelected << l.handleASelected << l.handleBSelected;
  }
  ar << m_horizon;
  ar.EndSection();
}

// ---- Points and lines ----

int PKRulerVanishV3::CountSnappingPoints() const {
  // The test is for exactly 1, the same as in ChooseGuideTarget, so a count of 0 means that no
  // point there could be chosen.
  int n = 0;
  for (int i = 0; i < m_count; ++i)
    if (m_points[i].snap == 1) ++n;
  return n;
}

// SetPerspectiveKind takes this number as the present kind: one-point perspective has lines on one
// point, two-point on two.
int PKRulerVanishV3::CountPointsWithLines() const {
  int n = 0;
  for (int i = 0; i < m_count; ++i)
    if (m_points[i].lines.GetCount() > 0) ++n;
  return n;
}

void PKRulerVanishV3::GetVanishPoint(_VANISHPOINTINFO2& out, int point) const {
  // Any entry of the table is allowed, in use or not. For an index outside it, out keeps what it
  // held.
  if (InTable(point)) out = m_points[point];
}

void PKRulerVanishV3::SetVanishPoint(const _VANISHPOINTINFO2& info, int point) {
  if (InTable(point)) m_points[point] = info;
}

void PKRulerVanishV3::ResetVanishPoint(int point) {
  // The default entry has no lines, unlike the entries the constructor sets up with two.
  if (InTable(point)) m_points[point] = _VANISHPOINTINFO2();
}

int PKRulerVanishV3::AddThroughLine(int point) {
  if (!InTable(point)) return 0;
  _VANISHPOINTINFO2& p = m_points[point];
  Line l;
  // The handles are not derived here; PlaceHandles puts them on the line.
  if (p.lines.GetCount() >= 2)
    l.through = KxPointD((p.lines[0].through.x + p.lines[1].through.x) / 2,
                         (p.lines[0].through.y + p.lines[1].through.y) / 2);
  p.lines.Add(l);
  return 1;
}

int PKRulerVanishV3::DeleteSelectedThroughLines(int point, int alert) {
  if (!InTable(point)) return 0;
  KxTArray<Line>& lines = m_points[point].lines;
  if (lines.GetCount() == 0) return 1;
  // One selected point out of three is enough to mark the whole line for removal.
  auto touched = [](const Line& l) { return l.throughSelected || l.handleASelected || l.handleBSelected; };
  // Counted before anything is removed, so a refusal leaves the lines intact. Of five lines with
  // two touched, three stay and the deletion goes ahead; of four with three touched, one would
  // stay and it is refused.
  int untouched = 0;
  for (const Line& l : lines)
    if (!touched(l)) ++untouched;
  // A point keeps at least two guide lines; with fewer left untouched
  // (none included) the deletion is refused.
  if (untouched < 2) {
    if (alert == 1) {
      KxAlert message;
      message.SetAlertID(kAlertTooFewLines, 0);
      message.doAlert(nullptr);
    }
    return 0;
  }
  // Runs from the back because RemoveAt shifts the later lines down; going forwards would skip the
  // line after a removed one.
  for (int k = lines.GetCount() - 1; k >= 0; --k)
    if (touched(lines[k])) lines.RemoveAt(k);
  return 1;
}

int PKRulerVanishV3::RemoveVanishPoint(int point) {
  // Points 0 to 2 have fixed roles in the layouts and the horizon, so they cannot be removed.
  if (!InUse(point) || point < 3 || !m_points[point].selected) return 0;
  const int last = m_count - 1;
  // Keeps the points in use without a gap, at the cost of their order: with six in use, removing
  // point 3 puts the former point 5 there. The copy has to come before the last entry is reset.
  if (point != last) m_points[point] = m_points[last];
  ResetVanishPoint(last);
  // The emptied entry leaves the points in use, so no point at (0, 0) guides strokes.
  --m_count;
  return 1;
}

KxPointD PKRulerVanishV3::EffectiveVanishPoint(int point, int line) const {
  const _VANISHPOINTINFO2& p = m_points[point];
  if (!p.infinite || line <= 0) return p.position;
  return p.position + (p.lines[line].through - p.lines[0].through);
}

void PKRulerVanishV3::PlaceHandles(int point, int line) {
  if (!InTable(point) || line < 0 || line >= m_points[point].lines.GetCount()) return;
  Line& l = m_points[point].lines[line];
  const KxPointD v = EffectiveVanishPoint(point, line);
  const double length = DistanceOf(l.through, v);
  // A line whose vanishing point is its through point has no direction: its handles stay.
  if (!(length > 0)) return;
  // Stretches the direction to 1200 / k units. With k = 1, the vanishing point at (0,0) and the
  // through point at (300,400), the length is 500 and the scale 2.4, so the handles lie (720,960)
  // to either side of the through point.
  const double scale = 1200.0 / m_screenScale / length;
  const KxPointD d((l.through.x - v.x) * scale, (l.through.y - v.y) * scale);
  const KxPointD c1 = l.through - d, c2 = l.through + d;
  // Handle A takes the end nearer to where it was, so the two handles do not swap sides while a
  // line is turned in small steps.
  if (DistanceOf(c1, l.handleA) < DistanceOf(c2, l.handleA)) {
    l.handleA = c1;
    l.handleB = c2;
  } else {
    l.handleA = c2;
    l.handleB = c1;
  }
}

void PKRulerVanishV3::ToggleInfinity(int point) {
  if (!InTable(point)) return;
  _VANISHPOINTINFO2& p = m_points[point];
  // Going back to a real point clears the flag alone; lines added on the way to infinity stay.
  if (p.infinite) {
    p.infinite = 0;
    return;
  }
  if (p.lines.GetCount() == 2) {
    const KxPointD mid((p.lines[0].through.x + p.lines[1].through.x) / 2,
                       (p.lines[0].through.y + p.lines[1].through.y) / 2);
    Line copy = p.lines[0];
    copy.throughSelected = 0;
    p.lines.Add(copy);
    PlaceHandles(point, 2);
    p.lines[0].through = mid;
  }
  p.infinite = 1;
}

void PKRulerVanishV3::MakeInfinite(int point, bool infinite) {
  // Compares truth values, so a point already in the wanted state is not toggled out of it. The
  // index is not checked.
  if ((m_points[point].infinite != 0) != infinite) ToggleInfinity(point);
}

void PKRulerVanishV3::AppendFannedLines(int point, double angle, double radius) {
  _VANISHPOINTINFO2& p = m_points[point];
  for (double turn : {10.0, -10.0}) {
    Line l;
    // The negative radius and the added 180 degrees cancel out, so the line runs at angle + turn:
    // for 90 degrees the two lines run at 100 and 80.
    l.through = Polar(p.position, -radius, angle + 180 + turn);
    p.lines.Add(l);
    PlaceHandles(point, p.lines.GetCount() - 1);
  }
}

void PKRulerVanishV3::SetupLayout(const Canvas* canvas, int kind) {
  if (!canvas) return;
  const double r = canvas->radius;
  for (int i = 0; i < 3 && i < m_count; ++i) {
    _VANISHPOINTINFO2& p = m_points[i];
    // The angles -90, -210 and -330 put point 0 straight above the centre, point 1 to the lower
    // right and point 2 to the lower left. Points 1 and 2 both lie r / 2 below the centre, so the
    // horizon through them is level.
    const double a = -90.0 - 120.0 * i;
    p.position = KxPointD(canvas->centre.x - std::cos(a * kRad) * r, canvas->centre.y + std::sin(a * kRad) * r);
    while (p.lines.GetCount() < 2) p.lines.Add(Line());
    // The point lies at page angle 180 - a from the centre (y grows downwards), so
    // the centre lies at -a from it: the lines fan out towards it at
    // plus and minus 10, 20, ... degrees.
    for (int j = 0; j < p.lines.GetCount(); ++j) {
      const double s = j % 2 == 0 ? 1.0 : -1.0;
      p.lines[j].through = Polar(p.position, r, -a + s * 10 * (j / 2 + 1));
      PlaceHandles(i, j);
    }
  }
  // A point at infinity without lines takes its direction from the horizon in ChooseGuideTarget.
  auto infiniteWithoutLines = [&](int i) {
    if (i >= m_count) return;
    MakeInfinite(i, true);
    m_points[i].lines.RemoveAll();
  };
  // One-point perspective keeps point 0 real, two-point keeps points 1 and 2; any other kind
  // leaves the three as laid out.
  if (kind == 1) {
    infiniteWithoutLines(1);
    infiniteWithoutLines(2);
  } else if (kind == 2) {
    infiniteWithoutLines(0);
  }
}

void PKRulerVanishV3::ResetPlacement(const PKPageViewBase* view) {
  Canvas canvas;
  if (Canvas::OfView(view, canvas)) SetupLayout(&canvas, 3);
}

int PKRulerVanishV3::SetPerspectiveKind(const Canvas* canvas, int kind) {
  if (!canvas || m_count < 3) return 0;
  const int n = CountPointsWithLines();
  // n stands for the present kind; a ruler with lines on none or on more than three points fits no
  // kind and is left alone.
  if (n < 1 || n > 3 || kind < 1 || kind > 3 || n == kind) return 0;
  const double r = canvas->radius;
  KxPointD a, b;
  // Both angles are taken before the points change. Without a recorded line the horizon counts as
  // level and the perpendicular as upright.
  const double h = FindDrawLineOfKind2(a, b) ? AngleOf(a, b) : 0.0;
  const double v = FindDrawLineOfKind1(a, b) ? AngleOf(a, b) : 90.0;
  auto infiniteWithoutLines = [&](int i) {
    MakeInfinite(i, true);
    m_points[i].lines.RemoveAll();
  };
  switch (kind) {
    case 1:
      MakeInfinite(0, false);
      infiniteWithoutLines(1);
      infiniteWithoutLines(2);
      // Coming from two-point perspective, point 0 has no lines and gets a new pair; coming from
      // three-point it keeps its own.
      if (n == 2) AppendFannedLines(0, v, r);
      break;
    case 2:
      infiniteWithoutLines(0);
      MakeInfinite(1, false);
      MakeInfinite(2, false);
      if (n == 1) {
        // With a level horizon these are 210 and -30 degrees, the directions from points 1 and 2
        // to the centre in SetupLayout.
        AppendFannedLines(1, h + 210, r);
        AppendFannedLines(2, h - 30, r);
      }
      break;
    default:
      MakeInfinite(0, false);
      MakeInfinite(1, false);
      MakeInfinite(2, false);
      if (n == 1) {
        AppendFannedLines(1, h + 210, r);
        AppendFannedLines(2, h - 30, r);
      } else {
        // From two-point perspective just point 0 lacks lines, as points 1 and 2 keep theirs.
        AppendFannedLines(0, v, r);
      }
      break;
  }
  return 1;
}

// ---- Guiding strokes ----

void PKRulerVanishV3::ChooseGuideTarget(KxPoint& out, const KxPoint& start, double direction,
                                        double resolution) const {
  out = KxPoint(0, 0);
  if (CountSnappingPoints() == 0 || !(resolution > 0)) return;
  // The table is in ruler units, start in pixels. At a resolution of 600 the factor is 0.0625.
  const double toPixels = resolution / 9600.0;
  auto pixels = [&](const KxPointD& p) { return KxPointD(p.x * toPixels, p.y * toPixels); };
  const KxPointD s(start.x, start.y);
  double best = 360;
  int bestPoint = -1;
  double bestAngle = 0;
  for (int i = 0; i < m_count; ++i) {
    const _VANISHPOINTINFO2& p = m_points[i];
    double c = 0;
    if (!p.infinite) {
      c = AngleOf(pixels(p.position), s);
    } else if (p.lines.GetCount() > 0) {
      c = AngleOf(pixels(p.position), pixels(p.lines[0].through));
    } else if (i <= 2 && m_count >= 3) {
      // The parallel directions of one- and two-point perspective, from the horizon.
      const double h = AngleOf(pixels(m_points[1].position), pixels(m_points[2].position));
      // Point 1 follows the horizon, points 0 and 2 the perpendicular to it.
      c = i == 1 ? h : h + 90;
    } else {
      continue;
    }
    // A stroke may run along a line either way, so both directions compete.
    for (double candidate : {Degrees360(c), Degrees360(c + 180)}) {
      // 720 is above the initial best of 360, so a point with snapping off cannot win.
      double diff = 720;
      if (p.snap == 1)
        diff = std::min(Degrees360(candidate - direction), Degrees360(direction - candidate));
      // On a tie the point with the lower index stays chosen.
      if (diff < best) {
        best = diff;
        bestPoint = i;
        bestAngle = candidate;
      }
    }
  }
  if (bestPoint < 0) return;
  const _VANISHPOINTINFO2& p = m_points[bestPoint];
  // A real point is the target itself. For one at infinity a target 1000 pixels from the start in
  // the chosen direction takes its place.
  const KxPointD target = p.infinite ? Polar(s, 1000, bestAngle) : pixels(p.position);
  out = KxPoint(TruncToInt(target.x), TruncToInt(target.y));
}

// ---- Moving ----

void PKRulerVanishV3::Move(const PKRulerMove& move) {
  const KxPointD offset(move.dx, move.dy);
  if (move.whole) {
    // A whole move takes the ruler only when all of it is selected.
    if (!IsSelected()) return;
    for (int i = 0; i < m_count; ++i) {
      // Everything shifts by the same offset, so the handles stay valid and need no placing.
      _VANISHPOINTINFO2& p = m_points[i];
      p.position += offset;
      for (Line& l : p.lines) {
        l.through += offset;
        l.handleA += offset;
        l.handleB += offset;
      }
    }
    return;
  }
  int selectedPoints = 0;
  int selectedThrough[kMaxPoints] = {};
  for (int i = 0; i < m_count; ++i) {
    if (m_points[i].selected) ++selectedPoints;
    for (const Line& l : m_points[i].lines)
      if (l.throughSelected) ++selectedThrough[i];
  }
  // Turning needs a clear centre: no vanishing point selected, and selected through points on
  // exactly one of points 0 to 2. A real point turns with any of them selected, one at infinity
  // only with all of them. Other cases become a plain shift below.
  if (selectedPoints == 0) {
    int withThrough = 0;
    for (int i = 0; i < 3 && i < m_count; ++i)
      if (selectedThrough[i] > 0) ++withThrough;
    if (withThrough == 1) {
      for (int i = 0; i < 3 && i < m_count; ++i) {
        const _VANISHPOINTINFO2& p = m_points[i];
        const bool real = !p.infinite && selectedThrough[i] > 0;
        const bool allOfInfinite = p.infinite && p.lines.GetCount() > 0 && selectedThrough[i] == p.lines.GetCount();
        if (real || allOfInfinite) {
          RotateThroughPoints(i, move);
          return;
        }
      }
    }
  }
  for (int i = 0; i < m_count; ++i) {
    _VANISHPOINTINFO2& p = m_points[i];
    bool moved = false;
    if (p.selected) {
      p.position += offset;
      moved = true;
    }
    for (Line& l : p.lines)
      if (l.throughSelected) {
        l.through += offset;
        moved = true;
      }
    for (int k = 0; k < p.lines.GetCount(); ++k) PlaceHandles(i, k);
    if (moved || p.lines.GetCount() == 0) continue;
    int handles = 0;
    for (const Line& l : p.lines) handles += (l.handleASelected ? 1 : 0) + (l.handleBSelected ? 1 : 0);
    // Without a pointer, two or more selected handles leave open which one to drag; with a
    // pointer, the hit test in DragHandle decides.
    if (handles == 1 || (handles > 0 && move.pointer)) DragHandle(i, move);
  }
}

void PKRulerVanishV3::RotateThroughPoints(int point, const PKRulerMove& move) {
  _VANISHPOINTINFO2& p = m_points[point];
  const KxPointD offset(move.dx, move.dy);
  if (!move.pointer) {
    for (Line& l : p.lines)
      if (l.throughSelected) l.through += offset;
    for (int k = 0; k < p.lines.GetCount(); ++k) PlaceHandles(point, k);
    return;
  }
  const KxPointD pointer = *move.pointer;
  // Searched until a line is hit and then kept for the gesture, so the pointer may leave the box.
  // Where boxes overlap, the later line wins.
  if (m_hitLine == -1) {
    for (int k = 0; k < p.lines.GetCount(); ++k)
      if (p.lines[k].throughSelected && InBox(p.lines[k].through, 100.0 / m_screenScale, pointer)) m_hitLine = k;
  }
  // The angle the pointer swept in this step, seen from the vanishing point. From (100,0) to
  // (0,100) around (0,0) it is 90 degrees.
  const double delta = AngleOf(p.position, pointer) - AngleOf(p.position, pointer - offset);
  for (int k = 0; k < p.lines.GetCount(); ++k) {
    Line& l = p.lines[k];
    if (!l.throughSelected) continue;
    const double angle = Degrees360(AngleOf(p.position, l.through) + delta);
    // The line under the pointer also follows its distance; the other selected lines turn at their
    // own.
    const double distance = k == m_hitLine ? DistanceOf(pointer, p.position) : DistanceOf(l.through, p.position);
    l.through = Polar(p.position, distance, angle);
  }
  for (int k = 0; k < p.lines.GetCount(); ++k) PlaceHandles(point, k);
}

void PKRulerVanishV3::DragHandle(int point, const PKRulerMove& move) {
  _VANISHPOINTINFO2& p = m_points[point];
  // The grabbed handle is looked up once and held until UpdateBounds resets it, so later steps
  // work even with the pointer outside the box.
  if (m_dragPoint == -1) {
    const double half = 100.0 / m_screenScale;
    for (int k = 0; k < p.lines.GetCount(); ++k) {
      const Line& l = p.lines[k];
      if (l.handleASelected && (!move.pointer || InBox(l.handleA, half, *move.pointer))) {
        m_dragPoint = point;
        m_dragLine = k;
        m_dragHandle = 1;
      }
      if (l.handleBSelected && (!move.pointer || InBox(l.handleB, half, *move.pointer))) {
        m_dragPoint = point;
        m_dragLine = k;
        m_dragHandle = 2;
      }
    }
  }
  // Leaves when nothing was hit, when the handle belongs to another point, or when the line no
  // longer exists.
  if (m_dragPoint != point || m_dragLine < 0 || m_dragLine >= p.lines.GetCount()) return;
  const Line& grabbed = p.lines[m_dragLine];
  const KxPointD pivot = grabbed.through;
  const KxPointD handle = m_dragHandle == 1 ? grabbed.handleA : grabbed.handleB;
  KxPointD offset(move.dx, move.dy);
  double turn = 0;
  if (move.pointer) {
    const KxPointD pointer = *move.pointer;
    turn = AngleOf(pivot, pointer) - AngleOf(pivot, pointer - offset);
    offset = handle - Polar(pivot, DistanceOf(handle, pivot), AngleOf(pivot, handle) - turn);
  }
  if (p.infinite) {
    // Without a pointer the turn stays 0, so a point at infinity is turned only by a pointer drag.
    if (turn == 0) return;
    auto turnAbout = [&](KxPointD& q) { q = Polar(pivot, DistanceOf(q, pivot), AngleOf(pivot, q) + turn); };
    // Turning the position and the other through points about the same pivot keeps the lines
    // parallel and their spacing unchanged.
    turnAbout(p.position);
    for (int k = 0; k < p.lines.GetCount(); ++k)
      if (k != m_dragLine) turnAbout(p.lines[k].through);
    for (int k = 0; k < p.lines.GetCount(); ++k) PlaceHandles(point, k);
    return;
  }
  const double a = Degrees360(AngleOf(p.position, pivot));
  int other = -1;
  // Picks the line at the widest angle to the grabbed one, since nearly parallel lines cross at a
  // poorly defined place. Starting at -1 lets even a line at angle 0 be taken.
  double widest = -1;
  for (int k = 0; k < p.lines.GetCount(); ++k) {
    if (k == m_dragLine) continue;
    // Folds the difference into -180 to 180: 350 against 10 gives 340 and then -20.
    double diff = std::fmod(AngleOf(p.position, p.lines[k].through) - a, 360.0);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    if (std::fabs(diff) > widest) {
      widest = std::fabs(diff);
      other = k;
    }
  }
  if (other < 0) return;
  const Line& o = p.lines[other];
  KxPointD crossing;
  // The chosen other line stays put and the vanishing point slides along it to the crossing; the
  // remaining lines then swing to the new position. If the two are parallel, nothing changes.
  if (IntersectLines(pivot, handle + offset, o.through, m_dragHandle == 1 ? o.handleA : o.handleB, crossing)) {
    p.position = crossing;
    for (int k = 0; k < p.lines.GetCount(); ++k) PlaceHandles(point, k);
  }
}

int PKRulerVanishV3::Straighten(bool horizontal) {
  // Returns a reference, so one body can level y or align x and also assign through it.
  auto coord = [&](KxPointD& q) -> double& { return horizontal ? q.y : q.x; };
  if (horizontal && m_count >= 3 && m_points[1].selected && m_points[2].selected) {
    // Both points meet halfway, which levels the horizon: heights 100 and 300 become 200.
    const double mean = (m_points[1].position.y + m_points[2].position.y) / 2;
    m_points[1].position.y = m_points[2].position.y = mean;
  }
  int changed = 0;
  for (int i = 0; i < m_count; ++i) {
    _VANISHPOINTINFO2& p = m_points[i];
    bool anyThrough = false;
    for (const Line& l : p.lines)
      if (l.throughSelected) anyThrough = true;
    if (p.infinite) {
      if ((p.selected || anyThrough) && p.lines.GetCount() > 0) {
        coord(p.position) = coord(p.lines[0].through);
        for (int k = 0; k < p.lines.GetCount(); ++k) PlaceHandles(i, k);
        changed = 1;
      }
    } else if (anyThrough) {
      for (int k = 0; k < p.lines.GetCount(); ++k)
        if (p.lines[k].throughSelected) {
          // For a real point the through point gives way and the vanishing point stays, so lines
          // that are not selected keep their direction.
          coord(p.lines[k].through) = coord(p.position);
          PlaceHandles(i, k);
        }
      changed = 1;
    }
  }
  return changed;
}

int PKRulerVanishV3::MakeHorizontal() { return Straighten(true); }
int PKRulerVanishV3::MakeVertical() { return Straighten(false); }

}  // namespace PKTOOL
