#include "PKResampleDraw.h"

#include "BlendPlainImage.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "kxGrey.h"
#include "kxPaintBehind.h"

#include <algorithm>
#include <cmath>

namespace PKTOOL {

namespace {

constexpr uint8_t kTransparent2 = 0, kWhite2 = 2, kBlack2 = 3;

// What the routines read of the layer, gathered once per call.
struct Source {
  KxVOffscreen* image = nullptr;
  int width = 0, height = 0;
  double resolution = 0;
  int32_t a = 0, b = 0;  // layer offset in layer pixels from destination pixel (0, 0)
  int opacity = 256;     // 1..256
  int colourMode = 0;
  uint32_t main = 0, sub = 0;
  int drawMain = 1, drawSub = 1;
  uint32_t type = 0;
  int method = 0, threshold = 127;

  Source(PKBitmapLayer& layer, const PKDrawRequest& rq) {
    image = layer.GetImage();
    if (!image) return;
    width = image->GetWidth();
    height = image->GetHeight();
    resolution = layer.GetResolution() > 0 ? layer.GetResolution() : image->GetResolution();
    double high = layer.GetBaseResolution();
    if (high <= 0) high = resolution;
    // Position minus the request origin, in page high-resolution pixels, to layer pixels.
    const double ox = double(layer.GetPosition().x) - rq.originX;
    const double oy = double(layer.GetPosition().y) - rq.originY;
    a = int32_t(std::trunc((ox / high) * resolution));
    b = int32_t(std::trunc((oy / high) * resolution));
    opacity = std::clamp(layer.GetOpacity(), 1, 256);
    colourMode = layer.GetColorMode();
    main = layer.GetMainColor();
    sub = layer.GetSubColor();
    drawMain = layer.GetDrawMainColor();
    drawSub = layer.GetDrawSubColor();
    type = layer.GetTypeCode();
    method = layer.GetSubtractiveMethod();
    threshold = layer.GetThreshold();
  }
  // The ink colour of 1-bit and 8-bit layers: the main colour in colour mode 1, else black.
  uint32_t ink() const { return colourMode == 1 ? (main & 0xFFFFFFu) : 0u; }
  bool has(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && image->GetBlockExist(x, y);
  }
};

struct Colour {
  int r = 0, g = 0, b = 0;
  void invert() { r = 255 - r; g = 255 - g; b = 255 - b; }
  uint32_t word(int alpha) const {
    return (uint32_t(alpha & 0xFF) << 24) | (uint32_t(b) << 16) | (uint32_t(g) << 8) | uint32_t(r);
  }
};

Colour channels(uint32_t word) { return Colour{int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF)}; }

// Front-to-back subtractive blend of colour c at alpha w under the destination word X: the
// ink darkens each channel in proportion to the coverage still free, z = (255 - Xa)(w + 1)
// >> 8, and the covered share grows to 255 - (255 - w)(255 - Xa) / 256.
uint32_t blendUnder(uint32_t X, const Colour& c, int w) {
  const int xa = int(X >> 24);
  const int z = kxBehindStrength(xa, w);
  auto ch = [&](int xc, int cc) { return kxBehindChannel(xc, 255 - cc, z); };
  Colour out{ch(int(X & 0xFF), c.r), ch(int((X >> 8) & 0xFF), c.g), ch(int((X >> 16) & 0xFF), c.b)};
  return out.word(kxBehindCoverage(xa, w));
}

// X with a transparent destination counted as white paper.
uint32_t paperUnder(uint32_t X) { return (X >> 24) == 0 ? 0x00FFFFFFu : X; }

bool maskOdd(KxVOffscreen* mask, int x, int y) {
  if (!mask) return false;
  mask->MoveCursor(x, y);
  return (mask->Get8BitColor() & 1) != 0;
}

uint8_t swapBlackWhite(uint8_t v) { return v == kBlack2 ? kWhite2 : v == kWhite2 ? kBlack2 : v; }

// Two-tone value of a colour of grey v at alpha w at destination pixel (x, y): black where
// the ordered dither for w sets the pixel, white instead for light colours, else none.
uint8_t twoTone(int v, int w, int x, int y) {
  if (!KxVOffscreen::GetDitherValue255(w, x, y)) return kTransparent2;
  if (w == 255 && v > 192 && KxVOffscreen::GetDitherValue255(v, x, y)) return kWhite2;
  if (w < 255 && v > 128) return kWhite2;
  return kBlack2;
}

int greyOf(const Colour& c) { return kxGrey(c.r, c.g, c.b); }

// Writes a two-tone decision: transparent always, black or white with the overwrite flag or
// over a transparent pixel. The cursor stands on the pixel.
void putTwoTone(KxVOffscreen* dst, uint8_t value, bool overwrite) {
  if (value == kTransparent2) dst->Set2BitColor(kTransparent2);
  else if (overwrite || dst->Get2BitColor() == kTransparent2) dst->Set2BitColor(value);
}

// Writes colour c at alpha w over the pixel under the cursor: written as is with the
// overwrite flag, else blended. A blend at alpha 0 changes nothing and is left out.
void putColour(KxVOffscreen* dst, const Colour& c, int w, bool overwrite) {
  if (overwrite) dst->Set32BitColor(c.word(w));
  else if (w > 0) dst->Set32BitColor(blendUnder(dst->Get32BitColor(), c, w));
}

// ---- The resampling frame ----

enum class Span { Inner, Outer };  // the source rectangle's right/bottom formula

struct Frame {
  double k = 0;     // layer pixels per destination pixel
  int n = 2;        // box edge
  RECT range{};     // destination pixels scanned
  bool empty = true;
};

Frame makeFrame(const Source& s, KxVOffscreen* dst, const PKDrawRequest& rq, Span span,
                double marginBase) {
  Frame f;
  const double D = dst->GetResolution();
  if (!s.image || D <= 0 || s.resolution <= 0) return f;
  f.k = 1.0 / (D / s.resolution);
  f.n = std::max(int(std::trunc(f.k + 1)), 2);
  const double k = f.k;
  KxRect source;
  source.left = int32_t(std::trunc(k * rq.left)) - s.a;
  source.top = int32_t(std::trunc(k * rq.top)) - s.b;
  if (span == Span::Inner) {
    source.right = int32_t(std::trunc(k * (rq.right - 1))) - s.a + 1;
    source.bottom = int32_t(std::trunc(k * (rq.bottom - 1))) - s.b + 1;
  } else {
    source.right = int32_t(std::trunc(k * (rq.right + 1))) - s.a - 1;
    source.bottom = int32_t(std::trunc(k * (rq.bottom + 1))) - s.b - 1;
  }
  if (source.left >= source.right || source.top >= source.bottom) return f;
  KxTArray<RECT> pieces;
  if (!s.image->GetBlockArea(source, pieces, 1)) return f;
  KxRect used;
  bool any = false;
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const RECT& p = pieces[i];
    if (p.left >= p.right || p.top >= p.bottom || !s.image->GetBlockExist(p.left, p.top)) continue;
    if (!any) used = KxRect(p.left, p.top, p.right, p.bottom);
    else used = KxRect(std::min(used.left, p.left), std::min(used.top, p.top),
                       std::max(used.right, p.right), std::max(used.bottom, p.bottom));
    any = true;
  }
  if (!any) return f;
  const int m = k > 0 ? int(std::trunc(k + marginBase)) : 2;
  const double inv = 1.0 / k;
  f.range.left = std::max<int32_t>(int32_t(std::trunc(inv * (used.left + s.a - m))), rq.left);
  f.range.top = std::max<int32_t>(int32_t(std::trunc(inv * (used.top + s.b - m))), rq.top);
  f.range.right = std::min<int32_t>({int32_t(std::trunc(inv * (used.right + s.a + m))), rq.right,
                                     int32_t(dst->GetWidth())});
  f.range.bottom = std::min<int32_t>({int32_t(std::trunc(inv * (used.bottom + s.b + m))), rq.bottom,
                                      int32_t(dst->GetHeight())});
  f.empty = f.range.left >= f.range.right || f.range.top >= f.range.bottom;
  return f;
}

// Walks the destination range: for each pixel whose sample position (x k - a, y k - b)
// falls on an existing layer block, calls rule(x, y, layerX, layerY) with the destination
// (and mask) cursor on (x, y). Rows above or left of the layer are passed over; the walk
// ends at the layer's right and bottom edges.
template <class Rule>
void walkFrame(const Source& s, const Frame& f, KxVOffscreen* dst, Rule rule) {
  for (int y = f.range.top; y < f.range.bottom; ++y) {
    const double sy = y * f.k - s.b;
    if (sy < 0) continue;
    const int ty = int(std::trunc(sy));
    if (ty >= s.height) break;
    for (int x = f.range.left; x < f.range.right; ++x) {
      const double sx = x * f.k - s.a;
      if (sx < 0) continue;
      const int tx = int(std::trunc(sx));
      if (tx >= s.width) break;
      if (!s.image->GetBlockExist(tx, ty)) continue;
      dst->MoveCursor(x, y);
      rule(x, y, tx, ty);
    }
  }
}

// Calls fn() with the layer cursor on each pixel of the n x n box from (tx, ty) that lies in
// an existing block; samples elsewhere count for nothing.
template <class Fn>
void eachSample(const Source& s, int tx, int ty, int n, Fn fn) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (!s.has(tx + i, ty + j)) continue;
      s.image->MoveCursor(tx + i, ty + j);
      fn();
    }
  }
}

struct Locks {
  KxVOffscreenAutoLock dst, src, mask;
  Locks(KxVOffscreen* d, KxVOffscreen* s, KxVOffscreen* m) {
    dst.Lock(d, 1);
    src.Lock(s, 0);
    if (m) mask.Lock(m, 0);
  }
};

bool usable(const Source& s, KxVOffscreen* dst, KxVOffscreen* mask) {
  return s.image && dst && (!mask || mask->GetBitCount() == 8);
}

bool covered(KxVOffscreen* dst) { return (dst->Get32BitColor() >> 24) == 255; }

// The colour of a 2-bit layer pixel of raw value v (0 transparent, 1 undefined, 2 white,
// 3 black), or 0 when the pixel adds nothing but transparency.
uint32_t twoBitEntry(const Source& s, int v, uint32_t clearColour) {
  switch (v) {
    case 1: return clearColour;
    case 2: return s.drawSub ? (s.colourMode == 1 ? s.sub : 0xFFFFFFFFu) : 0u;
    case 3: return s.drawMain ? (s.colourMode == 1 ? s.main : 0xFF000000u) : 0u;
    default: return 0u;
  }
}

// The raw 2-bit value under a 2-bit image's cursor, undefined pixels (1) included.
int raw2Bit(KxVOffscreen* image) {
  return (image->Get8BitMask() ? 2 : 0) | (image->Get8BitImage() ? 1 : 0);
}

// Averaging shared by the 1-bit and 2-bit layers: the box's ink colours are averaged, and
// its empty share lowers the alpha.
struct BoxInk {
  Colour sum;
  int inked = 0;
  int t = 0;  // 255 per empty sample
  void add(uint32_t colour) {
    sum.r += int(colour & 0xFF);
    sum.g += int((colour >> 8) & 0xFF);
    sum.b += int((colour >> 16) & 0xFF);
    ++inked;
  }
};

// The reduced walk that every resampling routine shares: the layer gathered, the
// frame made with its margin, the images locked, and pixel(s, f, x, y, tx, ty) called
// for each destination pixel the walk reaches that is not fully covered yet.
template <class Pixel>
void walkResampled(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq,
                   Span span, double marginBase, Pixel pixel) {
  const Source s(layer, rq);
  if (!usable(s, dst, mask)) return;
  const Frame f = makeFrame(s, dst, rq, span, marginBase);
  if (f.empty) return;
  Locks locks(dst, s.image, mask);
  walkFrame(s, f, dst, [&](int x, int y, int tx, int ty) {
    if (covered(dst)) return;
    pixel(s, f, x, y, tx, ty);
  });
}

template <class Sample>
void resampleInk(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                 const PKDrawRequest& rq, Span span, bool invertGrey, Sample sample) {
  const bool twoBit = dst && dst->GetBitCount() == 2;
  const bool overwrite = rq.overwrite != 0;
  walkResampled(layer, dst, mask, rq, span, 2.5, [&](const Source& s, const Frame& f, int x, int y, int tx, int ty) {
    BoxInk box;
    eachSample(s, tx, ty, f.n, [&] { sample(s, box); });
    if (box.inked == 0) return;
    Colour c{box.sum.r / box.inked, box.sum.g / box.inked, box.sum.b / box.inked};
    const int w = ((s.opacity * (255 - box.t / (f.n * f.n))) >> 8) & 0xFF;
    const bool inverse = maskOdd(mask, x, y);
    if (twoBit) {
      if (invertGrey && dst->Get2BitColor() != kTransparent2) return;
      int v = greyOf(inverse && !invertGrey ? Colour{255 - c.r, 255 - c.g, 255 - c.b} : c);
      if (inverse && invertGrey) v = 255 - v;
      putTwoTone(dst, twoTone(v, w, x, y), overwrite);
      return;
    }
    if (inverse) c.invert();
    putColour(dst, c, w, overwrite);
  });
}

// Equal-resolution walk: each piece of the layer image under the request (moved by the
// layer offset) that has a block, cut at the destination's blocks; fn(layerRect, dx, dy)
// with the destination rectangle starting at (dx, dy).
template <class Fn>
void eachEqualPiece(const Source& s, KxVOffscreen* dst, const PKDrawRequest& rq, Fn fn) {
  const KxRect source(rq.left - s.a, rq.top - s.b, rq.right - s.a, rq.bottom - s.b);
  if (source.left >= source.right || source.top >= source.bottom) return;
  KxTArray<RECT> pieces;
  if (!s.image->GetBlockArea(source, pieces, 1)) return;
  const KxRect bounds(std::max<int32_t>(rq.left, 0), std::max<int32_t>(rq.top, 0),
                      std::min<int32_t>(rq.right, dst->GetWidth()), std::min<int32_t>(rq.bottom, dst->GetHeight()));
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const RECT& p = pieces[i];
    if (p.left >= p.right || p.top >= p.bottom || !s.image->GetBlockExist(p.left, p.top)) continue;
    const KxRect area(std::max(p.left + s.a, bounds.left), std::max(p.top + s.b, bounds.top),
                      std::min(p.right + s.a, bounds.right), std::min(p.bottom + s.b, bounds.bottom));
    if (area.left >= area.right || area.top >= area.bottom) continue;
    KxTArray<RECT> parts;
    dst->GetBlockArea(area, parts, 1);
    for (int j = 0; j < parts.GetSize(); ++j) {
      const RECT& d = parts[j];
      if (d.left >= d.right || d.top >= d.bottom) continue;
      fn(RECT{d.left - s.a, d.top - s.b, d.right - s.a, d.bottom - s.b}, d.left, d.top);
    }
  }
}

// Pixel-wise equal-resolution routine: rule(x, y) with the destination cursor on (x, y)
// and the layer cursor on (x - a, y - b).
template <class Rule>
void copyEqual(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
               const PKDrawRequest& rq, Rule rule) {
  const Source s(layer, rq);
  if (!usable(s, dst, mask)) return;
  Locks locks(dst, s.image, mask);
  eachEqualPiece(s, dst, rq, [&](const RECT& lr, int dx, int dy) {
    for (int y = 0; y < lr.bottom - lr.top; ++y)
      for (int x = 0; x < lr.right - lr.left; ++x) {
        dst->MoveCursor(dx + x, dy + y);
        s.image->MoveCursor(lr.left + x, lr.top + y);
        rule(s, dx + x, dy + y);
      }
  });
}

// Address of pixel (x, y) in the block under the image's cursor; null without block memory.
uint8_t* pixelAt(KxVOffscreen* image, int x, int y) {
  image->MoveCursor(x, y);
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  return base + ptrdiff_t(y - block.top) * image->GetBlockRowBytes() +
         ((ptrdiff_t(x - block.left) * image->GetBitCount()) >> 3);
}

// Equal-resolution block walk into a plain image; kernel(layerRect, dstPtr, srcPtr, dstStride,
// srcStride) per piece.
template <class Kernel>
void drawIntoPlain(PKBitmapLayer& layer, KxVOffscreen* dst, const PKDrawRequest& rq, Kernel kernel) {
  const Source s(layer, rq);
  if (!s.image || !dst) return;
  Locks locks(dst, s.image, nullptr);
  eachEqualPiece(s, dst, rq, [&](const RECT& lr, int dx, int dy) {
    uint8_t* d = pixelAt(dst, dx, dy);
    const uint8_t* src = pixelAt(s.image, lr.left, lr.top);
    if (!d || !src) return;
    kernel(lr, s.a, d, src, dst->GetBlockRowBytes(), s.image->GetBlockRowBytes());
  });
}

}  // namespace

void Resample1Bit(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  resampleInk(layer, dst, mask, rq, Span::Inner, false, [](const Source& s, BoxInk& box) {
    if (s.image->Get1BitColor()) box.add(s.ink());
    else box.t += 255;
  });
}

void Resample2Bit(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  uint32_t clear = 0;
  if (dst) dst->GetClearColor(&clear);
  resampleInk(layer, dst, mask, rq, Span::Outer, true, [clear](const Source& s, BoxInk& box) {
    const uint32_t entry = twoBitEntry(s, raw2Bit(s.image), clear);
    if (entry == 0) box.t += 255;
    else box.add(entry);
  });
}

void Resample8Bit(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  const bool overwrite = rq.overwrite != 0;
  walkResampled(layer, dst, mask, rq, Span::Outer, 2.5, [&](const Source& s, const Frame& f, int x, int y, int tx,
                                                            int ty) {
    const int full = (s.opacity * 255) >> 8;
    unsigned sum = 0, count = 0;
    eachSample(s, tx, ty, f.n, [&] {
      sum += s.image->Get8BitColor();
      ++count;
    });
    if (sum == 0) return;
    Colour c = channels(s.ink());
    const unsigned mean = sum / count;
    int w;
    if (s.type == kLayerRasterV3 && s.method == 1) {
      w = mean < unsigned(s.threshold) ? 0 : full;
    } else if (s.type == kLayerRasterV3 && s.method == 2) {
      if (mean >= 255) w = full;
      else if (mean == 0 || mean < KxVOffscreen::cbDitherTable256[y & 15][x & 15]) w = 0;
      else w = full;
    } else {
      w = int(sum * unsigned(s.opacity) / 256u / count);
    }
    if (maskOdd(mask, x, y)) c.invert();
    dst->MoveCursor(x, y);
    if (overwrite) dst->Set32BitColor(c.word(w));
    else if (w > 0) dst->Set32BitColor(blendUnder(paperUnder(dst->Get32BitColor()), c, w));
  });
}

void ResampleColour(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  const bool overwrite = rq.overwrite != 0;
  walkResampled(layer, dst, mask, rq, Span::Outer, 2.0, [&](const Source& s, const Frame& f, int x, int y, int tx,
                                                            int ty) {
    unsigned count = 0, opaque = 0, r = 0, g = 0, b = 0, alpha = 0;
    eachSample(s, tx, ty, f.n, [&] {
      const uint32_t word = s.image->Get32BitColor();
      ++count;
      if (word <= 0x00FFFFFFu) return;
      ++opaque;
      r += word & 0xFF;
      g += (word >> 8) & 0xFF;
      b += (word >> 16) & 0xFF;
      alpha += word >> 24;
    });
    if (opaque == 0) return;
    Colour c{int(r / opaque), int(g / opaque), int(b / opaque)};
    if (overwrite) {
      dst->Set32BitColor(c.word(int(alpha / count)));
      return;
    }
    const int w = int(((unsigned(s.opacity) * alpha) / count) >> 8) & 0xFF;
    if (w == 0) return;
    if (maskOdd(mask, x, y)) c.invert();
    dst->MoveCursor(x, y);
    dst->Set32BitColor(blendUnder(dst->Get32BitColor(), c, w));
  });
}

void SampleToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  walkResampled(layer, dst, mask, rq, Span::Outer, 2.5, [&](const Source& s, const Frame&, int x, int y, int tx,
                                                            int ty) {
    if (dst->Get2BitColor() != kTransparent2) return;
    s.image->MoveCursor(tx, ty);
    uint8_t v = s.image->Get2BitColor();
    if (maskOdd(mask, x, y)) v = swapBlackWhite(v);
    dst->MoveCursor(x, y);
    dst->Set2BitColor(v);
  });
}

void Copy1BitToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  copyEqual(layer, dst, mask, rq, [&](const Source& s, int x, int y) {
    if (dst->Get2BitColor() != kTransparent2) return;
    const uint8_t v = s.image->Get2BitColor();
    if (v == kTransparent2) return;
    const uint8_t out = maskOdd(mask, x, y) && v == kBlack2 ? kWhite2 : v;
    dst->MoveCursor(x, y);
    dst->Set2BitColor(out);
  });
}

void Copy2BitToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  copyEqual(layer, dst, mask, rq, [&](const Source& s, int x, int y) {
    if (dst->Get2BitColor() != kTransparent2) return;
    uint8_t v = s.image->Get2BitColor();
    if (v == kTransparent2) return;
    if (maskOdd(mask, x, y)) v = swapBlackWhite(v);
    dst->MoveCursor(x, y);
    dst->Set2BitColor(v);
  });
}

void Draw8BitToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& rq) {
  copyEqual(layer, dst, mask, rq, [&](const Source& s, int x, int y) {
    int v = s.image->Get8BitColor();
    if (s.type == kLayerRasterV3 && s.method == 1) v = v >= s.threshold ? 255 : 0;
    else if (s.type == kLayerRasterV3 && s.method == 2 && v > 0 && v < 255)
      v = v >= KxVOffscreen::cbDitherTable256[y & 15][x & 15] ? 255 : 0;
    const int w = std::min((v * s.opacity) >> 8, 255);
    // One grey for all three channels: the main colour's red byte.
    const int grey = int(s.main & 0xFF);
    Colour c{grey, grey, grey};
    if (maskOdd(mask, x, y)) c.invert();
    dst->MoveCursor(x, y);
    if (w > 0) dst->Set32BitColor(blendUnder(paperUnder(dst->Get32BitColor()), c, w));
  });
}

void DrawInto1BitImage(PKBitmapLayer& layer, KxVOffscreen* dst, const PKDrawRequest& rq) {
  KxVOffscreen* image = layer.GetImage();
  if (!image || !dst) return;
  switch (image->GetBitCount()) {
    case 1: drawIntoPlain(layer, dst, rq, Blend1BitToBit1Same); break;
    case 2: drawIntoPlain(layer, dst, rq, Blend2BitToBit1Same); break;
    case 8: drawIntoPlain(layer, dst, rq, Blend8BitToBit1Same); break;
    default: break;
  }
}

void DrawInto8BitImage(PKBitmapLayer& layer, KxVOffscreen* dst, const PKDrawRequest& rq) {
  KxVOffscreen* image = layer.GetImage();
  if (!image || !dst) return;
  using Plain8 = void (*)(const RECT&, uint8_t*, const uint8_t*, int, int);
  Plain8 kernel = nullptr;
  switch (image->GetBitCount()) {
    case 1: kernel = Blend1BitToByte8Same; break;
    case 2: kernel = Blend2BitToByte8Same; break;
    case 8: kernel = Blend8BitToByte8Same; break;
    default: return;
  }
  drawIntoPlain(layer, dst, rq, [kernel](const RECT& rc, int, uint8_t* d, const uint8_t* src, int ds, int ss) {
    kernel(rc, d, src, ds, ss);
  });
}

}  // namespace PKTOOL
