#pragma once
// Integer pixel arithmetic shared by the tiled-image depth classes. Colour words are
// 0xAABBGGRR. Luminance L = (R + 2B + 4G) / 7, truncated, range 0-255; ink density
// D = ((255 - L) x (A + 1)) >> 8, range 0-255 (opaque black 255, alpha 0 gives 0).
#include <cstdint>

#include "kxGrey.h"

inline int kxLuminance(int r, int g, int b) { return kxGrey(r, g, b); }
inline int kxDensity(int luminance, int alpha) { return ((255 - luminance) * (alpha + 1)) >> 8; }

inline int kxRed(uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int kxGreen(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int kxBlue(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int kxAlpha(uint32_t c) { return static_cast<int>(c >> 24); }
inline int kxWordLuminance(uint32_t c) { return kxLuminance(kxRed(c), kxGreen(c), kxBlue(c)); }
inline int kxWordDensity(uint32_t c) { return kxDensity(kxWordLuminance(c), kxAlpha(c)); }

inline uint32_t kxMakeWord(int r, int g, int b, int a) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
         (static_cast<uint32_t>(a) << 24);
}
// An opaque word of the colour (r, g, b) at alpha a laid over black.
inline uint32_t kxOpaqueOverBlack(int r, int g, int b, int a) {
  return kxMakeWord((r * (a + 1)) >> 8, (g * (a + 1)) >> 8, (b * (a + 1)) >> 8, 255);
}
inline uint32_t kxGreyWord(int grey, int alpha) {
  return (static_cast<uint32_t>(alpha) << 24) + static_cast<uint32_t>(grey) * 0x010101u;
}
