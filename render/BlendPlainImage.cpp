#include "BlendPlainImage.h"

namespace PKTOOL {

namespace {

// Walks the rectangle's rows and columns, handing each source column (counted from the
// first pixel's bit position) and the matching destination position to fn. Source bytes that
// hold no pixel of interest are passed over whole when skipEmpty says so.
template <int SrcBits, class Fn>
void eachPixel(const RECT& rc, const uint8_t* src, int srcStride, bool skipZeroBytes,
               uint8_t* dst, int dstStride, Fn fn) {
  constexpr int ppb = 8 / SrcBits;
  const int w = rc.right - rc.left;
  if (w <= 0) return;
  const int phase = SrcBits == 8 ? 0 : rc.left % ppb;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int i = 0; i < w;) {
      const int si = phase + i;
      const uint8_t byte = src[si / ppb];
      if (skipZeroBytes && ppb > 1 && si % ppb == 0 && byte == 0) {
        i += ppb;
        continue;
      }
      const int v = (byte >> (8 - SrcBits - SrcBits * (si % ppb))) & ((1 << SrcBits) - 1);
      fn(dst, rc.left + i, i, v);
      ++i;
    }
    src += srcStride;
    dst += dstStride;
  }
}

inline void setBit(uint8_t* row, int dx, bool on) {
  const uint8_t bit = uint8_t(0x80 >> (dx & 7));
  if (on) row[dx >> 3] |= bit;
  else row[dx >> 3] &= uint8_t(~bit);
}

}  // namespace

// Destination positions of the 1-bit and 2-bit images are counted from the destination
// pointer's byte: column x lands at (x + offset) - (left + offset) rounded down to the
// byte that holds the first pixel.
void Blend1BitToBit1Same(const RECT& rc, int off, uint8_t* dst, const uint8_t* src, int ds,
                         int ss) {
  const int base = (rc.left + off) & 7;
  eachPixel<1>(rc, src, ss, true, dst, ds, [&](uint8_t* row, int, int i, int v) {
    if (v) setBit(row, base + i, true);
  });
}

void Blend2BitToBit1Same(const RECT& rc, int off, uint8_t* dst, const uint8_t* src, int ds,
                         int ss) {
  const int base = (rc.left + off) & 7;
  eachPixel<2>(rc, src, ss, false, dst, ds, [&](uint8_t* row, int, int i, int v) {
    if (v) setBit(row, base + i, v & 1);
  });
}

void Blend8BitToBit1Same(const RECT& rc, int off, uint8_t* dst, const uint8_t* src, int ds,
                         int ss) {
  const int base = (rc.left + off) & 7;
  eachPixel<8>(rc, src, ss, false, dst, ds, [&](uint8_t* row, int, int i, int v) {
    if (v < 127) setBit(row, base + i, true);
  });
}

void Blend2BitToBit2Same(const RECT& rc, int off, uint8_t* dst, const uint8_t* src, int ds,
                         int ss) {
  static constexpr int kShift[4] = {6, 4, 2, 0};
  static constexpr uint8_t kClear[4] = {0x3F, 0xCF, 0xF3, 0xFC};
  const int base = (rc.left + off) & 3;
  eachPixel<2>(rc, src, ss, true, dst, ds, [&](uint8_t* row, int, int i, int v) {
    if (!v) return;
    const int p = base + i;
    uint8_t& b = row[p >> 2];
    const int pos = p & 3;
    if ((b >> kShift[pos]) & 2) return;  // already drawn by a layer in front
    b = uint8_t((b & kClear[pos]) | ((v & 1 ? 3 : 2) << kShift[pos]));
  });
}

void Blend1BitToByte8Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds, int ss) {
  eachPixel<1>(rc, src, ss, true, dst, ds, [&](uint8_t* row, int, int i, int v) {
    if (v) row[i] = 0;
  });
}

void Blend2BitToByte8Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds, int ss) {
  eachPixel<2>(rc, src, ss, true, dst, ds, [&](uint8_t* row, int, int i, int v) {
    if (v) row[i] = v & 1 ? 255 : 0;
  });
}

void Blend8BitToByte8Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int ds, int ss) {
  eachPixel<8>(rc, src, ss, false, dst, ds, [&](uint8_t* row, int, int i, int v) {
    row[i] = uint8_t(row[i] + v);
  });
}

}  // namespace PKTOOL
