// The geometry of the plain ruler objects: curve spans, view vertices, turning
// and placing an ellipse, straightening, and moving with the edges beside a
// dragged part kept.
#include <cmath>
#include <vector>

#include "PKGeometry.h"
#include "PKPageViewBase.h"
#include "PKRulerObject.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
constexpr int kControlKey = 0x11;

// i modulo n, also for negative i.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// The four axis points of an ellipse ruler (the axis start, the opposite
// point, and the two a quarter round either way) and, when the two diameters
// cross, their crossing: 1 with the centre, 0 without, -1 when the object has
// no usable axis index.
int EllipseAxes(const PKRulerObject& o, KxPointD axis[4], KxPointD& centre) {
  const int n = o.GetVertexCount(), k = o.GetAxisIndex();
  if (k < 0 || k >= n) return -1;
  axis[0] = o.GetVertex(k);
  axis[1] = o.GetVertex(Wrap(k + n / 2, n));
  axis[2] = o.GetVertex(Wrap(k - n / 4, n));
  axis[3] = o.GetVertex(Wrap(k + n / 4, n));
  return IntersectLines(axis[0].x, axis[0].y, axis[1].x, axis[1].y, axis[2].x, axis[2].y, axis[3].x, axis[3].y,
                        centre);
}

}  // namespace

// ---- Curve spans and view points ----

void PKRulerObject::GetSpan(KxPointD out[3], int s) const {
  const int n = GetVertexCount();
  if (n <= 0) return;
  for (int k = 0; k < 3; ++k) out[k] = GetVertex(Wrap(s + k, n));
  if (m_closed || n < 3) return;
  // The open curve's end spans are bent back so that it starts on the first
  // vertex and ends on the last.
  if (s == 0) out[0] = KxPointD(2 * out[0].x - out[1].x, 2 * out[0].y - out[1].y);
  if (s == n - 3) out[2] = KxPointD(2 * out[2].x - out[1].x, 2 * out[2].y - out[1].y);
}

void PKRulerObject::GetViewSpan(KxPointD out[3], int s, const PKPageViewBase* view) const {
  GetSpan(out, s);
  if (!view || GetVertexCount() <= 0) return;
  const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
  for (int k = 0; k < 3; ++k) out[k] = KxPointD(out[k].x - origin.x, out[k].y - origin.y);
}

KxPointD PKRulerObject::GetViewVertex(int index, const PKPageViewBase* view) const {
  const KxPointD v = GetVertex(index);
  if (!view) return v;
  const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
  return KxPointD(v.x - origin.x, v.y - origin.y);
}

// ---- Ellipses ----

void PKRulerObject::RotateEllipseTo(double degrees) {
  KxPointD axis[4], c;
  if (EllipseAxes(*this, axis, c) != 1) return;
  const double d = std::atan2(axis[0].y - axis[1].y, axis[0].x - axis[1].x) * kRadian;
  // Either end of the major axis will do, so the turn is never more than a right angle.
  double h = degrees - d;
  if (h < -90) h += 180;
  if (h > 90) h -= 180;
  RULERVERTEX* v = Vertices();
  for (int i = 0; i < m_vertices.GetCount(); ++i) {
    const double r = std::hypot(v[i].x - c.x, v[i].y - c.y);
    const double a = (std::atan2(v[i].y - c.y, v[i].x - c.x) * kRadian + h) * kDegree;
    v[i].x = c.x + r * std::cos(a);
    v[i].y = c.y + r * std::sin(a);
  }
  RecomputeBoundsUnlessFrozen();
}

void PKRulerObject::PlaceEllipse(double degrees, const KxPointD& centre) {
  RotateEllipseTo(degrees);
  KxPointD axis[4], c;
  if (EllipseAxes(*this, axis, c) != 1) return;
  RULERVERTEX* v = Vertices();
  for (int i = 0; i < m_vertices.GetCount(); ++i) {
    v[i].x += centre.x - c.x;
    v[i].y += centre.y - c.y;
  }
  RecomputeBoundsUnlessFrozen();
}

// ---- Straightening ----

namespace {

// Gives both ends of every selected segment the mean of their coordinate
// across the wanted direction (y for horizontal, x for vertical), in order, so
// a run of selected segments is levelled one after the other.
int LevelSelectedSegments(PKRulerObject& o, bool vertical) {
  const int n = o.GetVertexCount();
  int changed = 0;
  auto level = [&](int i, int j) {
    const KxPointD a = o.GetVertex(i), b = o.GetVertex(j);
    if (vertical) {
      const double x = (a.x + b.x) / 2;
      o.SetVertex(i, x, a.y);
      o.SetVertex(j, x, b.y);
    } else {
      const double y = (a.y + b.y) / 2;
      o.SetVertex(i, a.x, y);
      o.SetVertex(j, b.x, y);
    }
    changed = 1;
  };
  for (int i = 0; i + 1 < n; ++i)
    if (o.IsSegmentSelected(i)) level(i, i + 1);
  if (o.IsClosed() && n >= 2 && o.IsSegmentSelected(n - 1)) level(n - 1, 0);
  return changed;
}

}  // namespace

int PKRulerObject::MakeHorizontal() {
  if (m_axisIndex != -1 && IsSelected()) {
    RotateEllipseTo(0.0);
    return 1;
  }
  return LevelSelectedSegments(*this, false);
}

int PKRulerObject::MakeVertical() {
  if (m_axisIndex != -1 && IsSelected()) {
    RotateEllipseTo(90.0);
    return 1;
  }
  return LevelSelectedSegments(*this, true);
}

// ---- Moving ----

void PKRulerObject::Move(const PKRulerMove& move) {
  const int n = m_vertices.GetCount();
  RULERVERTEX* v = Vertices();
  if (move.whole) {
    if (!IsSelected()) return;
    for (int i = 0; i < n; ++i) v[i].x += move.dx, v[i].y += move.dy;
    return;
  }
  const int selectedSegments = CountSelectedSegments();
  const bool keepEdges = m_closed && move.keepEdges == 1 && ::GetKeyState(kControlKey) >= 0 &&
                         selectedSegments != 0 && selectedSegments != n;
  // An unselected edge beside a selected one, as it ran before the move: it
  // turns about its pivot no more, its free end slides along it instead.
  struct KeptEdge {
    int index;
    KxPointD pivot;
    double angle, length;
  };
  std::vector<KeptEdge> kept;
  if (keepEdges) {
    for (int i = 0; i < n; ++i) {
      if (IsSegmentSelected(i)) continue;
      const bool before = IsSegmentSelected(Wrap(i - 1, n)) != 0, after = IsSegmentSelected(Wrap(i + 1, n)) != 0;
      if (!before && !after) continue;
      const KxPointD a(v[i].x, v[i].y), b(v[Wrap(i + 1, n)].x, v[Wrap(i + 1, n)].y);
      const KxPointD pivot = before && after ? KxPointD((a.x + b.x) / 2, (a.y + b.y) / 2) : before ? b : a;
      kept.push_back({i, pivot, std::atan2(b.y - a.y, b.x - a.x) * kRadian, std::hypot(b.x - a.x, b.y - a.y)});
    }
  }
  for (int i = 0; i < n; ++i)
    if (v[i].selected) v[i].x += move.dx, v[i].y += move.dy;
  for (const KeptEdge& e : kept) {
    const double r = e.length / 4, a = e.angle * kDegree;
    const KxPointD g0(e.pivot.x - r * std::cos(a), e.pivot.y - r * std::sin(a));
    const KxPointD g1(e.pivot.x + r * std::cos(a), e.pivot.y + r * std::sin(a));
    // The kept edge's end meets the moved neighbour's line (as it now runs);
    // where the two lines do not meet, the end stays where the move left it.
    auto slide = [&](int target, int p, int q) {
      KxPointD hit;
      if (!IntersectLinesRounded(g0.x, g0.y, g1.x, g1.y, v[p].x, v[p].y, v[q].x, v[q].y, &hit)) return;
      v[target].x = hit.x;
      v[target].y = hit.y;
    };
    const int i = e.index;
    if (IsSegmentSelected(Wrap(i - 1, n))) slide(i, Wrap(i - 1, n), i);
    if (IsSegmentSelected(Wrap(i + 1, n))) slide(Wrap(i + 1, n), Wrap(i + 1, n), Wrap(i + 2, n));
  }
}

// ---- What the plain kinds leave alone ----

void PKRulerObject::ResetPlacement(const PKPageViewBase*) {}

void PKRulerObject::DrawPreview(KxVOffscreen*, const PKPageInfo*, uint32_t) {}

}  // namespace PKTOOL
