#include "KxRgbColor.h"

#include <cmath>

#include "KxColor.h"

namespace {

constexpr double kUnit = 1.0 / 65535.0;
constexpr double kHueToDegrees = 360.0 / 65535.0;

double Clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

}  // namespace

// Hue in degrees is split into six sectors; i picks the sector and f is the
// position inside it. Each sector holds one channel at v, one at p = v(1 - s)
// and one moving between them (q falling, t rising).
void KxRgbColor::HsvToFractions(const tagQZHSVCOLOR16& hsv, double& r, double& g, double& b) {
  double h = hsv.H * kHueToDegrees;
  const double s = Clamp01(hsv.S * kUnit);
  const double v = Clamp01(hsv.V * kUnit);
  if (h >= 360.0) h = 359.0;
  h = std::fmod(h, 360.0);
  if (h < 0.0) h += 360.0;
  const double sector = h / 60.0;
  const int i = static_cast<int>(sector);
  const double f = sector - i;
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * f);
  const double t = v * (1.0 - s * (1.0 - f));
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: r = g = b = 0.0; break;
  }
}

KxRgbColor& KxRgbColor::operator=(const tagQZHSVCOLOR16& hsv) {
  double r, g, b;
  HsvToFractions(hsv, r, g, b);
  // Fractions are within 0..1, so the truncated products fit 16 bits.
  SetColor(hsv.A, static_cast<uint16_t>(r * 65535.0), static_cast<uint16_t>(g * 65535.0),
           static_cast<uint16_t>(b * 65535.0));
  return *this;
}

KxRgbColor& KxRgbColor::operator=(const KxColor& color) {
  SetColor(Widen(color.GetChannelA()), Widen(color.GetChannelR()), Widen(color.GetChannelG()),
           Widen(color.GetChannelB()));
  return *this;
}
