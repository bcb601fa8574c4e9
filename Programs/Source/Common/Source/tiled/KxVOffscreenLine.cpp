// Segments drawn with a square pen: the hull swept by the pen filled as one polygon, or the
// pen stamped along a Bresenham line (1-pixel pens and painting behind).
//
// Angles are in degrees with y pointing down, t = atan2(-(y2 - y1), x2 - x1): 0 points
// right, -90 down. A horizontal segment from right to left gives -180, since its y
// difference enters as a negative zero.
#include <cmath>
#include <cstdlib>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxPaintBehind.h"
#include "kxPixelMath.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

double SegmentAngle(int x1, int y1, int x2, int y2) {
  double t = std::atan2(-static_cast<double>(y2 - y1), static_cast<double>(x2 - x1)) * kDegrees;
  while (t < -180) t += 180;
  while (t >= 180) t -= 180;
  return t;
}

// The pen's edge on a diagonal, so that a diagonal stroke looks no heavier than a straight
// one: |sin t| near the vertical, |cos t| near the horizontal.
double AngleFactor(double t) {
  const bool steep = (t >= 45 && t <= 135) || (t >= -135 && t <= -45);
  return steep ? std::fabs(std::sin(t * kRadians)) : std::fabs(std::cos(t * kRadians));
}

// Paints the colour word behind the pixel under the cursor: the ink shows only where the
// pixel is transparent or partly so; a transparent pixel counts as white.
void PaintBehind(KxVOffscreen& image, uint32_t color) {
  const uint32_t c = image.Get32BitColor();
  const unsigned ac = c >> 24;
  image.Set32BitColor(kxPaintBehind(ac == 0 ? 0x00FFFFFFu : c, ac, color));
}

void Stamp(KxVOffscreen& image, int64_t x, int64_t y, int m, uint32_t color, uint32_t native, int paintBehind) {
  const int64_t x0 = x < 0 ? 0 : x;
  const int64_t y0 = y < 0 ? 0 : y;
  const int64_t x1 = x + m < image.GetWidth() ? x + m : image.GetWidth();    // exclusive
  const int64_t y1 = y + m < image.GetHeight() ? y + m : image.GetHeight();  // exclusive
  for (int64_t row = y0; row < y1; ++row) {
    image.MoveCursor(static_cast<int>(x0), static_cast<int>(row));
    for (int64_t col = x0; col < x1; ++col) {
      if (paintBehind == 1) {
        PaintBehind(image, color);
      } else {
        image.SetColor(native);
      }
      image.NextCursorX();
    }
  }
}

void DrawPenSegment(KxVOffscreen& image, int x1, int y1, int x2, int y2, int size, uint32_t color, int paintBehind,
                    int angleFit, bool centred) {
  int m = size;
  int h = 0;
  if (angleFit == 1 && x1 != x2 && y1 != y2) {
    const double f = AngleFactor(SegmentAngle(x1, y1, x2, y2));
    m = centred ? static_cast<int>(f * (size + 0.99)) : static_cast<int>(f * size + 0.99);
    if (m > size) m = size;
    if (m < 1) m = 1;
    if (!centred) {
      h = static_cast<int>((size - m) * 0.5);
      if (m < size - 2 * h) m = size - 2 * h;
    }
  }
  if (m < 1) m = 1;  // a pen of no size still marks its pixel
  if (paintBehind == 0 && m >= 2) {
    const int k = m - 1;
    if (centred) {
      x1 -= m / 2;
      y1 -= m / 2;
      x2 -= m / 2;
      y2 -= m / 2;
    }
    const double t = SegmentAngle(x1, y1, x2, y2);
    KxPoint v[6];
    if (t >= -90 && t <= 0) {
      v[0] = KxPoint(x1, y1), v[1] = KxPoint(x1 + k, y1), v[2] = KxPoint(x2 + k, y2);
      v[3] = KxPoint(x2 + k, y2 + k), v[4] = KxPoint(x2, y2 + k), v[5] = KxPoint(x1, y1 + k);
    } else if (t < -90) {
      v[0] = KxPoint(x2, y2), v[1] = KxPoint(x1, y1), v[2] = KxPoint(x1 + k, y1);
      v[3] = KxPoint(x1 + k, y1 + k), v[4] = KxPoint(x2 + k, y2 + k), v[5] = KxPoint(x2, y2 + k);
    } else if (t < 90) {
      v[0] = KxPoint(x1, y1), v[1] = KxPoint(x2, y2), v[2] = KxPoint(x2 + k, y2);
      v[3] = KxPoint(x2 + k, y2 + k), v[4] = KxPoint(x1 + k, y1 + k), v[5] = KxPoint(x1, y1 + k);
    } else {
      v[0] = KxPoint(x2, y2), v[1] = KxPoint(x2 + k, y2), v[2] = KxPoint(x1 + k, y1);
      v[3] = KxPoint(x1 + k, y1 + k), v[4] = KxPoint(x1, y1 + k), v[5] = KxPoint(x2, y2 + k);
    }
    image.FillPolygon(v, 6, nullptr, color);
    return;
  }

  KxVOffscreenAutoLock lock(&image, 1);
  const uint32_t native = image.MakeNativeColor(color);
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y2} - y1;
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const int64_t ax = dx < 0 ? -dx : dx;
  const int64_t ay = dy < 0 ? -dy : dy;
  const bool yMajor = ay > ax;
  int64_t major = yMajor ? ay : ax;
  const int64_t minor = yMajor ? ax : ay;
  if (major == 0) major = 1;
  int64_t err = 2 * minor - major;
  int64_t x = int64_t{x1} + h;
  int64_t y = int64_t{y1} + h;
  for (int64_t step = 0; step <= major; ++step) {
    Stamp(image, x, y, m, color, native, paintBehind);
    if (err >= 0) {
      if (yMajor) {
        x += sx;
      } else {
        y += sy;
      }
      err += 2 * (minor - major);
    } else {
      err += 2 * minor;
    }
    if (yMajor) {
      y += sy;
    } else {
      x += sx;
    }
  }
}

}  // namespace

void KxVOffscreen::DrawSegment(int x1, int y1, int x2, int y2, int size, uint32_t color, int paintBehind,
                               int angleFit) {
  DrawPenSegment(*this, x1, y1, x2, y2, size, color, paintBehind, angleFit, false);
}

void KxVOffscreen::DrawSegment2(int x1, int y1, int x2, int y2, int size, uint32_t color, int paintBehind,
                                int angleFit) {
  DrawPenSegment(*this, x1, y1, x2, y2, size, color, paintBehind, angleFit, true);
}
