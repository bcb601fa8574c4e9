/*
 * Packs a 16-bit HSV colour by way of RGB fractions; each channel truncates, so 0.5 gives 127.
 */
#include "KxColor.h"

#include "KxRgbColor.h"

KxColor::~KxColor() = default;

KxColor& KxColor::operator=(const tagQZHSVCOLOR16& hsv) {
  double r, g, b;
  KxRgbColor::HsvToFractions(hsv, r, g, b);
  m_color = (uint32_t(hsv.A >> 8) << 24) | (uint32_t(b * 255.0) << 16) | (uint32_t(g * 255.0) << 8) |
            uint32_t(r * 255.0);
  return *this;
}
