/*
 * Converts between RGB and HSV colours in 16-bit channels. The RGB assignment holds the only
 * arithmetic here; packed words and the way back to RGB go through KxRgbColor.
 */
#include "KxHsvColor.h"

#include "KxRgbColor.h"

namespace {

constexpr double kUnit = 1.0 / 65535.0;
constexpr double kDegreesToHue = 65535.0 / 360.0;

}  // namespace

KxHsvColor::KxHsvColor(uint16_t a, uint16_t r, uint16_t g, uint16_t b) { *this = tagQZRGBCOLOR16{a, r, g, b}; }

// Every step truncates toward zero, so a round trip through RGB may lose one step.
KxHsvColor& KxHsvColor::operator=(const tagQZRGBCOLOR16& rgb) {
  const double r = rgb.R * kUnit;
  const double g = rgb.G * kUnit;
  const double b = rgb.B * kUnit;
  const double max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const double min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  A = rgb.A;
  V = static_cast<uint16_t>(max * 65535.0);
  H = 0;
  S = 0;
  // Black has no saturation or hue, and the division by max below would fail.
  if (max == 0.0) return *this;
  const double d = max - min;
  S = static_cast<uint16_t>(d / max * 65535.0);
  if (S == 0) return *this;
  double sixths;
  // Blue is tested first, so it wins ties: full red and blue without green give 1 + 4 = 5 sixths,
  // 300 degrees, stored as 54612.
  if (b == max)
    sixths = (r - g) / d + 4.0;
  else if (g == max)
    sixths = (b - r) / d + 2.0;
  else
    sixths = (g - b) / d;
  double degrees = sixths * 60.0;
  // Red with more blue than green comes out negative: -30 degrees becomes 330.
  if (degrees < 0.0) degrees += 360.0;
  H = static_cast<uint16_t>(degrees * kDegreesToHue);
  return *this;
}

KxHsvColor& KxHsvColor::operator=(uint32_t word) { return *this = KxRgbColor(word); }

KxHsvColor::operator tagQZRGBCOLOR16() const { return KxRgbColor(static_cast<const tagQZHSVCOLOR16&>(*this)); }

KxHsvColor::operator uint32_t() const {
  return static_cast<uint32_t>(KxRgbColor(static_cast<const tagQZHSVCOLOR16&>(*this)));
}
