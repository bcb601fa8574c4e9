// A colour with four 16-bit channels (alpha, red, green, blue; full scale 65535).
//
// Its 32-bit word form is 0xAABBGGRR (red in bits 0-7): an 8-bit channel becomes
// 16 bits by x * 257 and a 16-bit channel becomes 8 bits by its high byte.
#pragma once

#include <cstdint>

#include "KxColorChannels.h"
#include "KxRecords.h"

class KxColor;

// Index 0 red, 1 green, 2 blue, 3 alpha for GetChannel and SetChannel.
class KxRgbColor : public KxColorChannels<tagQZRGBCOLOR16, &tagQZRGBCOLOR16::R, &tagQZRGBCOLOR16::G,
                                          &tagQZRGBCOLOR16::B> {
 public:
  KxRgbColor() = default;
  KxRgbColor(uint16_t a, uint16_t r, uint16_t g, uint16_t b) : KxColorChannels(tagQZRGBCOLOR16{a, r, g, b}) {}
  KxRgbColor(const tagQZRGBCOLOR16& color) : KxColorChannels(color) {}
  KxRgbColor(const tagQZHSVCOLOR16& hsv) { *this = hsv; }
  KxRgbColor(uint32_t word) { *this = word; }

  KxRgbColor& operator=(const tagQZRGBCOLOR16& color) {
    static_cast<tagQZRGBCOLOR16&>(*this) = color;
    return *this;
  }
  KxRgbColor& operator=(const tagQZHSVCOLOR16& hsv);
  KxRgbColor& operator=(uint32_t word) {
    SetColor(Widen(word >> 24), Widen(word), Widen(word >> 8), Widen(word >> 16));
    return *this;
  }
  KxRgbColor& operator=(const KxColor& color);

  uint16_t GetChannelR() const { return R; }
  uint16_t GetChannelG() const { return G; }
  uint16_t GetChannelB() const { return B; }
  void SetChannelR(uint16_t value) { R = value; }
  void SetChannelG(uint16_t value) { G = value; }
  void SetChannelB(uint16_t value) { B = value; }

  operator uint32_t() const {
    return (uint32_t(A >> 8) << 24) | (uint32_t(B >> 8) << 16) | (uint32_t(G >> 8) << 8) | uint32_t(R >> 8);
  }

  bool operator==(const tagQZRGBCOLOR16& color) const {
    return A == color.A && R == color.R && G == color.G && B == color.B;
  }
  bool operator==(const KxRgbColor& color) const { return *this == static_cast<const tagQZRGBCOLOR16&>(color); }
  bool operator!=(const tagQZRGBCOLOR16& color) const { return !(*this == color); }
  bool operator!=(const KxRgbColor& color) const { return !(*this == color); }

  // Red, green and blue of an HSV colour as fractions 0..1 (before scaling).
  static void HsvToFractions(const tagQZHSVCOLOR16& hsv, double& r, double& g, double& b);

  // The byte of a word at the given shift, widened to 16 bits.
  static uint16_t Widen(uint32_t byte) { return static_cast<uint16_t>((byte & 0xFF) * 257); }
};
