// A colour as alpha, hue, saturation and value in 16-bit channels: hue 0..65535
// for 0..360 degrees, saturation and value 0..65535 for 0..1.
#pragma once

#include <cstdint>

#include "KxRecords.h"

class KxHsvColor : public tagQZHSVCOLOR16 {
 public:
  KxHsvColor() : tagQZHSVCOLOR16{0, 0, 0, 0} {}
  KxHsvColor(const tagQZRGBCOLOR16& rgb) { *this = rgb; }
  KxHsvColor(uint32_t word) { *this = word; }
  // The four values are alpha, red, green and blue of an RGB colour to convert.
  KxHsvColor(uint16_t a, uint16_t r, uint16_t g, uint16_t b);

  KxHsvColor& operator=(const tagQZRGBCOLOR16& rgb);
  KxHsvColor& operator=(uint32_t word);

  void SetColor(uint16_t a, uint16_t h, uint16_t s, uint16_t v) {
    A = a;
    H = h;
    S = s;
    V = v;
  }

  uint16_t GetChannelA() const { return A; }
  uint16_t GetChannelH() const { return H; }
  uint16_t GetChannelS() const { return S; }
  uint16_t GetChannelV() const { return V; }
  void SetChannelA(uint16_t value) { A = value; }
  void SetChannelH(uint16_t value) { H = value; }
  void SetChannelS(uint16_t value) { S = value; }
  void SetChannelV(uint16_t value) { V = value; }
  // Index 0 hue, 1 saturation, 2 value, 3 alpha; other indices read 0 and write nothing.
  uint16_t GetChannel(int index) const;
  void SetChannel(int index, uint16_t value);

  operator tagQZRGBCOLOR16() const;
  operator uint32_t() const;
};
