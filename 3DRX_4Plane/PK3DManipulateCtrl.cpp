/*
 * Resolves presses by looking up a per-pixel map of parts, and turns pointer movement into amounts
 * that depend on the part held. Initialize allocates the map, and until it succeeds hit tests find
 * nothing and Draw paints nothing. SetAngles stores new angles and runs Rebuild, which redraws the
 * map and keeps the ring points and arrow ends that Draw uses, so picture and hit areas share one
 * geometry. OnButtonDown records part, mode, window and pointer; OnDrag and OnButtonUp go through
 * Step, which measures from the last pointer position and then advances it. A non-null m_window
 * marks a drag in progress.
 */
#include "PK3DManipulateCtrl.h"

#include <cmath>
#include <new>

#include "PK3D4PlanMath.h"
#include "win32/gdi.h"

namespace PKTOOL {

namespace {

constexpr int kCentre = PK3DManipulateCtrl::kSize / 2;
// The radii keep the parts apart: a ring point lies at most 80 from the centre and its stamp adds
// about 2 or 3 pixels, well inside the scale ring's inner edge at 91.
constexpr double kRingRadius = 80.0;
constexpr double kScaleInner = 91.0, kScaleOuter = 99.0;
constexpr double kArrowFrom = 14.0, kArrowTo = 70.0;

// The colour of a part: x green, y red, z blue as the plan panes' handles; the grabbed
// part cyan.
COLORREF PartColour(int part) {
  switch (part) {
    case PK3DManipulateCtrl::kRingX:
    case PK3DManipulateCtrl::kArrowX: return RGB(0, 200, 0);
    case PK3DManipulateCtrl::kRingY:
    case PK3DManipulateCtrl::kArrowY: return RGB(230, 0, 0);
    case PK3DManipulateCtrl::kRingZ:
    case PK3DManipulateCtrl::kArrowZ: return RGB(0, 0, 255);
    case PK3DManipulateCtrl::kSquareXY: return RGB(255, 160, 0);
    default: return RGB(255, 255, 0);
  }
}

}  // namespace

PK3DManipulateCtrl::~PK3DManipulateCtrl() = default;

int PK3DManipulateCtrl::Initialize(int style, int rings, int segments) {
  (void)style;
  // Out-of-range requests are pulled in rather than refused: 5 rings become 3, and 4 segments
  // become 8.
  m_rings = rings < 0 ? 0 : (rings > 3 ? 3 : rings);
  m_segments = segments < 8 ? 8 : segments;
  try {
    m_parts.assign(size_t(kSize) * kSize, 0);
    m_image.assign(size_t(kSize) * kSize, 0);
  } catch (const std::bad_alloc&) {
    // Both maps are emptied even if only the second allocation failed, because IsInitialised
    // judges by m_parts alone.
    m_parts.clear();
    m_image.clear();
    return 0;
  }
  Rebuild();
  return 1;
}

// Draws a thick line as overlapping squares of side 2 * half + 1, clipped to the map. Steps are at
// most half a pixel apart, so no gaps appear: a length of 10 gives 21 steps. A zero length still
// gives one step, which avoids dividing by zero.
void PK3DManipulateCtrl::Stamp(std::vector<uint8_t>& map, double x0, double y0, double x1, double y1, int half,
                               uint8_t value) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  const int steps = int(len * 2) + 1;
  for (int s = 0; s <= steps; ++s) {
    const double t = double(s) / steps;
    const int cx = int(std::lround(x0 + (x1 - x0) * t)), cy = int(std::lround(y0 + (y1 - y0) * t));
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x)
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) map[size_t(y) * kSize + x] = value;
  }
}

// Later stamps overwrite earlier ones, so the drawing order decides which part wins where they
// cross: the square over the arrows, the arrows over the rings, the rings over the scale ring.
void PK3DManipulateCtrl::Rebuild() {
  if (m_parts.empty()) return;
  std::fill(m_parts.begin(), m_parts.end(), uint8_t(kNone));
  // The scale ring round the edge.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double r = std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre);
      if (r >= kScaleInner && r <= kScaleOuter) m_parts[size_t(y) * kSize + x] = kScale;
    }
  // Rings: x in the y-z plane turned by the x and y angles, y in the x-z plane turned by
  // the y angle, z in the x-y plane turned by all three.
  const double a = m_ringAngles[0], b = m_ringAngles[1], c = m_ringAngles[2];
  // A ring looks the same after a turn about its own axis, so only the turns applied outside it
  // change its shape on the screen.
  const PK3D4PlanMatrix turn[3] = {Multiply(AxisRotation('Y', b), AxisRotation('X', a)), AxisRotation('Y', b),
                                   RotationFromAngles(a, b, c)};
  for (int k = 0; k < 3; ++k) {
    // Clearing comes before the ring count test, so a ring that is not wanted leaves no points for
    // Draw.
    m_ringPoints[k].clear();
    if (k >= m_rings) continue;
    // The end value is included to close the loop: 36 segments give 37 points, the last on top of
    // the first.
    for (int s = 0; s <= m_segments; ++s) {
      const double t = 2 * k4PlanPi * s / m_segments, u = kRingRadius * std::cos(t), v = kRingRadius * std::sin(t);
      const PK3D4PlanVector p = k == 0 ? PK3D4PlanVector(0, u, v) : k == 1 ? PK3D4PlanVector(u, 0, v)
                                                                             : PK3D4PlanVector(u, v, 0);
      const PK3D4PlanVector q = TransformDirection(turn[k], p);
      // Depth is simply dropped, a parallel projection, and y is negated because pixel rows run
      // down: q = (0, 80) lands on (100, 20).
      m_ringPoints[k].push_back({LONG(std::lround(kCentre + q.x)), LONG(std::lround(kCentre - q.y))});
    }
    for (size_t s = 1; s < m_ringPoints[k].size(); ++s)
      Stamp(m_parts, m_ringPoints[k][s - 1].x, m_ringPoints[k][s - 1].y, m_ringPoints[k][s].x, m_ringPoints[k][s].y,
            2, uint8_t(kRingX + k));
  }
  // Arrows along their screen angles: angle = -(phi + pi / 2), phi measured with y down.
  for (int k = 0; k < 3; ++k) {
    // An arrow angle of 0 gives phi = -pi / 2 and an arrow straight up, ending at (100, 30); an
    // angle of pi / 2 points left, ending at (30, 100).
    const double phi = -double(m_arrowAngles[k]) - k4PlanPi / 2, dx = std::cos(phi), dy = std::sin(phi);
    m_arrowEnd[k] = {LONG(std::lround(kCentre + dx * kArrowTo)), LONG(std::lround(kCentre + dy * kArrowTo))};
    Stamp(m_parts, kCentre + dx * kArrowFrom, kCentre + dy * kArrowFrom, m_arrowEnd[k].x, m_arrowEnd[k].y, 3,
          uint8_t(kArrowX + k));
  }
  // The x-y square above right of the centre.
  for (int y = kCentre - 24; y < kCentre - 8; ++y)
    for (int x = kCentre + 8; x < kCentre + 24; ++x) m_parts[size_t(y) * kSize + x] = kSquareXY;
  m_image = m_parts;
}

int PK3DManipulateCtrl::PartAt(int x, int y) const {
  if (m_parts.empty() || x < 0 || y < 0 || x >= kSize || y >= kSize) return kNone;
  const int part = m_parts[size_t(y) * kSize + x];
  if (part != kNone) return part;
  // The map is asked first, so the free area is only what the parts leave over. Pixel (32, 32) is
  // inside the square but about 95 from the centre, so it answers kScale.
  return (x >= 32 && x <= 168 && y >= 32 && y <= 168) ? kFree : kNone;
}

int PK3DManipulateCtrl::OnButtonDown(HWND window, int x, int y, int originX, int originY, int* mode) {
  const int part = PartAt(x - originX, y - originY);
  if (part == kNone) return 0;
  m_part = part;
  // The range test relies on the enum order, with the arrows and the square next to each other.
  // Rings and the free area fall through to rotation.
  m_mode = part == kScale ? kModeScale : (part >= kArrowX && part <= kSquareXY) ? kModeMove : kModeRotate;
  m_window = window;
  m_lastX = x, m_lastY = y;
  m_originX = originX + kCentre, m_originY = originY + kCentre;
  m_scaleKept = 0.0;
  if (mode) *mode = m_mode;
  return 1;
}

PK3DManipulateCtrl::Result PK3DManipulateCtrl::Step(int x, int y) {
  Result r;
  r.mode = m_mode;
  const double dx = x - m_lastX, dy = y - m_lastY;
  switch (m_part) {
    case kFree: r.amount[0] = 0.03 * dy, r.amount[1] = 0.03 * dx; break;
    // The ring's position in the enum is the index of its axis. Both pointer directions add up: 5
    // right and 5 down give 0.2 radians.
    case kRingX: case kRingY: case kRingZ: r.amount[m_part - kRingX] = 0.02 * (dx + dy); break;
    case kArrowX: r.amount[0] = dx; break;
    case kArrowY: r.amount[1] = dy; break;
    case kArrowZ: r.amount[2] = dx + dy; break;
    case kSquareXY: r.amount[0] = dx, r.amount[1] = dy; break;
    case kScale: {
      // The change of the pointer's distance from the centre (the control's origin is
      // the pointer's frame minus the last point's offset).
      const double before = std::hypot(double(m_lastX) - m_originX, double(m_lastY) - m_originY);
      const double after = std::hypot(double(x) - m_originX, double(y) - m_originY);
      // Each pixel away from the centre counts 100, and the running total is held within 450
      // either way. Going from 80 to 83 gives 300; going on to 85 would reach 500, so only 150
      // more is answered. The amounts of a drag therefore add up to m_scaleKept.
      double kept = m_scaleKept + 100.0 * (after - before);
      kept = kept > 450 ? 450 : (kept < -450 ? -450 : kept);
      r.amount[0] = kept - m_scaleKept;
      m_scaleKept = kept;
      break;
    }
    default: r.mode = kModeNone; break;
  }
  m_lastX = x, m_lastY = y;
  return r;
}

int PK3DManipulateCtrl::OnDrag(HWND window, int x, int y, int originX, int originY, Result* result) {
  if (!m_window || window != m_window) {
    if (result) *result = Result();
    return 0;
  }
  // The origin is taken afresh on each call, so scaling is measured from the centre's present
  // place even if the control moved during the drag.
  m_originX = originX + kCentre, m_originY = originY + kCentre;
  const Result r = Step(x, y);
  if (result) *result = r;
  return r.mode != kModeNone;
}

int PK3DManipulateCtrl::OnButtonUp(HWND window, int x, int y, int originX, int originY, Result* result) {
  if (!m_window || window != m_window) return 0;
  // The last movement has to be taken before m_window is cleared, since OnDrag refuses calls
  // without it. m_scaleKept survives the release, so GetScaleAmount still answers until the next
  // press.
  OnDrag(window, x, y, originX, originY, result);
  if (result) result->mode = m_mode;
  m_window = nullptr;
  m_part = kNone;
  return 1;
}

void PK3DManipulateCtrl::SetAngles(float a, float b, float c, int flag) {
  float* target = flag ? m_ringAngles : m_arrowAngles;
  if (flag && m_rings < 3) return;
  // Unchanged angles skip the rebuild, which walks all 40000 pixels. Zero angles on a new control
  // need none, as Initialize has already built with them.
  if (target[0] == a && target[1] == b && target[2] == c) return;
  target[0] = a, target[1] = b, target[2] = c;
  Rebuild();
}

void PK3DManipulateCtrl::Draw(HDC dc) const {
  if (m_parts.empty()) return;
  auto colour = [&](int part) { return part == m_part && m_window ? RGB(0, 255, 255) : PartColour(part); };
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  auto line = [&](int width, COLORREF c, const POINT* p, int n) {
    HPEN pen = CreatePen(PS_SOLID, width, c);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, p, n);
    // The old pen goes back first, because GDI does not delete a pen properly while it is selected
    // into a context.
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  {
    HPEN pen = CreatePen(PS_SOLID, 1, colour(kScale));
    HGDIOBJ old = SelectObject(dc, pen);
    Ellipse(dc, kCentre - int(kScaleOuter), kCentre - int(kScaleOuter), kCentre + int(kScaleOuter),
            kCentre + int(kScaleOuter));
    Ellipse(dc, kCentre - int(kScaleInner), kCentre - int(kScaleInner), kCentre + int(kScaleInner),
            kCentre + int(kScaleInner));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  // Rings are drawn 2 pixels wide but stamped 5 wide, and arrows 4 against 7, so a near miss still
  // grabs them.
  for (int k = 0; k < 3; ++k)
    if (m_ringPoints[k].size() > 1)
      line(2, colour(kRingX + k), m_ringPoints[k].data(), int(m_ringPoints[k].size()));
  for (int k = 0; k < 3; ++k) {
    const double phi = -double(m_arrowAngles[k]) - k4PlanPi / 2;
    const POINT p[2] = {{LONG(std::lround(kCentre + std::cos(phi) * kArrowFrom)),
                         LONG(std::lround(kCentre + std::sin(phi) * kArrowFrom))},
                        m_arrowEnd[k]};
    line(4, colour(kArrowX + k), p, 2);
  }
  HBRUSH square = CreateSolidBrush(colour(kSquareXY));
  // The same 16 x 16 pixels that Rebuild marks as kSquareXY, as FillRect leaves out the right and
  // bottom edges. Change both together.
  const RECT r = {kCentre + 8, kCentre - 24, kCentre + 24, kCentre - 8};
  FillRect(dc, &r, square);
  DeleteObject(square);
  SelectObject(dc, oldBrush);
}

}  // namespace PKTOOL
