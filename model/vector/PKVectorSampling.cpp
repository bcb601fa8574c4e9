/*
 * Reduces a stroke of pen samples to quadratic pieces, each with a run of pressure entries.
 * AddSample measures the stroke length so far, passes the sample through the taper stage, runs
 * what that releases through the turn window and hands the fixed points to FitCurves. That length
 * ties the stages together: change points are stored by it and looked up by it for each piece.
 * Initialize comes first, then BeginStroke, the samples and Finish. The first sample has kind 1
 * and number 0, the last kind 2 and kLastSampleNo. Results must be read before the next AddSample
 * clears them.
 */
#include "PKVectorSampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PKPixelConvert.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg80 = 1.3962634015954636;
constexpr size_t kSmoothRing = 16;

double Dist(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }

// The middle of two coordinates, summed in 64 bits: stored strokes may carry
// coordinates near the ends of the int range.
int Mid(int a, int b) { return int((int64_t(a) + b) / 2); }

// Whether the distance between two points is at most limit, as Dist(...) <=
// limit decides it. The squared distance settles every case but those within
// a relative 1e-9 of the limit, far beyond the rounding of either form; those
// few ask Dist itself.
bool WithinDistance(int ax, int ay, int bx, int by, double limit) {
  const double dx = double(bx) - ax, dy = double(by) - ay;
  const double squared = dx * dx + dy * dy, bound = limit * limit;
  // Squaring loses the sign of limit, so a negative one is refused here: with limit -3 and points
  // 1 apart, 1 < 9 holds although no distance is at most -3.
  if (squared < bound * (1 - 1e-9)) return limit >= 0;
  if (squared > bound * (1 + 1e-9)) return false;
  return Dist(ax, ay, bx, by) <= limit;
}

}  // namespace

PKVectorSampling::PKVectorSampling() = default;

PKVectorSampling::~PKVectorSampling() { Terminate(); }

void PKVectorSampling::Initialize() {
  if (m_initialized) return;
  m_window.clear();
  m_fitRing.clear();
  m_smooth.clear();
  m_fitList.clear();
  m_curves.clear();
  m_pressures.clear();
  m_pending.clear();
  m_released.clear();
  m_changes.clear();
  m_previewPressures.clear();
  m_preview = _VCURVE{};
  m_active = false;
  m_initialized = true;
}

void PKVectorSampling::Terminate() {
  if (!m_initialized) return;
  m_window = {};
  m_fitRing = {};
  m_smooth = {};
  m_fitList = {};
  m_curves = {};
  m_pressures = {};
  m_pending = {};
  m_released = {};
  m_changes = {};
  m_previewPressures = {};
  m_preview = _VCURVE{};
  m_active = false;
  m_initialized = false;
}

// Refuses to start while a stroke is active or before Initialize. The last position and the
// fitting anchor keep their old values: a first sample of kind 1 adds no length, and FitCurves
// replaces the anchor when it meets sample number 0.
bool PKVectorSampling::BeginStroke(float turnTolerance, float taperIn, float taperOut, float pressureTolerance,
                                   float fitTolerance) {
  if (m_active || !m_initialized) return false;
  m_turnTolerance = turnTolerance;
  m_taperIn = taperIn;
  m_taperOut = taperOut;
  m_pressureTolerance = pressureTolerance;
  m_fitTolerance = fitTolerance;
  m_strokeLength = 0;
  m_window.clear();
  m_fitRing.clear();
  m_fitList.clear();
  m_curves.clear();
  m_released.clear();
  m_pressures.clear();
  m_pending.clear();
  m_changes.clear();
  m_previewPressures.clear();
  m_preview = _VCURVE{};
  m_active = true;
  return true;
}

// Flushes nothing; the last pieces come from the AddSample call of kind 2. The result counts the
// fixed points of the latest AddSample, not of the stroke.
int PKVectorSampling::Finish() {
  if (!m_active) return 0;
  m_active = false;
  return int(m_fitList.size());
}

void PKVectorSampling::SmoothPosition(int x, int y, float pressure, int& outX, int& outY, float& outPressure,
                                      int n) {
  _VSTROKE s{};
  s.x = x, s.y = y, s.pressure = pressure;
  m_smooth.push_back(s);
  if (m_smooth.size() > kSmoothRing - 1) m_smooth.pop_front();
  // At most 15 samples are held, so a larger n averages 15. A negative n counts as 0 and returns
  // the input unchanged, though the sample has still joined the history.
  int count = std::min<int>(std::max(n, 0), int(m_smooth.size()));
  if (count == 0) {
    outX = x, outY = y, outPressure = pressure;
    return;
  }
  int64_t sx = 0, sy = 0;
  float sp = 0;
  for (int i = 0; i < count; ++i) {
    const _VSTROKE& e = m_smooth[m_smooth.size() - 1 - i];
    sx += e.x, sy += e.y, sp += e.pressure;
  }
  outX = int(sx / count);
  outY = int(sy / count);
  outPressure = sp / count;
}

void PKVectorSampling::AddChangePoint(float pressure, float value1, float value2, float position) {
  m_changes.push_back(_VVPRESSURE{pressure, value1, value2, position});
}

// Adds an interpolated change point at the length of each sample that falls strictly between two
// existing ones. Samples must come in rising length, since i never moves back. With points at 0
// and 10 of pressure 0 and 1, a sample at 4 adds pressure 0.4 at position 4.
void PKVectorSampling::InsertChangePoints(const _VSTROKE* samples, int n) {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    float p = samples[k].length;
    while (i + 1 < m_changes.size() && m_changes[i + 1].position <= p) ++i;
    if (i + 1 >= m_changes.size()) break;
    const _VVPRESSURE a = m_changes[i], c = m_changes[i + 1];
    if (a.position == p || !(a.position < p && p < c.position)) continue;
    float t = (p - a.position) / (c.position - a.position);
    _VVPRESSURE m{a.pressure + (c.pressure - a.pressure) * t, a.value1 + (c.value1 - a.value1) * t,
                  float(NormalizeAngle(a.value2 + AngleDifference(a.value2, c.value2) * t)), p};
    m_changes.insert(m_changes.begin() + long(i) + 1, m);
    ++i;
  }
}

int PKVectorSampling::AddSample(int x, int y, float pressure, float angle, float ratio, int32_t sampleNo,
                                int32_t kind) {
  if (!m_active) return 0;
  m_fitList.clear();
  m_curves.clear();
  m_pressures.clear();
  // The first sample must not measure the jump from the previous stroke's last position.
  if (kind != 1) m_strokeLength += float(Dist(m_lastX, m_lastY, x, y));
  m_lastX = x, m_lastY = y;
  _VSTROKE s{x, y, pressure, angle, ratio, m_strokeLength, sampleNo, kind, 0};
  if (TaperSample(s) == 0) return 0;
  for (const _VSTROKE& r : m_released) {
    m_window.push_back(r);
    if (int(m_window.size()) >= kWindow) {
      ExtractChangePoints(0, m_window.size() - 1);
      m_window.clear();
      AppendFit(r);
    } else {
      int t = DetectTurn();
      if (t >= 0) {
        // Change points are taken before the erase, while the indices still match. The turn sample
        // stays at the front of the window, where it starts the next chord.
        ExtractChangePoints(0, size_t(t));
        AppendFit(m_window[t]);
        m_window.erase(m_window.begin(), m_window.begin() + t);
      }
    }
    // The stroke's first sample is a fixed point, and so is every sample the last call
    // releases. The fade-in may release the first sample in a later call than its own, so its
    // own kind counts as well as the call's.
    if (kind != 0 || r.kind == 1) {
      if (!m_window.empty()) {
        ExtractChangePoints(0, m_window.size() - 1);
        m_window.erase(m_window.begin(), m_window.end() - 1);
      }
      AppendFit(r);
    }
  }
  if (!m_fitList.empty()) FitCurves(m_fitList);
  return int(m_curves.size());
}

void PKVectorSampling::AppendFit(const _VSTROKE& s) {
  if (!m_fitList.empty() && m_fitList.back().x == s.x && m_fitList.back().y == s.y) return;
  m_fitList.push_back(s);
}

// A sample leaves the band around the chord from the oldest to the newest
// sample when it forms more area with the band's four sides than the band
// itself holds.
int PKVectorSampling::DetectTurn() const {
  double h = m_turnTolerance;
  int held = int(m_window.size());
  if (held < 2) return -1;
  const _VSTROKE& r = m_window.front();
  const _VSTROKE& q = m_window.back();
  if (h >= Dist(r.x, r.y, q.x, q.y)) return -1;
  double m = GetAngle(KxPointD(r.x, r.y), KxPointD(q.x, q.y));
  double a1 = NormalizeAngle(m + kDeg80), a2 = NormalizeAngle(m - kDeg80);
  // Dividing by sin 80 puts the corners exactly h to either side of the chord and a little beyond
  // its ends.
  double B = h / std::sin(kDeg80);
  const double cos1 = std::cos(a1), sin1 = std::sin(a1), cos2 = std::cos(a2), sin2 = std::sin(a2);
  KxPointD p1(r.x - B * cos1, r.y + B * sin1);
  KxPointD p2(q.x + B * cos1, q.y - B * sin1);
  KxPointD p3(q.x + B * cos2, q.y - B * sin2);
  KxPointD p4(r.x - B * cos2, r.y + B * sin2);
  // Inside the rectangle the four triangles add up to its area, outside to more; the 1 is slack.
  // With h = 2 and a level chord of length 10 the rectangle is 4 by about 10.7, so the limit is
  // 42.8 + 1. A point 3 off the middle gives 53.5 and counts as a turn; one on the chord gives
  // 42.8 and does not.
  double area = Dist(p2.x, p2.y, p3.x, p3.y) * Dist(p4.x, p4.y, p2.x, p2.y) + 1;
  auto tri = [](const KxPointD& a, const KxPointD& b, double x, double y) {
    return std::fabs((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / 2;
  };
  const double near = 2 * h;
  for (int i = held - 2; i >= 1; --i) {
    const _VSTROKE& s = m_window[i];
    if (WithinDistance(s.x, s.y, q.x, q.y, near) || WithinDistance(s.x, s.y, r.x, r.y, near)) continue;
    double sum = tri(p1, p4, s.x, s.y) + tri(p4, p2, s.x, s.y) + tri(p2, p3, s.x, s.y) + tri(p3, p1, s.x, s.y);
    if (sum > area) return i;
  }
  return -1;
}

// Marks ordinary samples with kind 4 where the pressure has moved by the tolerance since the last
// reference, then stores the marked samples and both ends. With tolerance 0.1 and pressures 0.50,
// 0.55, 0.62, 0.66 the mark goes to 0.62, and 0.66 is compared with that.
void PKVectorSampling::ExtractChangePoints(size_t from, size_t to) {
  if (m_window.empty() || from > to || to >= m_window.size()) return;
  float ref = m_window[from].pressure;
  for (size_t k = from; k <= to; ++k) {
    if (std::fabs(m_window[k].pressure - ref) >= m_pressureTolerance) {
      if (m_window[k].kind == 0) m_window[k].kind = 4;
      ref = m_window[k].pressure;
    }
  }
  for (size_t k = from; k <= to; ++k) {
    const _VSTROKE& s = m_window[k];
    if (k != from && k != to && s.kind != 4) continue;
    // Neighbouring stretches share their end sample, which must be stored only once.
    if (!m_changes.empty() && m_changes.back().position == s.length) continue;
    m_changes.push_back(_VVPRESSURE{s.pressure, s.ratio, s.angle, s.length});
  }
}

// ---- Taper ----

float PKVectorSampling::PressureAt(float p) {
  // Besides returning the pressure at p, this makes sure a sample lies there, so a fade can begin
  // or end exactly at p. Lengths 8 and 12 with pressures 0.4 and 0.8 give a new sample of 0.6 at
  // 10. Outside the held lengths it returns 0 and inserts nothing.
  for (size_t i = 0; i < m_pending.size(); ++i) {
    const _VSTROKE& a = m_pending[i];
    if (a.length == p && (i + 1 == m_pending.size() || m_pending[i + 1].length > p)) return a.pressure;
    if (i + 1 < m_pending.size() && a.length < p && p < m_pending[i + 1].length) {
      const _VSTROKE& b = m_pending[i + 1];
      float s = (p - a.length) / (b.length - a.length);
      _VSTROKE n{};
      n.x = pkTruncToInt(a.x + (b.x - a.x) * double(s));
      n.y = pkTruncToInt(a.y + (b.y - a.y) * double(s));
      n.pressure = a.pressure + (b.pressure - a.pressure) * s;
      n.ratio = a.ratio + (b.ratio - a.ratio) * s;
      n.angle = float(NormalizeAngle(a.angle + AngleDifference(a.angle, b.angle) * s));
      n.length = p;
      n.sampleNo = a.sampleNo;
      m_pending.insert(m_pending.begin() + long(i) + 1, n);
      return n.pressure;
    }
  }
  return 0;
}

// Quarter-sine fade of the pending samples from the front up to `to`; the
// processed samples are released.
void PKVectorSampling::ApplyTaper(float from, float to, float pa, float pb, bool fadeOut) {
  size_t i = 0;
  for (; i < m_pending.size(); ++i) {
    _VSTROKE s = m_pending[i];
    // The curve replaces the pressures rather than scaling them. Fading in from 0 to 0.8 over
    // lengths 0 to 10, a sample at 5 has u = 0.5 and gets 0.8 * sin 45 degrees, about 0.57. Equal
    // ends leave the pressure alone, which avoids dividing by zero.
    if (to != from) {
      float u = std::clamp((s.length - from) / (to - from), 0.0f, 1.0f);
      if (fadeOut)
        s.pressure = float(pb + std::sin((90.0 - 90.0 * u) * kPi / 180.0) * (pa - pb));
      else
        s.pressure = float(pa + std::sin(90.0 * u * kPi / 180.0) * (pb - pa));
    }
    m_released.push_back(s);
    if (i + 1 == m_pending.size() || m_pending[i + 1].length > to) {
      ++i;
      break;
    }
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + long(i));
}

void PKVectorSampling::ReleaseWhile(float below) {
  size_t i = 0;
  while (i < m_pending.size() && m_pending[i].length < below) m_released.push_back(m_pending[i++]);
  m_pending.erase(m_pending.begin(), m_pending.begin() + long(i));
}

int PKVectorSampling::TaperSample(const _VSTROKE& s) {
  m_released.clear();
  float L = s.length, A = m_taperIn, B = m_taperOut;
  if (A + B == 0) {
    m_released.push_back(s);
    return 1;
  }
  m_pending.push_back(s);
  if (s.kind == 2) {
    // Kind 1 at the front means the first sample is still held, so its fade-in has yet to be
    // applied.
    bool fadeInPending = m_pending.front().kind == 1;
    if (fadeInPending && A != 0 && B == 0) {
      if (L < A) {
        ApplyTaper(0, L, 0, s.pressure, false);
      } else {
        float p = PressureAt(A);
        ApplyTaper(0, A, 0, p, false);
        ReleaseWhile(INFINITY);
      }
    } else if (fadeInPending && A != 0) {
      // Both fades share the whole stroke in the ratio of their lengths: with A = 30, B = 10 and L
      // = 20 the fade-in takes 15 and the fade-out 5.
      float h = L * A / (A + B);
      float p = PressureAt(h);
      ApplyTaper(0, h, 0, p, false);
      if (!m_pending.empty()) ApplyTaper(h, L, p, 0, true);
    } else if (fadeInPending) {
      if (L < B) {
        ApplyTaper(0, L, m_pending.front().pressure, 0, true);
      } else {
        float d = L - B, p = PressureAt(d);
        // Releasing strictly below d leaves the sample at d to start the fade-out at its full
        // pressure p.
        ReleaseWhile(d);
        if (!m_pending.empty()) ApplyTaper(d, L, p, 0, true);
      }
    } else if (B == 0) {
      ReleaseWhile(INFINITY);
    } else {
      float d = L - B, p = PressureAt(d);
      ReleaseWhile(d);
      if (!m_pending.empty()) ApplyTaper(d, L, p, 0, true);
    }
    // Whatever a fade left behind goes out unchanged: the stroke ends here.
    ReleaseWhile(INFINITY);
  } else if (L > A + B && !m_pending.empty()) {
    // Up to a length of A + B the two fades may still have to share the stroke, so the fade-in is
    // settled only beyond that.
    if (m_pending.front().kind == 1 && A != 0) {
      float p = PressureAt(A);
      ApplyTaper(0, A, 0, p, false);
    }
    // The test looks at the following sample, so the newest one below L - B stays held for
    // PressureAt to interpolate from later. With B = 10, L = 50 and lengths 30, 35, 38, 44, the
    // samples at 30 and 35 go out and 38 stays.
    size_t i = 0;
    while (i + 1 < m_pending.size() && m_pending[i + 1].length < L - B) m_released.push_back(m_pending[i++]);
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(i));
  }
  return int(m_released.size());
}

// ---- Curve fitting ----

_VCURVE PKVectorSampling::MakePiece(const _VSTROKE& p, int cx, int cy, const _VSTROKE& e, float length) const {
  _VCURVE c{};
  c.startX = p.x, c.startY = p.y;
  c.ctrlX = cx, c.ctrlY = cy;
  c.endX = e.x, c.endY = e.y;
  c.length = length;
  c.sampleNo = e.sampleNo;
  return c;
}

void PKVectorSampling::StoreCurve(const _VSTROKE& p, const _VSTROKE& c, const _VSTROKE& e) {
  float len = float(pkQuadPolylineLength(KxPoint(p.x, p.y), KxPoint(c.x, c.y), KxPoint(e.x, e.y), 64));
  _VCURVE piece = MakePiece(p, c.x, c.y, e, len);
  piece.pressureStart = int(m_pressures.size());
  CollectPressures(len, p.length, e.length, m_pressures, true);
  piece.pressureCount = int(m_pressures.size()) - piece.pressureStart;
  m_curves.push_back(piece);
}

void PKVectorSampling::StoreLine(const _VSTROKE& p, const _VSTROKE& e) {
  _VSTROKE c = p;
  // A control point in the middle makes the quadratic piece a straight line.
  c.x = Mid(p.x, e.x);
  c.y = Mid(p.y, e.y);
  float len = float(Dist(p.x, p.y, e.x, e.y));
  _VCURVE piece = MakePiece(p, c.x, c.y, e, len);
  piece.pressureStart = int(m_pressures.size());
  CollectPressures(len, p.length, e.length, m_pressures, true);
  piece.pressureCount = int(m_pressures.size()) - piece.pressureStart;
  m_curves.push_back(piece);
}

// The entries of the stretch [b, e] of the stroke, positions mapped onto the
// piece's own length l: the value at b, every change point strictly inside,
// and the value at e. Consumed change points before the last one used are
// dropped; that one starts the next piece.
void PKVectorSampling::CollectPressures(float l, float b, float e, std::vector<_VVPRESSURE>& out, bool consume) {
  size_t first = out.size();
  // A preview list stops at 256 entries; later values overwrite the last one, so the end value is
  // still the final entry.
  auto push = [&](_VVPRESSURE v) {
    if (!consume && out.size() >= 256) {
      out.back() = v;
      return;
    }
    out.push_back(v);
  };
  if (m_changes.empty()) return;
  // The two lengths can differ, as samples need not lie on the fitted piece: for the stretch 100
  // to 150 and a piece of length 40, a change at 125 lands at 20.
  auto mapPos = [&](float x) { return e > b ? (x - b) * l / (e - b) : 0.0f; };
  auto valueAt = [&](float x, size_t& at) {
    // The entry at x: an exact change point, or the interpolation around it;
    // outside the points, the nearest end.
    size_t n = m_changes.size();
    for (size_t i = 0; i < n; ++i) {
      if (m_changes[i].position == x) {
        at = i;
        return m_changes[i];
      }
      if (i + 1 < n && m_changes[i].position < x && x < m_changes[i + 1].position) {
        const _VVPRESSURE& a = m_changes[i];
        const _VVPRESSURE& c = m_changes[i + 1];
        float t = (x - a.position) / (c.position - a.position);
        // Reports the point before x, so that consuming up to the end of a piece keeps both
        // neighbours from which the next piece interpolates its start value.
        at = i;
        return _VVPRESSURE{a.pressure + (c.pressure - a.pressure) * t, a.value1 + (c.value1 - a.value1) * t,
                           float(NormalizeAngle(a.value2 + AngleDifference(a.value2, c.value2) * t)), x};
      }
    }
    at = x < m_changes.front().position ? 0 : n - 1;
    return m_changes[at];
  };
  size_t startAt = 0, endAt = 0;
  _VVPRESSURE v = valueAt(b, startAt);
  v.position = 0;
  push(v);
  // An empty stretch has no length to map, so both entries sit at 0 and the second takes the
  // stronger of the start point and its successor.
  if (!(e > b)) {
    size_t next = std::min(startAt + 1, m_changes.size() - 1);
    _VVPRESSURE w = m_changes[startAt].pressure >= m_changes[next].pressure ? m_changes[startAt] : m_changes[next];
    w.position = 0;
    push(w);
    endAt = startAt;
  } else {
    for (size_t i = 0; i < m_changes.size(); ++i) {
      float pos = m_changes[i].position;
      if (pos > b && pos < e) {
        _VVPRESSURE inner = m_changes[i];
        inner.position = mapPos(pos);
        push(inner);
      }
    }
    _VVPRESSURE last = valueAt(e, endAt);
    last.position = l;
    push(last);
  }
  (void)first;
  if (consume && endAt > 0) m_changes.erase(m_changes.begin(), m_changes.begin() + long(endAt));
}

// m_anchor is the end of the last stored piece and m_fitRing holds the fixed points after it; both
// last across calls. A point farther than the fit tolerance from the line between its neighbours
// stays a corner, while flatter runs become curves that meet halfway between points.
int PKVectorSampling::FitCurves(const std::vector<_VSTROKE>& points) {
  m_curves.clear();
  m_pressures.clear();
  auto preview = [&](const _VSTROKE& p, int cx, int cy, const _VSTROKE& e, bool line) {
    float len = line ? float(Dist(p.x, p.y, e.x, e.y))
                     : float(pkQuadPolylineLength(KxPoint(p.x, p.y), KxPoint(cx, cy), KxPoint(e.x, e.y), 64));
    m_preview = MakePiece(p, cx, cy, e, len);
    m_preview.sampleNo = 0;
    m_previewPressures.clear();
    CollectPressures(len, p.length, e.length, m_previewPressures, false);
    m_preview.pressureStart = 0;
    m_preview.pressureCount = int(m_previewPressures.size());
  };
  auto drop = [&](int n) { m_fitRing.erase(m_fitRing.begin(), m_fitRing.begin() + std::min<long>(n, long(m_fitRing.size()))); };
  for (const _VSTROKE& s : points) {
    if (!m_fitRing.empty() && m_fitRing.back().x == s.x && m_fitRing.back().y == s.y) continue;
    m_fitRing.push_back(s);
    int k = int(m_fitRing.size());
    bool last = s.sampleNo == kLastSampleNo || (s.flags & 1);
    if (!last && k < 2) continue;
    // The steps below index this copy, since drop shifts m_fitRing; k is its size and m counts the
    // points not yet used.
    const std::vector<_VSTROKE> W = m_fitRing;
    bool started = false, emitted = false;
    int m = k;
    if (W[0].sampleNo == 0) {
      m_anchor = W[0];
      drop(1);
      started = true;
      m = k - 1;
    }
    if (!started && k >= 2) {
      double d = DistanceToLineOrPoint(KxPointD(m_anchor.x, m_anchor.y), KxPointD(W[1].x, W[1].y),
                                       KxPointD(W[0].x, W[0].y));
      if (d > m_fitTolerance) {
        // The preview must be built before the piece is stored, because storing consumes the
        // change points that both read.
        preview(m_anchor, Mid(m_anchor.x, W[0].x), Mid(m_anchor.y, W[0].y), W[0], true);
        StoreLine(m_anchor, W[0]);
        m_anchor = W[0];
        drop(1);
        emitted = true;
        --m;
      }
    }
    if ((last || k > 2) && m != 0) {
      if (k == 3) {
        double d = DistanceToLineOrPoint(KxPointD(W[0].x, W[0].y), KxPointD(W[2].x, W[2].y),
                                         KxPointD(W[1].x, W[1].y));
        if (d > m_fitTolerance) {
          if (!started && !emitted) {
            preview(m_anchor, W[0].x, W[0].y, W[1], false);
            // W[1] is a corner, so the curve runs all the way to it, with W[0] as control point.
            StoreCurve(m_anchor, W[0], W[1]);
            m_anchor = W[1];
            drop(2);
            m -= 2;
          } else {
            preview(W[0], Mid(W[0].x, W[1].x), Mid(W[0].y, W[1].y), W[1], true);
            StoreLine(W[0], W[1]);
            m_anchor = W[1];
            drop(1);
            m -= 1;
          }
        } else if (!started && !emitted) {
          // Ending halfway keeps the join smooth, because this curve arrives along the line from
          // W[0] to W[1] and the next piece leaves towards W[1]. From anchor (0,0) with W[0] =
          // (10,0) and W[1] = (20,2) the curve ends at (15,1). The averaged length splits the
          // pressure range to match.
          _VSTROKE mid = W[1];
          mid.x = Mid(W[0].x, W[1].x);
          mid.y = Mid(W[0].y, W[1].y);
          mid.length = (W[0].length + W[1].length) * 0.5f;
          preview(m_anchor, W[0].x, W[0].y, W[1], false);
          StoreCurve(m_anchor, W[0], mid);
          m_anchor = mid;
          drop(1);
          m -= 1;
        }
      }
      if (last) {
        // Two points left make one curve with the first as control point, and one left makes a
        // line. When k is 3 the first has been used above, so the pair is W[1] and W[2].
        if (m == 2) {
          if (k == 3)
            StoreCurve(m_anchor, W[1], W[2]);
          else
            StoreCurve(m_anchor, W[0], W[1]);
          m_anchor = k == 3 ? W[2] : W[1];
          drop(2);
        } else if (m == 1) {
          StoreLine(m_anchor, W[k - 1]);
          m_anchor = W[k - 1];
          drop(1);
        }
      }
    }
  }
  return int(m_curves.size());
}

}  // namespace PKTOOL
