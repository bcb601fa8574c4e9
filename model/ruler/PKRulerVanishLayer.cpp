/*
 * Holds the geometry of one built-in ruler and does everything a tool needs with it: storing,
 * editing, selecting, guiding strokes and drawing. The type code picks the branch in nearly every
 * method, so it has to be set before the geometry is used. InitializeKind or ReadClassData fills
 * the points, centre and angle; the editing methods then change them in place, mostly through
 * ForEachPoint, and the guide and drawing methods read them. Selection is kept as flags on the
 * points themselves, and SelectWalk does the work for the add, remove and replace forms, steered
 * by m_selectMode. Positions stay in ruler units until a method needs pixels, and are converted
 * there by the base resolution.
 */
#include "PKRulerVanishLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxAlert.h"
#include "KxArchive.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKCloneTarget.h"
#include "PKGeometry.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKRulerArchive.h"
#include "PKRulerDrawing.h"
#include "PKRulerVanishV3.h"
#include "PKToolHost.h"

namespace PKTOOL {

namespace {

// Dividing a resolution by this gives the factor from ruler units to pixels: at 600 pixels per
// inch it is 0.0625, so 16 units make one pixel.
constexpr double kRulerUnits = 9600.0;
constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
constexpr uint32_t kAlertTooFewLines = 0x8000083D;  // fewer than two guide lines would stay
constexpr int kLineMode = 1;
// selected, snap, x, y, at infinity, count; and one through point.
constexpr uint32_t kPointBytes = 4 + 4 + 8 + 8 + 4 + 4;
// These sizes must agree with what WriteClassData puts out: a flag of 4 bytes and two coordinates
// of 8 make 20 here. A field added to the stored form has to be counted here as well.
constexpr uint32_t kThroughBytes = 4 + 8 + 8;
constexpr uint32_t kPreviewBackground = 0xFFC0C0C0u, kPreviewPaper = 0xFFFFFFFFu;

// Folds an angle into [0, 360). fmod keeps the sign of its input, so -450 becomes -90 first and
// then 270.
double Degrees360(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  // A tiny negative angle such as -1e-20 rounds to exactly 360 when 360 is added; this turns it
  // into 0 so that the range stays half open.
  return a >= 360.0 ? 0.0 : a;
}

// Degrees from atan2, between -180 and 180. With y growing downwards the angle increases clockwise
// on screen: a point straight below gives 90. Two equal points give 0.
double DirectionOf(const KxPointD& from, const KxPointD& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * kRadian;
}

// Converting a double outside the range of int is undefined in C++, so the value is clamped first;
// the fraction is cut towards zero.
int TruncInt(double v) {
  // NaN is the one value unequal to itself. It has to be caught before the clamp, which would hand
  // it on to the conversion.
  if (!(v == v)) return 0;
  return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Even-odd rule; points on the boundary count as they fall.
bool InsidePolygon(const KxPointD* points, int count, const KxPointD& p) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const KxPointD& a = points[i];
    const KxPointD& b = points[j];
    // The first test holds only when the edge's ends lie on different sides of p.y, so b.y - a.y
    // cannot be zero in the division. Horizontal edges and the empty edge of a repeated closing
    // point are passed over, so open and closed lists both work. In a square from 0 to 10, the
    // point (5, 5) crosses just the edge at x = 10 and is inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The whole-unit box of the points; empty when they span no area.
bool HasArea(const KxPointD* points, int count) {
  if (!points || count < 3) return false;
  double l = points[0].x, t = points[0].y, r = l, b = t;
  for (int i = 1; i < count; ++i) {
    l = std::min(l, points[i].x), r = std::max(r, points[i].x);
    t = std::min(t, points[i].y), b = std::max(b, points[i].y);
  }
  // Compared after truncation: a box from 0.2 to 0.9 has no width, one from 0.9 to 1.1 has.
  return TruncInt(r) > TruncInt(l) && TruncInt(b) > TruncInt(t);
}

KxPointD Truncated(const KxPointD& p) { return KxPointD(std::trunc(p.x), std::trunc(p.y)); }

// Turns p counter-clockwise on screen, y growing downwards: (100, 0) about the origin by 90
// degrees goes to (0, -100). The fraction is dropped at each call, so two turns of 45 degrees need
// not land exactly where one of 90 does.
void Rotate(KxPointD& p, double degrees, const KxPointD& c) {
  const double s = std::sin(degrees * kDegree), k = std::cos(degrees * kDegree);
  const double dx = p.x - c.x, dy = p.y - c.y;
  p = KxPointD(std::trunc(c.x + k * dx + s * dy), std::trunc(c.y + k * dy - s * dx));
}

// With percent 25, mode 1 multiplies distances from c by 1.25 and the other modes by 0.8, so one
// undoes the other. The callers make sure that percent is above -100, which keeps the divisor
// positive. Unlike Rotate, the result keeps its fraction.
void Scale(KxPointD& p, int mode, double percent, const KxPointD& c) {
  const double f = percent + 100;
  const double m = mode == 1 ? f * 0.01 : 100 / f;
  p = KxPointD(c.x + (p.x - c.x) * m, c.y + (p.y - c.y) * m);
}

// The first corner is repeated to close the outline, so callers pass a count of 5.
void Rectangle(const KxRectD& r, KxPointD out[5]) {
  out[0] = KxPointD(r.left, r.top);
  out[1] = KxPointD(r.right, r.top);
  out[2] = KxPointD(r.right, r.bottom);
  out[3] = KxPointD(r.left, r.bottom);
  out[4] = out[0];
}

}  // namespace

PKRulerVanishLayer::PKRulerVanishLayer() { m_typeCode = kLayerRulerVanish; }

PKRulerVanishLayer::~PKRulerVanishLayer() = default;

double PKRulerVanishLayer::BaseResolution() const {
  const double r = m_pageInfo ? m_pageInfo->GetBaseResolution() : 0;
  // The result is used as a divisor, so a page without a usable resolution, or no page, must still
  // yield a positive number.
  return r > 0 ? r : 600.0;
}

// Page sizes asked for at 9600 pixels per inch are already ruler units, so no further conversion
// is needed. Without a page the answer is the origin.
KxPointD PKRulerVanishLayer::PageCentre() const {
  if (!m_pageInfo) return KxPointD(0, 0);
  return KxPointD(m_pageInfo->GetPageWidth().GetAsPixel(kRulerUnits) / 2,
                  m_pageInfo->GetPageHeight().GetAsPixel(kRulerUnits) / 2);
}

// Hands fn a reference to each position, so that it can change it in place. The flags are
// independent: a selected through point is visited even when its vanishing point is not selected,
// and the reverse.
template <typename Fn>
void PKRulerVanishLayer::ForEachPoint(bool selectedOnly, Fn fn) {
  for (_VANISHPOINTINFO& p : m_points) {
    if (!selectedOnly || p.selected) fn(p.position);
    for (_THROUGHPOINTINFO& t : p.throughs)
      if (!selectedOnly || t.selected) fn(t.point);
  }
}

// ---- Life ----

void PKRulerVanishLayer::InitializeKind(uint32_t kind, const char* name, const PKPageViewBase* view) {
  Initialize(name);
  m_typeCode = kind;
  // Centre of the panel edited on its own, else of the page.
  m_centre = PageCentre();
  // The page centre set above stays in force when no frame is open or the canvas has no size.
  if (view && view->GetOpenedFrame()) {
    const KxPoint origin = view->GetFrameOrigin(kRulerUnits, 0);
    const KxSize size = view->GetCanvasSize(kRulerUnits, 0);
    if (size.cx > 0 && size.cy > 0) m_centre = KxPointD(origin.x + size.cx / 2, origin.y + size.cy / 2);
  }
  m_centreWord = 0;
  m_angle = 0;
  // The other kinds return here, with m_points left as they were.
  if (kind != kLayerRulerVanish) return;
  const double cx = m_centre.x, cy = m_centre.y;
  const double width = m_pageInfo ? m_pageInfo->GetPageWidth().GetAsPixel(kRulerUnits) : 2 * cx;
  // The top edge above the centre, then the left and right page edges at the centre's height. On a
  // page of 19200 by 28800 units these are (9600, 0), (0, 14400) and (19200, 14400). Without a
  // page, twice the centre's x stands in for the width.
  const KxPointD places[kPoints] = {{cx, 0}, {0, cy}, {width, cy}};
  for (int i = 0; i < kPoints; ++i) {
    _VANISHPOINTINFO& p = m_points[i];
    // Starting from a blank entry empties the through point list, so initialising a layer again
    // does not pile up more of them.
    p = _VANISHPOINTINFO();
    p.position = places[i];
    p.snap = 1;
    // The first point gets through points one inch left and right of the centre, the others one
    // and two inches below it. Two for each is also the number DeleteSelectedThroughPoints insists
    // on keeping.
    const KxPointD throughs[2] = {i == 0 ? KxPointD(cx - 9600, cy) : KxPointD(cx, cy + 9600),
                                  i == 0 ? KxPointD(cx + 9600, cy) : KxPointD(cx, cy + 19200)};
    for (const KxPointD& t : throughs) p.throughs.Add(_THROUGHPOINTINFO{t, 0});
  }
}

PKLayer* PKRulerVanishLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                       const char* nameSuffix) {
  // Held by a smart pointer so the new layer is freed if a later step throws; release() hands it
  // to the caller.
  std::unique_ptr<PKLayer> made(PKRulerLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKRulerVanishLayer*>(made.get());
  // The cast also gives null when the base class made nothing, so this returns either null or a
  // layer of another class unchanged.
  if (!copy) return made.release();
  // Taken into a local first, so the text passed on does not depend on the layer that is being
  // initialised with it.
  const KxString name = copy->GetName();
  copy->InitializeKind(m_typeCode, name.GetStr());
  // Without the image the copy keeps the fresh default geometry of its kind that InitializeKind
  // has just set.
  if (withImage) {
    copy->m_centre = m_centre;
    copy->m_centreWord = m_centreWord;
    for (int i = 0; i < kPoints; ++i) copy->m_points[i] = m_points[i];
    copy->m_angle = m_angle;
  }
  return made.release();
}

PKLayer* PKRulerVanishLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                              const char* nameSuffix) {
  // The target's page may be missing; the duplicate is then made at this layer's own base
  // resolution and gets no new page. The ruler positions need no rescaling, since they do not
  // depend on a resolution.
  PKPageInfo* page = target.GetPageInfo();
  std::unique_ptr<PKLayer> made(
      Duplicate(withImage, page ? page->GetBaseResolution() : BaseResolution(), whiteRect, nameSuffix));
  if (made && page) made->SetPageInfo(page);
  return made.release();
}

// ---- Stored form ----

void PKRulerVanishLayer::WriteClassData(KxArchive& ar) {
  PKRulerLayer::WriteClassData(ar);
  ar.BeginSection();
  // The order here is the file format and ReadClassData must follow it field by field. There are
  // three points by definition, so no count is written for them, while each through list carries
  // its own. The select mode and the colours are not stored.
  ar << m_centreWord << m_centre.x << m_centre.y;
  for (const _VANISHPOINTINFO& p : m_points) {
    ar << p.selected << p.snap << p.position.x << p.position.y << p.infinite
       << static_cast<int32_t>(p.throughs.GetCount());
    for (const _THROUGHPOINTINFO& t : p.throughs) ar << t.selected << t.point.x << t.point.y;
  }
  ar << m_angle;
  ar.EndSection();
}

void PKRulerVanishLayer::ReadClassData(KxArchive& ar) {
  PKRulerLayer::ReadClassData(ar);
  // The end of the section is kept so that every fixed-size block below can be checked against it
  // before it is read.
  const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
  // The centre's word takes 4 bytes and its two coordinates 16.
  RulerNeed(ar, end, 4 + 16);
  int32_t word = 0;
  ar >> word;
  KxPointD centre;
  centre.x = RulerReadCoordinate(ar);
  centre.y = RulerReadCoordinate(ar);
  // Everything is read into locals first, so an error part way leaves the layer's own geometry as
  // it was.
  _VANISHPOINTINFO read[kPoints];
  for (_VANISHPOINTINFO& p : read) {
    RulerNeed(ar, end, kPointBytes);
    ar >> p.selected >> p.snap;
    p.position.x = RulerReadCoordinate(ar);
    p.position.y = RulerReadCoordinate(ar);
    ar >> p.infinite;
    // The count comes from the file, so it is read against the section's end and the size of one
    // entry before it drives the loop.
    const int32_t n = RulerReadCount(ar, end, kThroughBytes);
    for (int32_t k = 0; k < n; ++k) {
      _THROUGHPOINTINFO t;
      ar >> t.selected;
      t.point.x = RulerReadCoordinate(ar);
      t.point.y = RulerReadCoordinate(ar);
      p.throughs.Add(t);
    }
  }
  RulerNeed(ar, end, 8);
  const double angle = RulerReadFinite(ar);
  ar.EndSection();
  // Taken only when the whole section read well; lists are replaced, never
  // appended to, so a layer read twice does not double its through points.
  m_centreWord = word;
  m_centre = centre;
  for (int i = 0; i < kPoints; ++i) m_points[i] = read[i];
  m_angle = angle;
}

// ---- Members ----

void PKRulerVanishLayer::GetVanishPoint(_VANISHPOINTINFO& out, int index) const {
  if (index >= 0 && index < kPoints) out = m_points[index];
}

void PKRulerVanishLayer::SetVanishPoint(const _VANISHPOINTINFO& info, int index) {
  if (index >= 0 && index < kPoints) m_points[index] = info;
}

int PKRulerVanishLayer::CountSelectedVertices() const {
  if (!IsPerspective()) return 0;
  int n = 0;
  for (const _VANISHPOINTINFO& p : m_points) {
    // The flags are words, not bools, so they are turned into 0 or 1 instead of being summed as
    // they stand.
    n += p.selected ? 1 : 0;
    for (const _THROUGHPOINTINFO& t : p.throughs) n += t.selected ? 1 : 0;
  }
  return n;
}

void PKRulerVanishLayer::ToggleInfinity(int index) {
  // The position is kept when the point goes to infinity: from then on it gives the direction of
  // the lines together with the first through point, and switching back restores the old vanishing
  // point.
  if (index >= 0 && index < kPoints) m_points[index].infinite = m_points[index].infinite ? 0 : 1;
}

void PKRulerVanishLayer::ToggleSnap(int index) {
  if (index >= 0 && index < kPoints) m_points[index].snap = m_points[index].snap ? 0 : 1;
}

int PKRulerVanishLayer::IsSnapEnabled(int index) const {
  return index >= 0 && index < kPoints ? m_points[index].snap : 0;
}

int PKRulerVanishLayer::CountSnappingPoints() const {
  int n = 0;
  for (const _VANISHPOINTINFO& p : m_points) n += p.snap == 1 ? 1 : 0;
  return n;
}

void PKRulerVanishLayer::AddThroughPoint(int index) {
  if (index < 0 || index >= kPoints) return;
  m_points[index].throughs.Add(_THROUGHPOINTINFO{PageCentre(), 0});
  PushModify();
}

int PKRulerVanishLayer::DeleteSelectedThroughPoints(int index) {
  if (index < 0 || index >= kPoints) return 0;
  KxTArray<_THROUGHPOINTINFO>& throughs = m_points[index].throughs;
  int kept = 0;
  // The survivors are counted before anything is removed, so a refusal leaves the list whole. With
  // three through points of which two are selected, one would stay and the alert appears; with
  // four and two selected, the removal goes ahead.
  for (const _THROUGHPOINTINFO& t : throughs) kept += t.selected ? 0 : 1;
  if (kept < 2) {
    KxAlert message;
    message.SetAlertID(kAlertTooFewLines, 0);
    message.doAlert(nullptr);
    return 0;
  }
  // Runs backwards because removing an entry shifts the later ones down; going forwards would skip
  // the entry after each one removed.
  for (int k = throughs.GetCount() - 1; k >= 0; --k)
    if (throughs[k].selected) throughs.RemoveAt(k);
  PushModify();
  return 1;
}

// ---- Moving, turning, scaling ----

double PKRulerVanishLayer::AngleDeltaInView(const PKPageViewBase* view, const KxPoint& a, const KxPoint& b) {
  if (!view) return 0;
  const KxRect r = view->GetViewRect(1);
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const KxPoint wa = view->PageToWindowPoint(a.x, a.y), wb = view->PageToWindowPoint(b.x, b.y);
  // DirectionCode divides a full turn into 4096 steps, so a difference of 1024 is 90 degrees. The
  // result is not folded: -3072 steps give -270, the same direction as 90. The users of m_angle
  // cope with that, as they take its sine and cosine or fold it with Degrees360.
  return (DirectionCode(cx, cy, wb.x, wb.y) - DirectionCode(cx, cy, wa.x, wa.y)) * 360.0 / 4096;
}

void PKRulerVanishLayer::MoveBy(KxPoint offset) {
  const double high = m_pageInfo && m_pageInfo->GetHighResolution() > 0 ? m_pageInfo->GetHighResolution() : 600.0;
  // Ten pixels at a high resolution of 600 make 160 ruler units. The offset is truncated once,
  // before it is added, so the points all move by the same amount and keep their shape.
  const KxPointD d(std::trunc(offset.x / high * kRulerUnits), std::trunc(offset.y / high * kRulerUnits));
  if (IsParallel()) {
    // The direction turns by the angle the move makes about the middle of the
    // view the user works in (none: it stays).
    const double base = BaseResolution();
    // The view converts page pixels at the base resolution, so the offset is brought there from
    // the high resolution first. The angle is measured between page point (0, 0) and that point
    // moved by the offset.
    const KxPoint moved(TruncInt(offset.x / high * base), TruncInt(offset.y / high * base));
    m_angle -= AngleDeltaInView(pkGetToolHost()->GetActivePageView(), KxPoint(0, 0), moved);
    return;
  }
  if (IsConcentration()) {
    m_centre += d;
    return;
  }
  ForEachPoint(false, [&](KxPointD& p) { p += d; });
}

void PKRulerVanishLayer::MoveSelection(const KxPoint& offset, int) {
  if (!IsPerspective()) return;
  const double high = m_pageInfo && m_pageInfo->GetHighResolution() > 0 ? m_pageInfo->GetHighResolution() : 600.0;
  const KxPointD d(std::trunc(offset.x / high * kRulerUnits), std::trunc(offset.y / high * kRulerUnits));
  // A vanishing point does not drag its through points along; those without their own flag stay,
  // which changes the slope of their guide lines.
  ForEachPoint(true, [&](KxPointD& p) { p += d; });
}

void PKRulerVanishLayer::RotateAll(double degrees, const KxPointD& centre) {
  if (IsParallel()) {
    // The stored angle grows clockwise on screen while degrees counts counter-clockwise, hence the
    // minus: 30 turned by 90 becomes -60. The centre has no effect on a mere direction.
    m_angle -= degrees;
  } else if (IsConcentration()) {
    Rotate(m_centre, degrees, centre);
  } else {
    ForEachPoint(false, [&](KxPointD& p) { Rotate(p, degrees, centre); });
  }
}

void PKRulerVanishLayer::RotateSelected(double degrees, const KxPointD& centre) {
  if (IsPerspective()) ForEachPoint(true, [&](KxPointD& p) { Rotate(p, degrees, centre); });
}

int PKRulerVanishLayer::ScaleAll(int mode, double percent, const KxPointD& centre) {
  // Written as a negation so that NaN is refused too. At -100 the reducing mode would divide by
  // zero, and below it the points would flip to the other side of the centre.
  if (!(percent + 100 > 0)) return 0;
  // Scaling does not alter a direction, so nothing changes and the answer is 0.
  if (IsParallel()) return 0;
  if (IsConcentration()) {
    Scale(m_centre, mode, percent, centre);
    return 1;
  }
  ForEachPoint(false, [&](KxPointD& p) { Scale(p, mode, percent, centre); });
  return 1;
}

int PKRulerVanishLayer::ScaleSelected(int mode, double percent, const KxPointD& centre) {
  if (!IsPerspective() || !(percent + 100 > 0)) return 0;
  int scaled = 0;
  ForEachPoint(true, [&](KxPointD& p) {
    Scale(p, mode, percent, centre);
    // Set from inside the walk, so the answer is 1 only if at least one selected element was
    // visited.
    scaled = 1;
  });
  return scaled;
}

int PKRulerVanishLayer::StraightenHorizontally() {
  if (IsPerspective()) {
    for (_VANISHPOINTINFO& p : m_points) {
      bool any = p.selected;
      for (const _THROUGHPOINTINFO& t : p.throughs) any = any || t.selected;
      // The lines of a point at infinity run parallel to the one from its position to its first
      // through point, so giving both the same y levels the whole set. A position (0, 500) with a
      // first through point (9600, 300) moves to (0, 300). Finite points are left alone, as their
      // lines have no common direction.
      if (p.infinite && any && p.throughs.GetCount() > 0) p.position.y = p.throughs[0].point.y;
    }
  } else if (IsParallel() && IsSelected()) {
    m_angle = 0;
  }
  return 0;
}

int PKRulerVanishLayer::StraightenVertically() {
  if (IsPerspective()) {
    for (_VANISHPOINTINFO& p : m_points) {
      bool any = p.selected;
      for (const _THROUGHPOINTINFO& t : p.throughs) any = any || t.selected;
      // Equal x values make the base line upright; the lines of the other through points are drawn
      // parallel to it and follow.
      if (p.infinite && any && p.throughs.GetCount() > 0) p.position.x = p.throughs[0].point.x;
    }
  } else if (IsParallel() && IsSelected()) {
    m_angle = 90;
  }
  return 0;
}

// ---- Selection ----

int PKRulerVanishLayer::TestSelectionHitInPolygon(const KxPointD* points, int count) const {
  if (!IsPerspective()) return 1;
  const bool area = HasArea(points, count);
  for (const _VANISHPOINTINFO& p : m_points) {
    if (p.selected && (!area || InsidePolygon(points, count, Truncated(p.position)))) return 0;
    for (const _THROUGHPOINTINFO& t : p.throughs)
      if (t.selected && (!area || InsidePolygon(points, count, Truncated(t.point)))) return 0;
  }
  return 1;
}

int PKRulerVanishLayer::TestSelectionHitInRect(const KxRect& rect) const {
  if (!IsPerspective()) return 1;
  // At a base resolution of 600 the factor is 16, so a rectangle edge at pixel 10 becomes ruler
  // unit 160.
  const double k = kRulerUnits / BaseResolution();
  KxPointD polygon[5];
  Rectangle(KxRectD(std::trunc(rect.left * k), std::trunc(rect.top * k), std::trunc(rect.right * k),
                    std::trunc(rect.bottom * k)),
            polygon);
  return TestSelectionHitInPolygon(polygon, 5);
}

int PKRulerVanishLayer::TestSelectionHitInRect(const KxRect& pageRect, const PKPageViewBase*) {
  return TestSelectionHitInRect(pageRect);
}

int PKRulerVanishLayer::TestSelectionHitInPolygon(const KxPoint* points, int count, const PKPageViewBase*) {
  // A null list leaves this empty, which counts as having no area; any selected element then gives
  // 0.
  std::vector<KxPointD> area;
  for (int i = 0; points && i < count; ++i) area.emplace_back(points[i].x, points[i].y);
  return TestSelectionHitInPolygon(area.data(), int(area.size()));
}

int PKRulerVanishLayer::ClearSelection() {
  int changed = 0;
  for (_VANISHPOINTINFO& p : m_points) {
    // The old flags are gathered before they are wiped, so the answer tells whether anything had
    // been selected.
    changed |= p.selected;
    p.selected = 0;
    for (_THROUGHPOINTINFO& t : p.throughs) {
      changed |= t.selected;
      t.selected = 0;
    }
  }
  return changed ? 1 : 0;
}

// Selects or deselects what lies inside, skipping elements already in the wanted state, so 1 means
// a real change. With whole set, a hit on a vanishing point or on one of its through points
// changes the entire group.
int PKRulerVanishLayer::SelectWalk(const KxPointD* points, int count, int whole, bool select) {
  if (!IsPerspective() || !HasArea(points, count)) return 0;
  const int32_t to = select ? 1 : 0;
  // In this mode the walk ends at the first element it changes. As those already done are skipped,
  // adding twice at a spot where two vanishing points coincide takes the first one, then the
  // second.
  const bool firstOnly = m_selectMode == 1;
  int changed = 0;
  auto setWhole = [&](_VANISHPOINTINFO& p) {
    p.selected = to;
    for (_THROUGHPOINTINFO& t : p.throughs) t.selected = to;
  };
  for (_VANISHPOINTINFO& p : m_points) {
    if (p.selected != to && InsidePolygon(points, count, Truncated(p.position))) {
      changed = 1;
      if (whole) {
        setWhole(p);
        if (firstOnly) return 1;
        // The through points were set together with their point, so there is nothing left to test
        // in this group.
        continue;
      }
      p.selected = to;
      if (firstOnly) return 1;
    }
    for (_THROUGHPOINTINFO& t : p.throughs) {
      if (t.selected == to || !InsidePolygon(points, count, Truncated(t.point))) continue;
      changed = 1;
      if (whole) {
        setWhole(p);
        if (firstOnly) return 1;
        // setWhole has changed the rest of the list too; the walk goes on with the next vanishing
        // point.
        break;
      }
      t.selected = to;
      if (firstOnly) return 1;
    }
  }
  return changed;
}

int PKRulerVanishLayer::SelectInPolygonAdd(const KxPointD* points, int count, int whole) {
  return SelectWalk(points, count, whole, true);
}

int PKRulerVanishLayer::SelectInPolygonRemove(const KxPointD* points, int count, int whole) {
  return SelectWalk(points, count, whole, false);
}

int PKRulerVanishLayer::SelectInPolygonReplace(const KxPointD* points, int count, int whole) {
  if (!IsPerspective()) return 0;
  // Cleared first, so the walk meets everything unselected and can take it afresh. The answer is
  // therefore 1 even if the same elements end up selected again, and an outline without area
  // simply clears the selection.
  const int cleared = ClearSelection();
  return (SelectWalk(points, count, whole, true) || cleared) ? 1 : 0;
}

// Called directly, the forms for adding, removing and replacing obey whatever m_selectMode was set
// last; SelectInRect and SelectInPolygon set it themselves.
int PKRulerVanishLayer::SelectInRectAdd(const KxRectD& rect, int whole) {
  KxPointD polygon[5];
  Rectangle(rect, polygon);
  return SelectInPolygonAdd(polygon, 5, whole);
}

int PKRulerVanishLayer::SelectInRectRemove(const KxRectD& rect, int whole) {
  KxPointD polygon[5];
  Rectangle(rect, polygon);
  return SelectInPolygonRemove(polygon, 5, whole);
}

int PKRulerVanishLayer::SelectInRectReplace(const KxRectD& rect, int whole) {
  KxPointD polygon[5];
  Rectangle(rect, polygon);
  return SelectInPolygonReplace(polygon, 5, whole);
}

int PKRulerVanishLayer::SelectInPolygon(const KxPointD* points, int count, int mode, int whole) {
  // Lets SelectWalk take everything inside the outline. The value stays after the call and is set
  // even for the other kinds.
  m_selectMode = 0;
  if (!IsPerspective()) return 0;
  switch (mode) {
    case 0: return SelectInPolygonReplace(points, count, whole);
    case 1: return SelectInPolygonAdd(points, count, whole);
    case 2: return SelectInPolygonRemove(points, count, whole);
    default: return 0;
  }
}

int PKRulerVanishLayer::SelectInRect(const KxRect& pageRect, int mode, int whole) {
  // Makes SelectWalk stop at its first hit, as suits a small rectangle around a click.
  m_selectMode = 1;
  if (!IsPerspective()) return 0;
  const double k = kRulerUnits / BaseResolution();
  const KxRectD r(std::trunc(pageRect.left * k), std::trunc(pageRect.top * k), std::trunc(pageRect.right * k),
                  std::trunc(pageRect.bottom * k));
  switch (mode) {
    case 0: return SelectInRectReplace(r, whole);
    case 1: return SelectInRectAdd(r, whole);
    case 2: return SelectInRectRemove(r, whole);
    default: return 0;
  }
}

// ---- Guiding strokes ----

void PKRulerVanishLayer::AddGuideDirections(const KxPointD& q, KxTArray<double>& out, int index) const {
  const double toPixels = BaseResolution() / kRulerUnits;
  auto pixels = [&](const KxPointD& p) { return KxPointD(p.x * toPixels, p.y * toPixels); };
  double c = 0;
  if (IsPerspective() && index >= 0 && index < kPoints) {
    const _VANISHPOINTINFO& p = m_points[index];
    // At infinity the direction is the same wherever q lies. A point at infinity without through
    // points has no such direction and is treated like a finite one. q is already in page pixels,
    // so only the stored positions are converted.
    c = p.infinite && p.throughs.GetCount() > 0 ? DirectionOf(pixels(p.position), pixels(p.throughs[0].point))
                                                : DirectionOf(pixels(p.position), q);
  } else if (IsConcentration()) {
    c = DirectionOf(pixels(m_centre), q);
  } else if (IsParallel()) {
    c = m_angle;
  } else {
    // Still two entries, so a caller gets a pair for an unknown index as well.
    out.Add(0);
    out.Add(0);
    return;
  }
  // A stroke may run either way along the line: a direction of -30 gives 330 and 150.
  out.Add(Degrees360(c));
  out.Add(Degrees360(c + 180));
}

void PKRulerVanishLayer::ChooseGuideTarget(KxPoint& out, const KxPoint& start, double direction) const {
  out = KxPoint(0, 0);
  if (!IsPerspective() || CountSnappingPoints() == 0) return;
  const double toPixels = BaseResolution() / kRulerUnits;
  auto pixels = [&](const KxPointD& p) { return KxPointD(p.x * toPixels, p.y * toPixels); };
  const KxPointD s(start.x, start.y);
  // True differences reach at most 180, so the first snapping candidate beats this start value,
  // while the 720 given to points that do not snap cannot.
  double best = 360, bestAngle = 0;
  int bestPoint = -1;
  for (int i = 0; i < kPoints; ++i) {
    const _VANISHPOINTINFO& p = m_points[i];
    // Without a through point a point at infinity has no direction to offer.
    if (p.infinite && p.throughs.GetCount() == 0) continue;
    const double c = p.infinite ? DirectionOf(pixels(p.position), pixels(p.throughs[0].point))
                                : DirectionOf(pixels(p.position), s);
    for (double candidate : {Degrees360(c), Degrees360(c + 180)}) {
      // The shorter way round is taken: 350 against 10 differs by 340 one way and 20 the other, so
      // 20 counts.
      const double diff =
          p.snap ? std::min(Degrees360(candidate - direction), Degrees360(direction - candidate)) : 720.0;
      // The strict comparison lets the earlier point win a tie.
      if (diff < best) best = diff, bestPoint = i, bestAngle = candidate;
    }
  }
  // Reached when the snapping points had no direction to offer; out then keeps its (0, 0).
  if (bestPoint < 0) return;
  const _VANISHPOINTINFO& p = m_points[bestPoint];
  // A point at infinity has no place to aim at, so a spot 1000 pixels from the start along the
  // chosen candidate is given instead; which of the two opposite ways was nearer matters here. A
  // finite point is its own target, even when the stroke heads away from it.
  const KxPointD target = p.infinite ? KxPointD(s.x + 1000 * std::cos(bestAngle * kDegree),
                                                s.y + 1000 * std::sin(bestAngle * kDegree))
                                     : pixels(p.position);
  out = KxPoint(TruncInt(target.x), TruncInt(target.y));
}

// ---- Drawing ----

KxPointD PKRulerVanishLayer::ToViewBitmap(PKPageViewBase* view, const KxPointD& point) const {
  // Goes from ruler units to page pixels, then relative to the frame's origin, to window
  // coordinates, and last relative to the view's corner, where the bitmap begins. The view must
  // not be null; both drawing methods test it before coming here.
  const KxRect rect = view->GetViewRect(1);
  const double toPage = BaseResolution() / kRulerUnits;
  const KxPoint origin = view->GetFrameOrigin(BaseResolution(), 0);
  const KxPointD w = view->PageToWindowD(point.x * toPage - origin.x, point.y * toPage - origin.y);
  return KxPointD(w.x - rect.left, w.y - rect.top);
}

void PKRulerVanishLayer::DrawCross(PKBitmap* bitmap, PKPageViewBase* view, const KxPointD& point,
                                   uint32_t colour) const {
  if (!bitmap || !view) return;
  const KxPointD c = ToViewBitmap(view, point);
  DrawRulerLine(bitmap, c.x - 5, c.y, c.x + 5, c.y, 2, colour, kLineMode);
  DrawRulerLine(bitmap, c.x, c.y - 5, c.x, c.y + 5, 2, colour, kLineMode);
}

void PKRulerVanishLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view || !IsVisible() || GetRulerHidden() == 1) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (!bitmap) return;
  // The value becomes the top byte of the colour words, so it has to fit into 8 bits.
  int e = std::clamp(GetOpacity(), 0, 255);
  const int snapping = CountSnappingPoints();
  if (IsPerspective() && snapping == 0) e /= 2;
  const uint32_t selected = (uint32_t(e) << 24) | 0x0000FFu;
  const uint32_t layer = RulerColorWithAlpha(GetMainColor(), e);
  // Points that do not snap appear at half strength in either case: with opacity 200 and some
  // points snapping this is 200 / 2, and with none snapping e was already halved to 100 above.
  const uint32_t disabled = RulerColorWithAlpha(0xC00000u, snapping ? e / 2 : e);
  m_colors[0] = selected, m_colors[1] = layer, m_colors[2] = disabled;

  const KxRect rect = view->GetViewRect(1);
  auto window = [&](const KxPointD& p) { return ToViewBitmap(view, p); };
  auto line = [&](const KxPointD& a, const KxPointD& b, int width, uint32_t color) {
    DrawRulerLine(bitmap, a.x, a.y, b.x, b.y, width, color, kLineMode);
  };
  // Guide lines can reach far beyond the view, so they are cut to the bitmap's size first; nothing
  // is drawn when no part falls inside.
  auto ray = [&](const KxPointD& a, const KxPointD& b, uint32_t color) {
    KxPointD from, to;
    if (PKRulerVanishV3::ClipGuideRay(a, b, rect.Width(), rect.Height(), from, to)) line(from, to, 1, color);
  };

  if (IsPerspective()) {
    for (const _VANISHPOINTINFO& p : m_points) {
      const uint32_t plain = p.snap ? layer : disabled;
      if (p.throughs.GetCount() == 0) continue;
      const KxPointD v = window(p.position);
      if (!p.infinite) {
        for (const _THROUGHPOINTINFO& t : p.throughs) ray(v, window(t.point), t.selected ? selected : plain);
        continue;
      }
      const KxPointD t0 = window(p.throughs[0].point);
      ray(v, t0, p.throughs[0].selected ? selected : plain);
      const double direction = DirectionOf(v, t0);
      // The unit vector at right angles to the base line, along which the parallel lines are
      // shifted.
      const KxPointD across(-std::sin(direction * kDegree), std::cos(direction * kDegree));
      for (int k = 1; k < p.throughs.GetCount(); ++k) {
        const KxPointD t = window(p.throughs[k].point);
        // The cosine of this angle is the sine of the angle between base line and through point,
        // so shift is the point's signed distance from the base line. With v at (0, 0), t0 at
        // (100, 0) and t at (30, 40), rest is about 36.87, shift is 50 * 0.8 = 40, and the line
        // moved down by 40 passes through t.
        const double rest = Degrees360(90 - (DirectionOf(v, t) - direction));
        const int whole = TruncInt(rest);
        // At these angles the through point lies on the base line or within a degree of it, and
        // that line has been drawn already.
        if (whole == 90 || whole == 270) continue;
        const double shift = std::hypot(t.x - v.x, t.y - v.y) * std::cos(rest * kDegree);
        const KxPointD d(across.x * shift, across.y * shift);
        ray(v + d, t0 + d, p.throughs[k].selected ? selected : plain);
      }
    }
    // A second pass, so that the crosses lie on top of all the guide lines.
    for (const _VANISHPOINTINFO& p : m_points) {
      const uint32_t plain = p.snap ? layer : disabled;
      DrawCross(bitmap, view, p.position, p.selected ? selected : plain);
      for (const _THROUGHPOINTINFO& t : p.throughs) DrawCross(bitmap, view, t.point, t.selected ? selected : plain);
    }
  } else if (IsConcentration()) {
    const KxPointD c = window(m_centre);
    for (int k = 0; k < 16; ++k) {
      // Spokes run from radius 10 to 25 and 20 in turn, in bitmap pixels, so the star keeps its
      // size at every zoom. The angle is computed in whole degrees: spoke 1 stands at 22.
      const double a = (360 * k / 16) * kDegree, reach = k % 2 == 0 ? 25 : 20;
      line(KxPointD(c.x + 10 * std::sin(a), c.y + 10 * std::cos(a)),
           KxPointD(c.x + reach * std::sin(a), c.y + reach * std::cos(a)), 1, layer);
    }
  } else if (IsParallel()) {
    const double r = view->GetRotationAngle();
    const int h = view->GetFlipHorizontal(), v = view->GetFlipVertical();
    // A mirrored view reverses the sense of the angle. With no rotation and an angle of 30, a
    // horizontal flip gives 150, a vertical one -30 and both together 210.
    const double d = (h && v ? r + m_angle + 180 : h ? r + 180 - m_angle : v ? r - m_angle : r + m_angle) * kDegree;
    const KxPointD middle(rect.Width() / 2.0, rect.Height() / 2.0);
    const double half = std::max(rect.Width(), rect.Height()) / 2.0;
    const KxPointD along(std::cos(d), std::sin(d));
    for (double off : {-10.0, 0.0, 10.0}) {
      const KxPointD c(middle.x + off * std::sin(d), middle.y - off * std::cos(d));
      line(KxPointD(c.x - half * along.x, c.y - half * along.y), KxPointD(c.x + half * along.x, c.y + half * along.y),
           1, layer);
    }
  }
}

void PKRulerVanishLayer::DrawThumbnailInto(KxVOffscreen* image) {
  if (!image) return;
  KxVOffscreenAutoLock lock(image, -1, -1, 1);
  const int W = image->GetWidth(), H = image->GetHeight();
  // Filled before the checks below, so an image without a usable page shows plain background.
  image->RectFill(KxRect(0, 0, W, H), 0, kPreviewBackground);
  if (!m_pageInfo || W <= 0 || H <= 0) return;
  const double res = BaseResolution();
  const int pw = m_pageInfo->GetPageWidth().GetAsPixel(res), ph = m_pageInfo->GetPageHeight().GetAsPixel(res);
  if (pw <= 0 || ph <= 0) return;
  const uint32_t color = GetMainColor() | 0xFF000000u;
  // The page, grown to take in the marks that lie off it, with a margin.
  KxTArray<KxPointD> marks;
  if (IsPerspective())
    for (const _VANISHPOINTINFO& p : m_points) marks.Add(KxPointD(p.position.x * res / kRulerUnits, p.position.y * res / kRulerUnits));
  if (IsConcentration()) marks.Add(KxPointD(m_centre.x * res / kRulerUnits, m_centre.y * res / kRulerUnits));
  double l = 0, t = 0, r = pw, b = ph;
  for (const KxPointD& m : marks) {
    // One infinite or NaN position would spoil the box and with it the scale of the whole preview.
    if (!std::isfinite(m.x) || !std::isfinite(m.y)) continue;
    l = std::min(l, m.x), t = std::min(t, m.y), r = std::max(r, m.x), b = std::max(b, m.y);
  }
  double scale = std::min(W / (r - l), H / (b - t));
  if (l < 0 || t < 0 || r > pw || b > ph) {
    // Five preview pixels expressed in page pixels, the arm length of a cross, so a mark on the
    // rim is not cut off. For a page of 4000 by 4000, a preview of 100 by 100 and a mark at x =
    // -1000, the scale is 0.02, the margin 250, and the new scale 100 / 5500, about 0.018.
    const double margin = 5 / scale;
    l -= margin, t -= margin, r += margin, b += margin;
    scale = std::min(W / (r - l), H / (b - t));
  }
  // The negated test also stops NaN, before the scale reaches any coordinate.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  // Where the page's own origin falls once the grown box is centred in the image. In the example
  // above the box starts at -1250, so the page begins about 22.7 pixels from the left.
  const double left = (W - (r - l) * scale) / 2 - l * scale, top = (H - (b - t) * scale) / 2 - t * scale;
  const int x0 = TruncInt(left), y0 = TruncInt(top), x1 = TruncInt(left + pw * scale), y1 = TruncInt(top + ph * scale);
  image->RectFill(KxRect(x0, y0, x1, y1), 0, kPreviewPaper);
  image->DrawSegment(x0, y0, x1, y0, 1, color, 0, 0);
  image->DrawSegment(x1, y0, x1, y1, 1, color, 0, 0);
  image->DrawSegment(x1, y1, x0, y1, 1, color, 0, 0);
  image->DrawSegment(x0, y1, x0, y0, 1, color, 0, 0);
  auto at = [&](const KxPointD& m) { return KxPoint(TruncInt(left + m.x * scale), TruncInt(top + m.y * scale)); };
  if (IsPerspective()) {
    for (const KxPointD& m : marks) {
      const KxPoint c = at(m);
      if (std::abs(c.x) > 100000 || std::abs(c.y) > 100000) continue;
      image->DrawSegment(c.x - 5, c.y, c.x + 5, c.y, 1, color, 0, 0);
      image->DrawSegment(c.x, c.y - 5, c.x, c.y + 5, 1, color, 0, 0);
    }
  } else if (IsConcentration() && marks.GetCount() > 0) {
    const KxPoint c = at(marks[0]);
    if (std::abs(c.x) < 100000 && std::abs(c.y) < 100000) {
      image->DrawSegment(c.x - 5, c.y, c.x + 5, c.y, 1, color, 0, 0);
      image->DrawSegment(c.x, c.y - 5, c.x, c.y + 5, 1, color, 0, 0);
      // The diagonals turn the plain cross into an eight-armed star, which tells a concentration
      // centre from a vanishing point.
      image->DrawSegment(c.x - 4, c.y - 4, c.x + 4, c.y + 4, 1, color, 0, 0);
      image->DrawSegment(c.x + 4, c.y - 4, c.x - 4, c.y + 4, 1, color, 0, 0);
    }
  } else if (IsParallel()) {
    const KxPoint c = at(KxPointD(pw / 2.0, ph / 2.0));
    // The preview shows the page upright, so the stored angle is used without the rotation and
    // flips that the overlay has to add.
    const double a = m_angle * kDegree, reach = x1 - x0;
    image->DrawSegment(TruncInt(c.x - reach * std::cos(a)), TruncInt(c.y - reach * std::sin(a)),
                       TruncInt(c.x + reach * std::cos(a)), TruncInt(c.y + reach * std::sin(a)), 2, color, 0, 0);
  }
}

}  // namespace PKTOOL
