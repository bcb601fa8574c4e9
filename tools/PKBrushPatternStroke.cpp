/*
 * Turns the segments of a pen stroke into pattern stamps on a layer. Begin stores the settings and
 * resets the stroke's state, and must come before the first DrawSegment. DrawSegment walks the
 * layer pixels between two points and stamps whenever the distance since the last stamp reaches
 * the interval; the small getters derive each stamp's values from pressure, tilt, speed or chance.
 * Stroke length, last stamp distance and speed carry over between segments, so spacing does not
 * restart at each one. An exception while stamping stops the stroke until the next Begin.
 */
#include "PKBrushPatternStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>

#include "KxVOffscreen.h"
#include "PKBrushPattern.h"
#include "PKLayer.h"
#include "PKPageView.h"
#include "PKPatternStamping.h"
#include "PKSelectArea.h"
#include "win32/kernel.h"

namespace PKTOOL {

namespace {

// Equals the largest value of Rand, so Rand() / kRandMax covers 0..1 with both ends included.
constexpr double kRandMax = 32767.0;
constexpr double kTwoPi = 2 * std::numbers::pi;

// rand() limited to 0..32767 whatever the C library's own range.
int Rand() { return std::rand() & 0x7FFF; }

double NormalizeAngle(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  // A tiny negative angle plus a full turn can round to exactly a full turn; this keeps the result
  // below it.
  if (a >= kTwoPi) a = 0;
  return a;
}

// Sum of twelve uniform values minus 6, divided by 6: about normal, within -1..1.
double GaussianRandom() {
  double sum = 0;
  for (int i = 0; i < 12; ++i) sum += Rand() / kRandMax;
  return (sum - 6.0) / 6.0;
}

// Cosine and sine of whole degrees, exact at the right angles.
void DegreesCosSin(int degrees, double& c, double& s) {
  degrees %= 360;
  switch (degrees) {
    case 0: c = 1, s = 0; return;
    case 90: c = 0, s = 1; return;
    case 180: c = -1, s = 0; return;
    case 270: c = 0, s = -1; return;
    default: break;
  }
  const double r = degrees * std::numbers::pi / 180.0;
  c = std::cos(r);
  s = std::sin(r);
}

}  // namespace

// The view, target and selection are kept as pointers that later segments use, so they must
// outlive the stroke.
int PKBrushPatternStroke::Begin(PKPageView* view, PKLayer* target, PKSelectArea* selection,
                                const PKBrushPatternStrokeSettings& settings) {
  m_view = view;
  m_target = target;
  m_selection = selection;
  m_settings = settings;
  m_strokeLength = 0;
  m_lastStampDistance = 0;
  m_stopped = 0;
  // With the angle following the stroke's direction there is no direction at
  // the pen-down point yet: the first stamps wait for one interval.
  m_started = settings.angleControl == kPatternControlDirection ? 1 : 0;
  m_speed = 0;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return 1;
}

void PKBrushPatternStroke::ReportStop() const {
  if (m_stopped) OutputDebugStringA("A stroke was stopped.\n");
}

int PKBrushPatternStroke::PickPattern() const {
  if (m_settings.patternChoice != kPatternControlRandom || m_settings.patternCount <= 0) return 0;
  // The product is at most count - 1 after the division, so the index stays inside the list.
  return static_cast<int>(Rand() * (m_settings.patternCount - 1) / kRandMax);
}

double PKBrushPatternStroke::GetSizeFactor(int control, double p, double t, double s) const {
  switch (control) {
    case kPatternControlPressure: return p;
    case kPatternControlTilt: return t;
    case kPatternControlSpeed: return s > 0 ? std::min(1.0, 1.0 / (s * 20.0)) : 1.0;
    case kPatternControlRandom: return Rand() / kRandMax;
    default: return 1.0;
  }
}

int PKBrushPatternStroke::GetOpacity(double p, double t, double s) const {
  return static_cast<int>(GetSizeFactor(m_settings.opacityControl, p, t, s) * m_settings.opacity);
}

// The result multiplies the horizontal scale alone, so values below 1 narrow the stamp across its
// own x axis.
double PKBrushPatternStroke::GetRoundness(double p, double t) const {
  const double r = m_settings.roundness;
  switch (m_settings.roundnessControl) {
    case kPatternControlPressure: return r * p;
    case kPatternControlTilt: return r * t;
    case kPatternControlRandom:
      return m_settings.roundnessMinimum + Rand() * (r - m_settings.roundnessMinimum) / kRandMax;
    default: return r;
  }
}

// Works in radians. Random control ignores the passed angle and draws evenly from -range..range;
// otherwise the angle is limited to the range, then stepped. The base angle is added last, so
// neither limit nor step affects it.
double PKBrushPatternStroke::GetAngle(double angle) const {
  const double range = m_settings.angleRange;
  double a;
  if (m_settings.angleControl == kPatternControlRandom) {
    a = Rand() * (2 * range) / kRandMax - range;
  } else {
    a = NormalizeAngle(angle);
    if (range >= 0) {
      // Angles past a half turn count as turned the other way.
      if (a > std::numbers::pi) {
        // With range 0.5, an angle of 5.0 is 1.28 short of a full turn and becomes -0.5, while 6.0
        // is just 0.28 short and stays. A negative range switches the limit off.
        if (range < kTwoPi - a) a = -range;
      } else if (range < a) {
        a = range;
      }
    }
    const double step = m_settings.angleStep;
    // Rounds towards zero on both sides, so stepping cannot push a limited angle past its range:
    // with step 0.4, both 0.5 and -0.5 shrink to a size of 0.4.
    if (step > 0) a = (a < 0 ? std::ceil(a / step) : std::floor(a / step)) * step;
  }
  return a + m_settings.baseAngle;
}

KxPoint PKBrushPatternStroke::ScatterPosition(KxPoint point, double p) const {
  if (!m_settings.scatterOn) return point;
  int e;
  switch (m_settings.scatterSizeControl) {
    case kPatternControlPressure: e = static_cast<int>(m_settings.scatterSize * p); break;
    case kPatternControlRandom:
      e = m_settings.scatterSizeMinimum + Rand() * (m_settings.scatterSize - m_settings.scatterSizeMinimum) / 32767;
      break;
    default: e = m_settings.scatterSize; break;
  }
  double c, s;
  DegreesCosSin(Rand(), c, s);
  // The scatter size acts as a diameter. Size 100 gives up to 50 along each of two perpendicular
  // axes, turned together by a random angle, with most stamps near the centre.
  const int half = e / 2;
  const double m = GaussianRandom() * half;
  const double h = GaussianRandom() * half;
  return KxPoint(point.x + static_cast<int>(m * c + h * s), point.y + static_cast<int>(h * c - m * s));
}

int PKBrushPatternStroke::GetStampCount(double p) const {
  if (!m_settings.scatterOn) return 1;
  int n;
  switch (m_settings.stampCountControl) {
    case kPatternControlPressure: n = static_cast<int>(m_settings.stampCount * p); break;
    case kPatternControlRandom:
      n = m_settings.stampCountMinimum + Rand() * (m_settings.stampCount - m_settings.stampCountMinimum) / 32767;
      break;
    default: n = m_settings.stampCount; break;
  }
  // Light pressure can truncate the count to 0; at least one stamp is still made.
  return std::max(n, 1);
}

int PKBrushPatternStroke::GetInterval(double s) const {
  if (!m_settings.intervalOn) return 1;
  const int top = m_settings.interval, low = m_settings.intervalMinimum;
  int q;
  switch (m_settings.intervalControl) {
    case kPatternControlRandom: q = low + Rand() * (top - low) / 32767; break;
    // Faster strokes space their stamps wider: from 10 to 50, speed 0.05 gives 10 + 40 * 0.5 = 30,
    // and the top is reached at 0.1.
    case kPatternControlSpeed: q = std::min(top, low + static_cast<int>((top - low) * s * 10.0)); break;
    default: q = top; break;
  }
  // An interval of at least 1 keeps the distance test from passing without any advance.
  return std::max(q, 1);
}

// Takes page points and answers 1 with the touched page area, or 0 when nothing was drawn.
// Exceptions from the stamping loop do not reach the caller.
int PKBrushPatternStroke::DrawSegment(KxRect& out, const KxPoint points[2], const float pressures[2],
                                      const float tilts[2], const float angles[2], const float[2], uint32_t color,
                                      int32_t drawFlags) {
  out.SetRectEmpty();
  if (m_stopped || !m_view || !m_target || !m_target->GetImage()) return 0;
  KxVOffscreen* image = m_target->GetImage();
  const KxPoint p0 = m_view->PageToLayerPoint(points[0].x, points[0].y, m_target);
  const KxPoint p1 = m_view->PageToLayerPoint(points[1].x, points[1].y, m_target);
  const int stepX = p0.x < p1.x ? 1 : -1, stepY = p0.y < p1.y ? 1 : -1;
  const int dX = std::abs(p1.x - p0.x), dY = std::abs(p1.y - p0.y);

  // The shorter way between the two angles.
  double a0 = angles[0] * 180.0 / std::numbers::pi, a1 = angles[1] * 180.0 / std::numbers::pi;
  // Raises the smaller angle by a full turn when the gap is over 180 degrees: 350 to 10 becomes
  // 350 to 370 and passes through 0 instead of turning back.
  if (std::fabs(a0 - a1) > 180.0) (a0 < a1 ? a0 : a1) += 360.0;

  const double length = std::hypot(double(p1.x - p0.x), double(p1.y - p0.y));
  const double resolution = m_target->GetResolution() > 0 ? m_target->GetResolution() : 1.0;
  // Speed is the segment's length in layer pixels divided by the layer's resolution; no time
  // enters into it. The walk ramps from the previous segment's speed to this one.
  const double targetSpeed = length / resolution;

  int interval = GetInterval(m_speed);
  PKBrushPatternImageRef segmentImage;
  const bool firstOnly = m_settings.patternChoice != kPatternControlRandom;
  // Without random choice, one image serves the whole segment; otherwise each stamp fetches its
  // own below.
  if (firstOnly) {
    if (!m_settings.patterns || m_settings.patternCount <= 0 ||
        !m_settings.patterns[0].GetImage(segmentImage, 0, 0, 0))
      return 0;
  }
  const int alpha = static_cast<int>(color >> 24);

  KxRect clip;
  const PKLayer* maskLayer = nullptr;
  KxRect selectionRect;
  if (m_selection && m_selection->GetLayer() && m_selection->GetAreaRect(0, &selectionRect)) {
    maskLayer = m_selection->GetLayer();
    clip = m_view->PageToLayerRect(m_view->LayerToPageRect(selectionRect, maskLayer), m_target);
  }

  KxRect drawn;
  bool any = false;
  try {
    const int n = dX >= dY ? dX : dY;
    // A stroke that has not stamped yet stamps once even where its first
    // segment has no length: a click is one dab.
    if (n > 0 || !m_started) {
      double p = pressures[0], t = tilts[0], a = a0, speed = m_speed;
      // Avoids a division by zero for a click. The single step then adds the whole difference, so
      // the dab uses the second point's pressure and tilt.
      const double steps = n > 0 ? n : 1;
      const double dp = (pressures[1] - pressures[0]) / steps, dt = (tilts[1] - tilts[0]) / steps;
      const double da = (a1 - a0) / steps, ds = (targetSpeed - m_speed) / steps;
      const bool alongX = dX >= dY;
      const int major = alongX ? dX : dY, minor = alongX ? dY : dX;
      // Integer line walk: the major axis moves every step, the minor one when the error reaches
      // 0. For 4 by 2 pixels the error starts at -4, and y moves after the first and third steps.
      int error = -major;
      int x = p0.x, y = p0.y;
      for (int i = 0; i <= n; ++i) {
        p += dp, t += dt, a += da, speed += ds;
        const bool atEnd = alongX ? x == p1.x : y == p1.y;
        // The end pixel is left to the next segment, which starts there; otherwise it would be
        // visited twice.
        if (atEnd && m_started) break;
        const double distance = std::hypot(double(x - p0.x), double(y - p0.y)) + m_strokeLength;
        if (!m_started || distance - m_lastStampDistance >= interval) {
          const int count = GetStampCount(p);
          for (int k = 0; k < count; ++k) {
            PKBrushPatternImageRef ref;
            KxVOffscreen* stampImage = segmentImage.image;
            if (!firstOnly) {
              const int index = PickPattern();
              // A pattern without an image loses its stamp, but the interval still restarts after
              // this position.
              if (!m_settings.patterns[index].GetImage(ref, 0, 0, 0)) continue;
              stampImage = ref.image;
            }
            PKBrushPatternStamp stamp;
            stamp.image = stampImage;
            const double e = GetSizeFactor(m_settings.sizeControl, p, t, speed);
            stamp.scaleY = static_cast<float>(e);
            stamp.scaleX = static_cast<float>(e * GetRoundness(p, t));
            stamp.angle = static_cast<float>(GetAngle(a * std::numbers::pi / 180.0));
            int opacity = GetOpacity(p, t, speed);
            // The colour's top byte scales added ink, so opacity 200 with alpha 128 gives 100.
            // Removing ink ignores it.
            if (!(drawFlags & kStampRemoveInk)) opacity = opacity * alpha / 255;
            stamp.opacity = opacity;
            const KxPoint centre = ScatterPosition(KxPoint(x, y), p);
            stamp.x = centre.x;
            stamp.y = centre.y;
            stamp.drawFlags = drawFlags;
            KxRect r;
            try {
              if (DrawPatternStamps(r, image, m_settings.fitSize, &stamp, 1, clip, m_view, m_target, maskLayer)) {
                // The first rectangle is taken as it is, so the union does not depend on the empty
                // starting one.
                drawn = any ? (drawn | r) : r;
                any = true;
              }
            } catch (...) {
              // The image fetched for this stamp is released before the exception goes on to the
              // outer handler, which knows nothing of it.
              PKBrushPattern::ReleaseImage(ref);
              throw;
            }
            PKBrushPattern::ReleaseImage(ref);
          }
          m_lastStampDistance = distance;
          interval = GetInterval(speed);
          if (!m_started) {
            m_started = 1;
            // The opening dab ends the walk for this segment; spacing by interval begins with the
            // next one.
            break;
          }
        }
        if (alongX) {
          x += stepX;
          error += 2 * minor;
          if (error >= 0) y += stepY, error -= 2 * major;
        } else {
          y += stepY;
          error += 2 * minor;
          if (error >= 0) x += stepX, error -= 2 * major;
        }
      }
    }
  } catch (...) {
    // Stamps made before the failure stay on the layer, and their area is still reported below.
    m_stopped = 1;
  }
  // Added after the walk, because the distances inside it are measured from this segment's start
  // plus the length before it.
  m_strokeLength += length;
  m_speed = targetSpeed;
  PKBrushPattern::ReleaseImage(segmentImage);
  if (!any || drawn.IsRectEmpty()) return 0;
  out = m_view->LayerToPageRect(drawn, m_target);
  return 1;
}

}  // namespace PKTOOL
