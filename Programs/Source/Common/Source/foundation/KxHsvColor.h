// A colour as alpha, hue, saturation and value in 16-bit channels: hue 0..65535
// for 0..360 degrees, saturation and value 0..65535 for 0..1.
#pragma once

#include <cstdint>

#include "KxColorChannels.h"
#include "KxRecords.h"

// Index 0 hue, 1 saturation, 2 value, 3 alpha for GetChannel and SetChannel.
class KxHsvColor : public KxColorChannels<tagQZHSVCOLOR16, &tagQZHSVCOLOR16::H, &tagQZHSVCOLOR16::S,
                                          &tagQZHSVCOLOR16::V> {
 public:
  KxHsvColor() = default;
  KxHsvColor(const tagQZRGBCOLOR16& rgb) { *this = rgb; }
  KxHsvColor(uint32_t word) { *this = word; }
  // The four values are alpha, red, green and blue of an RGB colour to convert.
  KxHsvColor(uint16_t a, uint16_t r, uint16_t g, uint16_t b);

  KxHsvColor& operator=(const tagQZRGBCOLOR16& rgb);
  KxHsvColor& operator=(uint32_t word);

  uint16_t GetChannelH() const { return H; }
  uint16_t GetChannelS() const { return S; }
  uint16_t GetChannelV() const { return V; }
  void SetChannelH(uint16_t value) { H = value; }
  void SetChannelS(uint16_t value) { S = value; }
  void SetChannelV(uint16_t value) { V = value; }

  operator tagQZRGBCOLOR16() const;
  operator uint32_t() const;
};
