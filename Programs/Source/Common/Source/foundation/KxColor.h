// A colour word 0xAABBGGRR with 8-bit channels (red in bits 0-7, alpha in 24-31,
// 255 opaque).
#pragma once

#include <cstdint>

#include "KxRecords.h"

class KxColor {
 public:
  // Zero is black with alpha 0, so a default colour is fully transparent, not opaque black.
  KxColor() : m_color(0) {}
  KxColor(const KxColor& other) = default;
  // The high byte of each 16-bit channel.
  KxColor(const tagQZRGBCOLOR16& rgb) { *this = rgb; }
  KxColor(const tagQZHSVCOLOR16& hsv) { *this = hsv; }
  KxColor(uint32_t word) : m_color(word) {}
  virtual ~KxColor();

  KxColor& operator=(const KxColor& other) = default;
  KxColor& operator=(const tagQZRGBCOLOR16& rgb) {
    // A 0xFFFF, R 0x1234, G 0x8000 and B 0 pack to 0xFF008012; the low bytes are dropped, not
    // rounded.
    m_color = (uint32_t(rgb.A >> 8) << 24) | (uint32_t(rgb.B >> 8) << 16) | (uint32_t(rgb.G >> 8) << 8) |
              uint32_t(rgb.R >> 8);
    return *this;
  }
  KxColor& operator=(const tagQZHSVCOLOR16& hsv);
  KxColor& operator=(uint32_t word) {
    m_color = word;
    return *this;
  }

  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t word) { m_color = word; }
  operator uint32_t() const { return m_color; }

  uint8_t GetChannelR() const { return static_cast<uint8_t>(m_color); }
  uint8_t GetChannelG() const { return static_cast<uint8_t>(m_color >> 8); }
  uint8_t GetChannelB() const { return static_cast<uint8_t>(m_color >> 16); }
  uint8_t GetChannelA() const { return static_cast<uint8_t>(m_color >> 24); }
  void SetChannelR(uint8_t value) { SetByte(0, value); }
  void SetChannelG(uint8_t value) { SetByte(8, value); }
  void SetChannelB(uint8_t value) { SetByte(16, value); }
  void SetChannelA(uint8_t value) { SetByte(24, value); }
  // Index 0 red, 1 green, 2 blue, 3 alpha; other indices read 0 and write nothing.
  uint8_t GetChannel(int index) const {
    // The range test also keeps the shift within the 32-bit word; a negative or larger shift would
    // be undefined.
    return index >= 0 && index <= 3 ? static_cast<uint8_t>(m_color >> (8 * index)) : 0;
  }
  void SetChannel(int index, uint8_t value) {
    if (index >= 0 && index <= 3) SetByte(8 * index, value);
  }

 private:
  // Clears the byte at the shift, then puts the value in: shift 8 and value 0x12 turn 0xFF445566
  // into 0xFF441266. The shift must be 0, 8, 16 or 24, or the write would straddle two channels.
  void SetByte(int shift, uint8_t value) {
    m_color = (m_color & ~(0xFFu << shift)) | (uint32_t(value) << shift);
  }

  uint32_t m_color;
};
