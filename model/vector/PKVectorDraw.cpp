#include "PKVectorDraw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKPixelConvert.h"
#include "PKSelectAreaBase.h"
#include "PKVectorDataBase.h"
#include "qzw/qzAbort.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kThirtieth = 0.033333335f;
constexpr int kMaxSteps = 32;
constexpr int kMaxEntries = 256;

// Unit circle points at whole-degree steps of 360 / m, m = 4, 8, .. 64
// (k = 0 .. m), computed once: (cos d, -sin d).
struct CircleTable {
  float points[17][65][2];
  CircleTable() {
    for (int q = 1; q <= 16; ++q) {
      int m = 4 * q;
      for (int k = 0; k <= m; ++k) {
        int d = (k * 360) / m;
        double rad = d * kPi / 180.0;
        points[q][k][0] = float(std::cos(rad));
        points[q][k][1] = float(-std::sin(rad));
      }
    }
  }
};

const CircleTable& Circles() {
  static const CircleTable table;
  return table;
}

// The round tip's outline points (m of them, BuildPenOutline) for a tip of size s.
int CircleTipPoints(float s) { return std::clamp(pkTruncToInt(2.0 * s * kPi / 24.0), 4, 64) & ~3; }

// A radius inside which every point is well inside the round tip's outline at this scale: the
// outline's corners stand at most ceil(360 / m) whole degrees apart, so its sides are no nearer
// the centre than cos of half that step, and a hundredth is kept clear for the rounding of the
// corners' float positions.
float CircleTipInnerRadius(float s, float scale) {
  const int m = CircleTipPoints(s);
  const int step = (360 + m - 1) / m;
  return float(std::fabs(double(s) * scale) * std::cos(step * kPi / 360.0) * 0.99);
}

void Unite(RECT& r, const RECT& a) {
  if (a.right < a.left) return;
  if (r.right < r.left) {
    r = a;
    return;
  }
  r.left = std::min(r.left, a.left);
  r.top = std::min(r.top, a.top);
  r.right = std::max(r.right, a.right);
  r.bottom = std::max(r.bottom, a.bottom);
}

}  // namespace

PKVectorDraw::PKVectorDraw() = default;

PKVectorDraw::~PKVectorDraw() { Uninitialize(); }

void PKVectorDraw::Initialize() {
  if (m_initialized) return;
  m_dataBase = nullptr;
  m_selection = nullptr;
  m_selectionImage = nullptr;
  m_drawing = false;
  m_target = nullptr;
  m_origin = KxPoint();
  PKAppHost* app = pkGetAppHost();
  m_resolution = app ? app->GetPageResolutionStandard() : 600.0;
  m_baseResolution = m_resolution * 2;
  m_initialized = true;
}

void PKVectorDraw::Uninitialize() {
  if (!m_initialized) return;
  Terminate();
  m_initialized = false;
}

bool PKVectorDraw::Begin(KxVOffscreen* target, const KxPoint& origin, double resolution, double baseResolution,
                         PKVectorDataBase* dataBase, PKSelectAreaBase* selection, const RECT* clip) {
  if (m_drawing || !target) return false;
  m_target = target;
  m_origin = origin;
  m_resolution = resolution;
  m_baseResolution = baseResolution > 0 ? baseResolution : resolution;
  m_dataBase = dataBase;
  m_selection = selection;
  m_scan.Initialize();
  m_targetLock.Lock(target, 1);
  m_selectionImage = nullptr;
  if (selection && selection->GetLayer() && selection->GetLayer()->GetImage()) {
    m_selectionImage = selection->GetLayer()->GetImage();
    m_selectionLock.Lock(m_selectionImage, 0);
  }
  KxRect r = target->GetRect();
  m_clip = clip ? *clip : RECT{r.left, r.top, r.right, r.bottom};
  m_outline.reserve(512);
  m_hull.reserve(512);
  substituteColors = 0;
  blackColor = whiteColor = 0;
  opacity = 256;
  m_drawing = true;
  return true;
}

bool PKVectorDraw::DrawLayer(PKBitmapLayer* layer, PKVectorDataBase* dataBase, PKSelectAreaBase* selection,
                             const RECT* clip) {
  if (!layer) return false;
  return Begin(layer->GetImage(), layer->GetPosition(), layer->GetResolution(), layer->GetBaseResolution(),
               dataBase, selection, clip);
}

void PKVectorDraw::Terminate() {
  if (!m_drawing) return;
  m_outline = {};
  m_hull = {};
  m_work = {};
  m_selectionLock.Unlock();
  m_targetLock.Unlock();
  m_scan.Terminate();
  m_target = nullptr;
  m_origin = KxPoint();
  m_dataBase = nullptr;
  m_selection = nullptr;
  m_selectionImage = nullptr;
  PKAppHost* app = pkGetAppHost();
  m_resolution = app ? app->GetPageResolutionStandard() : 600.0;
  m_drawing = false;
}

uint32_t PKVectorDraw::AdjustColor(uint32_t c) const {
  if (substituteColors) {
    if (c == 0xFF000000u)
      c = blackColor;
    else if (c == 0xFFFFFFFFu)
      c = whiteColor;
  }
  if (opacity < 256) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      int v = int((c >> shift) & 0xFF);
      int w = 255 + (((v - 255) * opacity) >> 8);
      out |= uint32_t(w) << shift;
    }
    return out;
  }
  return c;
}

// Target pixels from vector units: x / 4800 x resolution minus the origin
// taken to this resolution; truncated for rectangles, kept in floating point
// for outlines.
KxRect PKVectorDraw::ToTargetRect(const KxRect& v) const {
  int ox = pkTruncToInt(m_origin.x * m_resolution / m_baseResolution);
  int oy = pkTruncToInt(m_origin.y * m_resolution / m_baseResolution);
  auto conv = [&](int c, int o) { return pkTruncToInt(c / double(kVectorUnitsPerInch) * m_resolution) - o; };
  return KxRect(conv(v.left, ox), conv(v.top, oy), conv(v.right, ox), conv(v.bottom, oy));
}

POINT PKVectorDraw::GetMaskOffset() const {
  if (!m_selection || !m_selection->GetLayer()) return POINT{0, 0};
  KxPoint held = m_selection->GetLayer()->GetPosition();
  double f = m_resolution / m_baseResolution;
  return POINT{pkTruncToInt((m_origin.x - held.x) * f), pkTruncToInt((m_origin.y - held.y) * f)};
}

int PKVectorDraw::BuildPenOutline(const _VBIGPENHEAD& pen, float cx, float cy, float scale, float angle, float ratio,
                                  std::vector<float>& out) const {
  float s = pen.tipSize;
  float shape[2 * 66];  // a circle has at most 65 points, a polygon 33
  int n = 0;
  switch (pen.tipShape) {
    case 0: {
      const int m = CircleTipPoints(s);
      const float(*unit)[2] = Circles().points[m / 4];
      for (int k = 0; k <= m; ++k) {
        shape[2 * n] = s * unit[k][0];
        shape[2 * n + 1] = s * unit[k][1];
        ++n;
      }
      break;
    }
    case 1: {
      const float sq[10] = {-s, -s, -s, s, s, s, s, -s, -s, -s};
      std::copy(sq, sq + 10, shape);
      n = 5;
      break;
    }
    case 2: {
      int count = std::min<int>(pen.tipVertexCount, 32);
      for (int k = 0; k < count; ++k) {
        shape[2 * n] = pen.vertices[2 * k] * s * kThirtieth;
        shape[2 * n + 1] = pen.vertices[2 * k + 1] * s * kThirtieth;
        ++n;
      }
      if (n > 0 && (shape[0] != shape[2 * n - 2] || shape[1] != shape[2 * n - 1])) {
        shape[2 * n] = shape[0];
        shape[2 * n + 1] = shape[1];
        ++n;
      }
      break;
    }
    default:
      return 0;
  }
  // Placement: scale, x scale by the tip ratio, turn by the tip direction.
  KxPointD dir = RadiansToDirection(double(pen.tipAngle) + angle);
  // RadiansToDirection gives (-sin, cos): turn it back into (cos, sin).
  double cs = dir.y, sn = -dir.x;
  float xscale = pen.tipRatio * ratio;
  int stored = 0;
  float px = 0, py = 0;
  for (int k = 0; k < n; ++k) {
    double u = double(scale) * xscale * shape[2 * k], v = double(scale) * shape[2 * k + 1];
    float X = float(cx + u * cs + v * sn), Y = float(cy - u * sn + v * cs);
    if (stored > 0 && X == px && Y == py) continue;
    out.push_back(X);
    out.push_back(Y);
    px = X, py = Y;
    ++stored;
  }
  return stored;
}

// Graham scan around the lowest point on screen (largest y, then largest x).
// Every other point lies in the upper half-plane seen from it (y up), so the
// angle order and the turn test are taken from cross products instead of
// angles: b follows a when it lies counter-clockwise of a (y up), and a
// point is dropped when the path turns clockwise at it or goes straight on;
// a path that doubles back keeps its point, as an angle difference of pi
// would.
int PKVectorDraw::ConvexHull(const float* pts, int n, std::vector<float>& out) const {
  out.clear();
  if (n < 3) return 0;
  float pxv = -999999.f, pyv = -999999.f;
  for (int i = 0; i < n; ++i) {
    float x = pts[2 * i], y = pts[2 * i + 1];
    if (y > pyv || (y == pyv && x > pxv)) pxv = x, pyv = y;
  }
  struct P {
    float x, y;
    double dx, dy;  // from the pivot, y up
  };
  P list[2 * 66 + 2];
  P* items = list;
  std::vector<P> heap;
  if (n > int(sizeof list / sizeof list[0])) {
    heap.resize(size_t(n));
    items = heap.data();
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    float x = pts[2 * i], y = pts[2 * i + 1];
    if (x == pxv && y == pyv) continue;
    // Copies of a point are kept: they sort next to each other (same ray, same distance)
    // and the scan below replaces a point by its copy, so they leave the hull as it is.
    items[count++] = P{x, y, double(x) - pxv, double(pyv) - y};
  }
  auto before = [](const P& a, const P& b) {
    double cross = a.dx * b.dy - a.dy * b.dx;
    if (cross != 0) return cross > 0;
    return a.dx * a.dx + a.dy * a.dy > b.dx * b.dx + b.dy * b.dy;
  };
  // Tip outlines are short: a stable insertion sort, without the merge
  // sort's buffer; long ones take the stable sort.
  if (count <= 64) {
    for (int i = 1; i < count; ++i) {
      P v = items[i];
      int j = i;
      while (j > 0 && before(v, items[j - 1])) {
        items[j] = items[j - 1];
        --j;
      }
      items[j] = v;
    }
  } else {
    std::stable_sort(items, items + count, before);
  }
  P kept[2 * 66 + 3];
  P* hull = kept;
  std::vector<P> heapHull;
  if (count + 1 > int(sizeof kept / sizeof kept[0])) {
    heapHull.resize(size_t(count) + 1);
    hull = heapHull.data();
  }
  int k = 0;
  hull[k++] = P{pxv, pyv, 0, 0};
  for (int i = 0; i < count; ++i) {
    const P& q = items[i];
    while (k >= 2) {
      const P& p2 = hull[k - 2];
      const P& p1 = hull[k - 1];
      double ax = double(p1.x) - p2.x, ay = double(p2.y) - p1.y;
      double bx = double(q.x) - p1.x, by = double(p1.y) - q.y;
      double cross = ax * by - ay * bx;
      bool keep = cross > 0 || (cross == 0 && ax * bx + ay * by < 0);
      if (keep) break;
      --k;
    }
    hull[k++] = q;
  }
  for (int i = 0; i < k; ++i) {
    out.push_back(hull[i].x);
    out.push_back(hull[i].y);
  }
  out.push_back(pxv);
  out.push_back(pyv);
  return k + 1;
}

bool PKVectorDraw::FillOutline(const float* points, int count, uint32_t color, int flags, RECT* changed) {
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_drawing || !m_dataBase || count < 3) return false;
  m_work.resize(size_t(count) * 2);
  double ox = pkTruncToInt(m_origin.x * m_resolution / m_baseResolution);
  double oy = pkTruncToInt(m_origin.y * m_resolution / m_baseResolution);
  for (int i = 0; i < count; ++i) {
    m_work[2 * i] = float(points[2 * i] / double(kVectorUnitsPerInch) * m_resolution - ox);
    m_work[2 * i + 1] = float(points[2 * i + 1] / double(kVectorUnitsPerInch) * m_resolution - oy);
  }
  const RECT* clip = (m_clip.left == m_clip.right || m_clip.top == m_clip.bottom) ? nullptr : &m_clip;
  return m_scan.FillPolygon(m_target, m_work.data(), count, color, flags, changed, m_selectionImage,
                            GetMaskOffset(), clip);
}

bool PKVectorDraw::DrawHull(const _VBIGPENHEAD& pen, float x0, float y0, float w0, float a0, float r0, float x1, float y1,
                            float w1, float a1, float r1, uint32_t color, int flags, RECT* changed) {
  m_outline.clear();
  // The tip is centred a quarter pixel right of and below the point. Centred
  // on a pixel's corner (or its centre) a round tip covers one more row on
  // both sides at once, so a pressure taper would widen in steps of two
  // pixels; off that symmetry the two sides take turns and the width follows
  // the pressure pixel by pixel.
  const float quarter = float(0.25 * kVectorUnitsPerInch / m_resolution);
  const int first = BuildPenOutline(pen, x0 + quarter, y0 + quarter, w0, a0, r0, m_outline);
  BuildPenOutline(pen, x1 + quarter, y1 + quarter, w1, a1, r1, m_outline);
  // Two round tips (the usual dab pair) mostly overlap: the points of each that lie well inside
  // the other's outline cannot be corners of the hull, and leaving them out before the hull
  // halves its work.
  if (pen.tipShape == 0 && pen.tipRatio * r0 == 1.0f && pen.tipRatio * r1 == 1.0f) {
    // Far from the origin the corners' float positions are coarser: a few units in their last
    // place are kept clear besides.
    const double slack = 8.0 * FLT_EPSILON * (std::fabs(x0) + std::fabs(y0) + std::fabs(x1) + std::fabs(y1));
    const double inner0 = std::max(0.0, CircleTipInnerRadius(pen.tipSize, w0) - slack);
    const double inner1 = std::max(0.0, CircleTipInnerRadius(pen.tipSize, w1) - slack);
    size_t kept = 0;
    const size_t total = m_outline.size() / 2;
    for (size_t i = 0; i < total; ++i) {
      const float x = m_outline[2 * i], y = m_outline[2 * i + 1];
      const bool fromFirst = i < size_t(first);
      const double cx = fromFirst ? x1 + quarter : x0 + quarter, cy = fromFirst ? y1 + quarter : y0 + quarter;
      const double inner = fromFirst ? inner1 : inner0;
      const double dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy < inner * inner) continue;
      m_outline[2 * kept] = x;
      m_outline[2 * kept + 1] = y;
      ++kept;
    }
    m_outline.resize(2 * kept);
  }
  int n = ConvexHull(m_outline.data(), int(m_outline.size() / 2), m_hull);
  return FillOutline(m_hull.data(), n, color, flags, changed);
}

void PKVectorDraw::InterpolatePressure(const _VVPRESSURE* e, int count, float p, int& cursor,
                                       _VVPRESSURE& out) const {
  if (!e || count <= 0) {
    out = _VVPRESSURE{1.0f, 1.0f, 0.0f, p};
    return;
  }
  int i = std::max(cursor, 0);
  for (; i <= count - 2; ++i) {
    if (e[i].position <= p && p < e[i + 1].position) {
      float t = (p - e[i].position) / (e[i + 1].position - e[i].position);
      out.pressure = e[i].pressure + (e[i + 1].pressure - e[i].pressure) * t;
      out.value1 = e[i].value1 + (e[i + 1].value1 - e[i].value1) * t;
      out.value2 = float(NormalizeAngle(e[i].value2 + AngleDifference(e[i].value2, e[i + 1].value2) * t));
      out.position = p;
      cursor = i;
      return;
    }
  }
  i = std::min(i, count - 1);
  out = e[i];
  cursor = i;
}

bool PKVectorDraw::DrawSegment(const _VSTROKE s[2], const _VPEN& smallPen, uint32_t color, int flags,
                               RECT* changed) {
  const _VBIGPENHEAD pen = pkBigPen(smallPen);
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_drawing || !m_dataBase) return false;
  float w0 = (flags & kVDrawWidthPressure) ? s[0].pressure : 1.0f;
  float w1 = (flags & kVDrawWidthPressure) ? s[1].pressure : 1.0f;
  double d = 0;
  if (s[0].x != s[1].x || s[0].y != s[1].y)
    d = NormalizeAngle(GetAngle(KxPointD(s[0].x, s[0].y), KxPointD(s[1].x, s[1].y)) - kPi / 2);
  uint32_t c = AdjustColor(color);
  uint32_t alpha = c >> 24, channels = c & 0xFFFFFF;
  if (flags & kVDrawErase) {
    c = 0xFFFFFFFFu;
    alpha = 255;
    channels = 0xFFFFFF;
  }
  bool tipFollows = flags & kVDrawTipDirection;
  if (!(flags & kVDrawOpacityPressure)) {
    float a0 = tipFollows ? float(d) : s[0].angle, a1 = tipFollows ? float(d) : s[1].angle;
    return DrawHull(pen, float(s[0].x), float(s[0].y), w0, a0, s[0].ratio, float(s[1].x), float(s[1].y), w1, a1,
                    s[1].ratio, c, flags, changed);
  }
  double dist = std::hypot(double(s[1].x) - s[0].x, double(s[1].y) - s[0].y);
  int m = std::clamp(pkTruncToInt(dist / 64.0), 4, kMaxSteps);
  bool any = false;
  RECT all{1, 1, 0, 0};
  float px = 0, py = 0, pw = 0, pa = 0, pr = 0;
  for (int k = 0; k <= m; ++k) {
    double u = double(k) / m;
    float x = float(pkTruncToInt(u * (double(s[1].x) - s[0].x)) + s[0].x);
    float y = float(pkTruncToInt(u * (double(s[1].y) - s[0].y)) + s[0].y);
    float w = float(w0 + u * (w1 - w0));
    float a = tipFollows ? float(d) : float(NormalizeAngle(s[0].angle + AngleDifference(s[0].angle, s[1].angle) * u));
    float r = float(s[0].ratio + u * (s[1].ratio - s[0].ratio));
    if (k >= 1) {
      double pres = s[0].pressure + u * (s[1].pressure - s[0].pressure);
      uint32_t col = (uint32_t(std::clamp(pkTruncToInt(pres * alpha), 0, 255)) << 24) | channels;
      RECT one;
      if (DrawHull(pen, px, py, pw, pa, pr, x, y, w, a, r, col, flags, &one)) {
        any = true;
        Unite(all, one);
      }
    }
    px = x, py = y, pw = w, pa = a, pr = r;
  }
  if (changed) *changed = all;
  return any;
}

bool PKVectorDraw::DrawStroke(const _VDRAWSEGMENT& seg, const _VVPRESSURE* entries, const _VBIGPENHEAD& pen,
                              uint32_t color, int flags, RECT* changed) {
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_drawing || !m_dataBase) return false;
  int count = entries ? seg.entryCount : 0;
  // Steps: about one per 96 units, at least one per pressure entry, 1..32.
  int n = pkTruncToInt(seg.length * 0.010416667f);
  if (n < count) n = count;
  n = std::clamp(n, 1, kMaxSteps);
  KxPoint curve[3] = {{seg.startX, seg.startY}, {seg.ctrlX, seg.ctrlY}, {seg.endX, seg.endY}};
  double params[kMaxSteps + 1];
  GetCurveArcParams(curve, n, params);

  uint32_t c = AdjustColor(color);
  uint32_t rawAlpha = color >> 24, rawChannels = color & 0xFFFFFF;
  if (flags & kVDrawErase) {
    rawAlpha = 255;
    rawChannels = 0xFFFFFF;
    c = 0xFFFFFFFFu;
  }
  KxPointD p0(seg.startX, seg.startY), p1(seg.ctrlX, seg.ctrlY), p2(seg.endX, seg.endY);
  KxPoint pts[kMaxSteps + 1];
  for (int k = 0; k <= n; ++k) {
    KxPointD q = pkQuadPoint(p0, p1, p2, params[k]);
    pts[k] = KxPoint(pkTruncToInt(q.x), pkTruncToInt(q.y));
  }
  auto dirOf = [&](const KxPoint& a, const KxPoint& b) {
    return NormalizeAngle(GetPointAngle(a, b) - kPi / 2);
  };
  int cursor = seg.cursor;
  _VVPRESSURE prev{}, cur{};
  RECT all{1, 1, 0, 0};
  bool any = false;
  for (int k = 0; k <= n; ++k) {
    InterpolatePressure(entries, count, k * seg.length / float(n), cursor, cur);
    if (k >= 1) {
      uint32_t col = c;
      if (flags & kVDrawOpacityPressure)
        col = (uint32_t(std::clamp(pkTruncToInt(rawAlpha * double(cur.pressure)), 0, 255)) << 24) | rawChannels;
      float w0 = (flags & kVDrawWidthPressure) ? prev.pressure : 1.0f;
      float w1 = (flags & kVDrawWidthPressure) ? cur.pressure : 1.0f;
      if (flags & kVDrawTipDirection) {
        if (n == 1) {
          KxPoint s(seg.startX, seg.startY), e(seg.endX, seg.endY);
          float d = (s == e) ? 0.0f : float(dirOf(s, e));
          prev.value2 = cur.value2 = d;
        } else {
          if (k == 1) prev.value2 = float(dirOf(KxPoint(seg.startX, seg.startY), KxPoint(seg.ctrlX, seg.ctrlY)));
          if (k < n)
            cur.value2 = float(NormalizeAngle(
                InterpolateAngle(GetPointAngle(pts[k - 1], pts[k]), GetPointAngle(pts[k], pts[k + 1]), 0.5) - kPi / 2));
          else
            cur.value2 = float(dirOf(KxPoint(seg.ctrlX, seg.ctrlY), KxPoint(seg.endX, seg.endY)));
        }
      }
      RECT one;
      if (DrawHull(pen, float(pts[k - 1].x), float(pts[k - 1].y), w0, prev.value2, prev.value1, float(pts[k].x),
                   float(pts[k].y), w1, cur.value2, cur.value1, col, flags, &one)) {
        any = true;
        Unite(all, one);
      }
    }
    prev = cur;
    if (collectPoints) collectedPoints.Add(pts[k]);
  }
  if (changed) *changed = all;
  return any;
}

bool PKVectorDraw::DrawPacket(int stroke, RECT* changed) {
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_drawing || !m_dataBase) return false;
  if (m_dataBase->Store().StrokeAt(stroke).flags & 1) return DrawFilledArea(stroke, changed);
  return DrawStrokePath(stroke, changed);
}

bool PKVectorDraw::DrawStrokePath(int stroke, RECT* changed) {
  const PKVectorPacket& st = m_dataBase->Store();
  const _VPACKET& s = st.StrokeAt(stroke);
  KxRect clip(m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
  int margin = qzDouble2Int((double(s.pen.tipSize) + 18.0) * s.widthFactor);
  _VVPRESSURE list[kMaxEntries];
  const _VBIGPENHEAD pen = pkBigPen(s.pen);
  KxPoint start(s.startX, s.startY);
  RECT all{1, 1, 0, 0};
  bool any = false;
  for (int p = s.firstPoint; p != 0; p = st.NextPoint(p)) {
    const _VRECORD& r = st.PointAt(p);
    KxPoint ctrl(r.ctrlX, r.ctrlY), end(r.endX, r.endY);
    KxRect box(pkAddClamped(std::min({start.x, ctrl.x, end.x}), -int64_t(margin)),
               pkAddClamped(std::min({start.y, ctrl.y, end.y}), -int64_t(margin)),
               pkAddClamped(std::max({start.x, ctrl.x, end.x}), margin),
               pkAddClamped(std::max({start.y, ctrl.y, end.y}), margin));
    KxRect meet;
    if (IntersectRect(meet, ToTargetRect(box), clip)) {
      int count = 0;
      for (int e = r.firstPressure; e != 0 && count < kMaxEntries;) {
        list[count++] = st.GetPressure(e);
        int next = st.PresAt(e).next;
        if (next == e) break;
        e = next;
      }
      _VDRAWSEGMENT seg{start.x, start.y, ctrl.x, ctrl.y, end.x, end.y,
                        float(pkQuadPolylineLength(start, ctrl, end, 64)), 0, count};
      RECT one;
      if (DrawStroke(seg, count ? list : nullptr, pen, s.color, int(s.drawFlags), &one)) {
        any = true;
        Unite(all, one);
      }
    }
    start = end;
  }
  if (changed) *changed = all;
  return any;
}

bool PKVectorDraw::DrawFilledArea(int stroke, RECT* changed) {
  const PKVectorPacket& st = m_dataBase->Store();
  const _VPACKET& s = st.StrokeAt(stroke);
  std::vector<float> pts;
  KxPoint start(s.startX, s.startY);
  bool first = true;
  for (int p = s.firstPoint; p != 0; p = st.NextPoint(p)) {
    const _VRECORD& r = st.PointAt(p);
    KxPoint curve[3] = {start, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
    int n = std::clamp(pkTruncToInt(pkQuadPolylineLength(curve[0], curve[1], curve[2], 64) * 0.010416667f), 1,
                       kMaxSteps);
    double params[kMaxSteps + 1];
    GetCurveArcParams(curve, n, params);
    KxPointD a(curve[0].x, curve[0].y), b(curve[1].x, curve[1].y), c(curve[2].x, curve[2].y);
    for (int k = first ? 0 : 1; k <= n; ++k) {
      KxPointD q = pkQuadPoint(a, b, c, params[k]);
      pts.push_back(float(q.x));
      pts.push_back(float(q.y));
    }
    first = false;
    start = curve[2];
  }
  if (pts.empty()) return false;
  return FillOutline(pts.data(), int(pts.size() / 2), s.color, int(s.drawFlags), changed);
}

}  // namespace PKTOOL

namespace PKTOOL {

namespace {

// The spray pattern: four fixed points, then a sunflower spiral that spreads
// the rest evenly over the disc (largest radius 0.998).
struct SprayTable {
  float points[256][2];
  SprayTable() {
    const float first[4][2] = {{0.0599f, -0.033f}, {-0.5225f, -0.5488f}, {-0.6601f, -0.264f}, {-0.2957f, -0.1675f}};
    for (int i = 0; i < 256; ++i) {
      if (i < 4) {
        points[i][0] = first[i][0];
        points[i][1] = first[i][1];
        continue;
      }
      double r = 0.998 * std::sqrt((i + 0.5) / 256.0);
      double a = i * 2.399963229728653;
      points[i][0] = float(r * std::cos(a));
      points[i][1] = float(r * std::sin(a));
    }
  }
};

}  // namespace

KxPointF PKVectorDraw::SprayOffset(int i) {
  static const SprayTable table;
  i = std::clamp(i, 0, 255);
  return KxPointF(table.points[i][0], table.points[i][1]);
}

// A small linear congruential generator of 0 .. 32767; only the low 12 bits are used.
int PKVectorDraw::Random() {
  m_randomState = m_randomState * 1103515245u + 12345u;
  return int((m_randomState >> 16) & 0x7FFF);
}

KxPoint PKVectorDraw::ToTargetPoint(const KxPoint& v) const {
  KxRect r = ToTargetRect(KxRect(v.x, v.y, v.x, v.y));
  return KxPoint(r.left, r.top);
}

bool PKVectorDraw::DrawSpray(const KxPoint& centre, float radius, float dotRadius, uint32_t color, int count,
                             bool randomSize, int flags, RECT* changed) {
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_drawing || !m_dataBase) return false;
  POINT mask = GetMaskOffset();
  double res = GetLayer() ? GetLayer()->GetResolution() : m_resolution;
  int f = pkTruncToInt(pkTruncToInt(2.0 * dotRadius) / double(kVectorUnitsPerInch) * res);
  int r = Random();
  double g = (((r & 0xFFF) * 360) >> 12) * kPi / 180.0;
  double sn = std::sin(g), nc = -std::cos(g);
  count = std::min(count, 256);
  if (count <= 0) return false;
  uint32_t c = AdjustColor(color);
  const uint8_t* pattern = nullptr;
  if (flags & kVDrawDither) {
    pattern = PKVectorScanConv::DitherPattern(int(((c >> 24) * 17) >> 8));
    c |= 0xFF000000u;
  }
  RECT all{1, 1, 0, 0};
  for (int i = 0; i < count; ++i) {
    KxPointF o = SprayOffset(i);
    double u = radius * o.x, v = radius * o.y;
    // Sums in 64 bits, clamped: stored strokes may place the centre near the
    // ends of the int range and carry any pen size.
    KxPoint p = ToTargetPoint(KxPoint(pkAddClamped(centre.x, pkTruncToInt(u * nc - v * sn)),
                                      pkAddClamped(centre.y, pkTruncToInt(nc * v + u * sn))));
    int d = randomSize ? int((int64_t(f) * (Random() & 0xFFF)) >> 12) : f;
    int x = pkAddClamped(p.x, -(d / 2)), y = pkAddClamped(p.y, -(d / 2));
    if (d > 0) m_target->CircleFill(x, y, d, c, 0, m_selectionImage, mask, &m_clip, pattern);
    Unite(all, RECT{x, y, pkAddClamped(x, d), pkAddClamped(y, d)});
  }
  KxRect out;
  KxRect image = m_target->GetRect();
  if (all.right < all.left || !IntersectRect(out, KxRect(all.left, all.top, all.right, all.bottom), image))
    return false;
  if (changed) *changed = RECT{out.left, out.top, out.right, out.bottom};
  return true;
}

bool PKVectorDraw::Selected(int x, int y, const POINT& m) const {
  if (!m_selectionImage) return true;
  m_selectionImage->MoveCursor(x + m.x, y + m.y);
  return m_selectionImage->GetColor() != 0;
}

int PKVectorDraw::ScanRunLeft(int x, int y, uint32_t s, int limit, const POINT& m) const {
  int found = -1;
  for (; x >= limit; --x) {
    m_target->MoveCursor(x, y);
    if (m_target->Get32BitColor() != s || !Selected(x, y, m)) break;
    found = x;
  }
  return found;
}

int PKVectorDraw::ScanRunRight(int x, int y, uint32_t s, int limit, const POINT& m) const {
  int found = -1;
  for (; x < limit; ++x) {
    m_target->MoveCursor(x, y);
    if (m_target->Get32BitColor() != s || !Selected(x, y, m)) break;
    found = x;
  }
  return found;
}

bool PKVectorDraw::SeedFill(const KxPoint& seed, uint32_t color, RECT* changed) {
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_drawing || !m_target) return false;
  const RECT& clip = m_clip;
  if (seed.x < clip.left || seed.x >= clip.right || seed.y < clip.top || seed.y >= clip.bottom) return false;
  POINT m = GetMaskOffset();
  if (!Selected(seed.x, seed.y, m)) return false;
  m_target->MoveCursor(seed.x, seed.y);
  uint32_t s = m_target->Get32BitColor();
  if (s == color) return false;
  int l = ScanRunLeft(seed.x, seed.y, s, clip.left, m);
  if (l < 0) return false;
  int r = ScanRunRight(seed.x, seed.y, s, clip.right, m);
  // On images of fewer bits two colour words can meet in one pixel value;
  // a fill that would leave the seed as it was has nothing to do (and would
  // never run out of seeds). The seed's run is filled first in any case.
  m_target->MoveCursor(seed.x, seed.y);
  m_target->FillLineRowForPolygon(seed.x, seed.x, color, 0, nullptr, 0, nullptr);
  m_target->MoveCursor(seed.x, seed.y);
  if (m_target->Get32BitColor() == s) return false;
  struct Seed {
    int row, left, right, direction;
  };
  std::vector<Seed> stack{{seed.y, l, r, 1}, {seed.y, l, r, 0}};
  RECT all{1, 1, 0, 0};
  bool drawn = false;
  while (!stack.empty() && !qzAbort()) {
    Seed e = stack.back();
    stack.pop_back();
    m_target->MoveCursor(e.left, e.row);
    if (m_selectionImage) m_selectionImage->MoveCursor(e.left + m.x, e.row + m.y);
    m_target->FillLineRowForPolygon(e.left, e.right, color, 0, m_selectionImage, m.x, nullptr);
    Unite(all, RECT{e.left, e.row, e.right, e.row});
    drawn = true;
    int ny = e.direction ? e.row - 1 : e.row + 1;
    if (ny < clip.top || ny >= clip.bottom) continue;
    for (int x = e.left; x <= e.right; ++x) {
      int L = ScanRunLeft(x, ny, s, clip.left, m);
      if (L < 0) continue;
      int R = ScanRunRight(x, ny, s, clip.right, m);
      stack.push_back({ny, L, R, e.direction});
      if (L < e.left) stack.push_back({ny, L, e.left - 1, 1 - e.direction});
      if (R > e.right) stack.push_back({ny, e.right + 1, R, 1 - e.direction});
      x = R + 1;
    }
  }
  if (!drawn) return false;
  if (changed) *changed = all;
  return true;
}

}  // namespace PKTOOL
