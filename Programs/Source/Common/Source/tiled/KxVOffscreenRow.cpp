// Row operations of the tiled images on which every shape fill rests: the polygon row
// filler with paint modes, mask and pattern, the plain row filler, the row search, the
// 2-bit white fill that keeps what is drawn, and the axis-parallel simple lines.
//
// Every row operation cuts its columns to the image, so nothing lands in the part of a
// right-edge block that lies past the image's width. Runs are walked block segment by block
// segment: the cursor is placed once per 256-pixel block and the pixels are reached through
// the block's memory (layouts: 1 bit a pixel from bit 7 down, 2 bits from bits 7-6 down,
// 8-bit density, 16-bit [alpha, grey], 24-bit [B, G, R], 32-bit [B, G, R, A]).
#include <cassert>
#include <cstring>

#include "KxVOffscreen.h"
#include "KxVOffscreen16Bit.h"
#include "KxVOffscreen1Bit.h"
#include "KxVOffscreen24Bit.h"
#include "KxVOffscreen2Bit.h"
#include "KxVOffscreen32Bit.h"
#include "KxVOffscreen8Bit.h"
#include "kxBitSpan.h"
#include "kxPixelMath.h"

namespace {

int BytesPerPixel(int depth) { return depth >= 8 ? depth / 8 : 0; }

// One pixel value in an image's depth: bits for 1 and 2 bits a pixel, else its bytes.
struct DepthPixel {
  int depth;
  unsigned packed = 0;
  uint8_t bytes[4] = {0, 0, 0, 0};

  // Writes the value to columns [from, to) of a block row.
  void Store(uint8_t* row, int from, int to) const {
    if (depth <= 2) {
      kxFillBitSpan(row, from, to, depth, packed);
    } else if (depth == 8) {
      std::memset(row + from, bytes[0], static_cast<size_t>(to - from));
    } else {
      const int size = BytesPerPixel(depth);
      for (int x = from; x < to; ++x) std::memcpy(row + x * size, bytes, static_cast<size_t>(size));
    }
  }
};

// Calls f(row, from, to) for each block piece of columns first..last of row y, where row is
// the block row's memory and [from, to) the piece's columns relative to the block's left
// edge. Pieces whose block has no memory (a read lock over a missing block) are given a
// null row. The columns must lie inside the image.
template <class F>
void ForEachPiece(KxVOffscreen& image, int y, int first, int last, F f) {
  const int rowBytes = image.GetBlockRowBytes();
  for (int x = first; x <= last;) {
    image.MoveCursor(x, y);
    const int blockLeft = x & ~(KxVOffscreen::kBlockEdge - 1);
    const int end = blockLeft + KxVOffscreen::kBlockEdge <= last + 1 ? blockLeft + KxVOffscreen::kBlockEdge : last + 1;
    KxRect rect;
    uint8_t* base = nullptr;
    uint8_t* row = nullptr;
    if (image.GetCurrentBlock(rect, base) && base) row = base + (y - rect.top) * rowBytes;
    f(row, x - blockLeft, end - blockLeft);
    x = end;
  }
}

// Cuts first..last to the image's columns; false when nothing of the row is inside.
bool CutRow(const KxVOffscreen& image, int y, int& first, int& last) {
  if (y < 0 || y >= image.GetHeight()) return false;
  if (first < 0) first = 0;
  if (last > image.GetWidth() - 1) last = image.GetWidth() - 1;
  return first <= last;
}

// ---- Polygon row filler ----

// The value a pixel takes in a paint mode, applied at one pixel's memory. For 1- and 2-bit
// images `bit` is the pixel's index inside its byte.
struct PolygonPaint {
  int depth;
  int mode;
  uint32_t color;
  int a, r, g, b;  // the colour's bytes
  int w;           // A + 1, or 0 for A = 0
  int rd, gd, bd;  // channels darkened by alpha: (C x w) >> 8
  int packed;      // 1-bit bit or 2-bit value of the colour; -1 writes nothing

  PolygonPaint(int depth_, uint32_t color_, int mode_) : depth(depth_), mode(mode_), color(color_) {
    a = kxAlpha(color);
    r = kxRed(color);
    g = kxGreen(color);
    b = kxBlue(color);
    w = a > 0 ? a + 1 : 0;
    rd = (r * w) >> 8;
    gd = (g * w) >> 8;
    bd = (b * w) >> 8;
    packed = -1;
    if (depth == 1) {
      const int bit = (color & 0x80808080u) ? 1 : 0;
      if (mode == 0 || mode == 2) packed = bit;
      if (mode == 1 && bit) packed = 1;
    } else if (depth == 2) {
      const int v = a <= 0x80 ? 0 : ((color & 0x808080u) ? 2 : 3);
      if (mode == 0 || mode == 2) packed = v;
      if (mode == 1 && v == 3) packed = 3;
    }
  }

  // True when this mode writes nothing at all.
  bool WritesNothing() const {
    if (mode < 0 || mode > 3) return true;
    if (depth <= 2) return packed < 0;
    if (mode == 3) return depth != 8;
    return false;
  }

  void Apply(uint8_t* row, int x) const {
    switch (depth) {
      case 1: {
        const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
        uint8_t& byte = row[x >> 3];
        byte = static_cast<uint8_t>(packed ? (byte | m) : (byte & ~m));
        break;
      }
      case 2: {
        const int shift = 6 - 2 * (x & 3);
        uint8_t& byte = row[x >> 2];
        byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (packed << shift));
        break;
      }
      case 8: {
        uint8_t& p = row[x];
        switch (mode) {
          case 0: p = static_cast<uint8_t>(a); break;
          case 1: if (p < a) p = static_cast<uint8_t>(a); break;
          case 2: p = static_cast<uint8_t>((p + a) / 2); break;
          case 3: if (p > 255 - a) p = static_cast<uint8_t>(255 - a); break;
        }
        break;
      }
      case 16: {
        uint8_t* p = row + 2 * x;
        if (mode == 0 || (mode == 1 && p[0] < w)) {
          p[0] = 255;
          p[1] = static_cast<uint8_t>(rd);
        } else if (mode == 2) {
          p[1] = static_cast<uint8_t>((p[1] * (256 - w) + r * w) >> 8);
          p[0] = static_cast<uint8_t>((p[0] * w) >> 8);
        }
        break;
      }
      case 24:
      case 32: {
        const int size = depth / 8;
        uint8_t* p = row + size * x;
        bool paint = mode == 0;
        if (mode == 1) {
          paint = depth == 24 ? (p[0] + p[1] + p[2]) / 3 > (rd + gd + bd) / 3 : p[3] < w;
        }
        if (paint) {
          p[0] = static_cast<uint8_t>(bd);
          p[1] = static_cast<uint8_t>(gd);
          p[2] = static_cast<uint8_t>(rd);
          if (depth == 32) p[3] = 255;
        } else if (mode == 2) {
          p[0] = static_cast<uint8_t>((p[0] * (256 - w) + b * w) >> 8);
          p[1] = static_cast<uint8_t>((p[1] * (256 - w) + g * w) >> 8);
          p[2] = static_cast<uint8_t>((p[2] * (256 - w) + r * w) >> 8);
          if (depth == 32) p[3] = 255;
        }
        break;
      }
      default:
        break;
    }
  }

  // Mode 0 over a whole piece at once.
  void FillPiece(uint8_t* row, int from, int to) const {
    switch (depth) {
      case 1: kxFillBitSpan(row, from, to, 1, static_cast<unsigned>(packed)); return;
      case 8: std::memset(row + from, a, static_cast<size_t>(to - from)); return;
      default:
        for (int x = from; x < to; ++x) Apply(row, x);
    }
  }
};

// The gate of one column: the pattern byte and the mask's 1-bit reading, the mask cursor
// following the column in the mask's own coordinates.
struct Gate {
  KxVOffscreen* image;
  KxVOffscreen* mask;
  int maskOffset;
  const uint8_t* pattern;

  bool Open(int x) const {
    if (pattern && !pattern[x & 3]) return false;
    if (!mask) return true;
    mask->MoveCursorX(mask->ConvertPointX(image, x + maskOffset));
    return mask->Get1BitColor() == 1;
  }
};

void FillPolygonRow(KxVOffscreen& image, int first, int last, uint32_t color, int mode, KxVOffscreen* mask,
                    int maskOffset, const uint8_t* pattern) {
  assert(image.GetLockCount() > 0);
  if (image.GetLockCount() == 0) return;
  const int y = image.GetCursorPosY();
  if (!CutRow(image, y, first, last)) return;
  const int depth = image.GetBitCount();
  if (depth == 2 && !mask && !pattern && (mode == 0 || mode == 2 || (mode == 1 && (color >> 24) > 0x80 && !(color & 0x808080u)))) {
    static_cast<KxVOffscreen2Bit&>(image).DrawLineHorizon(first, last, color);
    return;
  }
  const PolygonPaint paint(depth, color, mode);
  if (paint.WritesNothing()) return;
  const Gate gate{&image, mask, maskOffset, pattern};
  ForEachPiece(image, y, first, last, [&](uint8_t* row, int from, int to) {
    if (!row) return;
    const int left = image.GetCursorPosX() - from;
    if (!mask && !pattern && mode == 0) {
      paint.FillPiece(row, from, to);
      return;
    }
    for (int x = from; x < to; ++x) {
      if (gate.Open(left + x)) paint.Apply(row, x);
    }
  });
}

// ---- Plain row filler ----

void FillRow(KxVOffscreen& image, int first, int last, int y, uint32_t color, const RECT* clip) {
  assert(image.GetLockCount() > 0);
  if (image.GetLockCount() == 0) return;
  if (clip) {
    if (y < clip->top || y >= clip->bottom) return;
    if (first < clip->left) first = clip->left;
    if (last > clip->right - 1) last = clip->right - 1;
  }
  if (!CutRow(image, y, first, last)) return;
  const int depth = image.GetBitCount();
  DepthPixel px{depth};
  switch (depth) {
    case 1: px.packed = (color & 0x80808080u) ? 1 : 0; break;
    case 2: px.packed = color < 0x81000000u ? 0 : ((color & 0x808080u) ? 2 : 3); break;
    case 8: px.bytes[0] = static_cast<uint8_t>(255 - kxRed(color)); break;
    case 16:
      px.bytes[0] = static_cast<uint8_t>(kxAlpha(color));
      px.bytes[1] = static_cast<uint8_t>(kxBlue(color));
      break;
    case 24:
    case 32:
      px.bytes[0] = static_cast<uint8_t>(kxBlue(color));
      px.bytes[1] = static_cast<uint8_t>(kxGreen(color));
      px.bytes[2] = static_cast<uint8_t>(kxRed(color));
      px.bytes[3] = 255;
      break;
    default:
      return;
  }
  ForEachPiece(image, y, first, last, [&](uint8_t* row, int from, int to) {
    if (row) px.Store(row, from, to);
  });
}

// ---- Row search ----

int SearchRow(KxVOffscreen& image, int first, int last) {
  const int y = image.GetCursorPosY();
  if (!CutRow(image, y, first, last)) return 0;
  const int depth = image.GetBitCount();
  int best = 0;
  ForEachPiece(image, y, first, last, [&](uint8_t* row, int from, int to) {
    if (best >= 255) return;
    if (!row) {
      // A missing 24-bit block reads as white.
      if (depth == 24) best = 255;
      return;
    }
    for (int x = from; x < to; ++x) {
      int v = 0;
      switch (depth) {
        case 1: v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
        case 2: v = ((row[x >> 2] >> (6 - 2 * (x & 3))) & 2) ? 255 : 0; break;
        case 8: v = row[x]; break;
        case 16: v = row[2 * x]; break;
        case 24: v = row[3 * x + 2]; break;
        case 32: v = row[4 * x + 3]; break;
      }
      if (v > best) best = v;
      if (best >= 255) return;
    }
  });
  return best;
}

// ---- Simple lines ----

void SimpleSegment(KxVOffscreen& image, int orientation, int position, int start, int count, uint32_t color) {
  if (count <= 0) return;
  const int depth = image.GetBitCount();
  const int lum = kxWordLuminance(color);
  const int alpha = kxAlpha(color);
  const int density = kxDensity(lum, alpha);
  DepthPixel px{depth};
  switch (depth) {
    case 1: px.packed = density > 127 ? 1 : 0; break;
    case 2: px.packed = alpha < 128 ? 0 : (lum >= 127 ? 2 : 3); break;
    case 8: px.bytes[0] = static_cast<uint8_t>(density); break;
    case 16:
      px.bytes[0] = static_cast<uint8_t>(alpha);
      px.bytes[1] = static_cast<uint8_t>(lum);
      break;
    case 24:
    case 32:
      px.bytes[0] = static_cast<uint8_t>(kxBlue(color));
      px.bytes[1] = static_cast<uint8_t>(kxGreen(color));
      px.bytes[2] = static_cast<uint8_t>(kxRed(color));
      px.bytes[3] = static_cast<uint8_t>(alpha);
      break;
    default:
      return;
  }
  // Nothing is written outside the image, whatever the caller passes.
  int64_t from = start;
  int64_t to = int64_t{start} + count;  // exclusive
  const int along = orientation == 1 ? image.GetHeight() : image.GetWidth();
  const int across = orientation == 1 ? image.GetWidth() : image.GetHeight();
  if (position < 0 || position >= across) return;
  if (from < 0) from = 0;
  if (to > along) to = along;
  if (from >= to) return;
  if (image.GetLockCount() == 0) return;
  if (orientation != 1) {
    ForEachPiece(image, position, static_cast<int>(from), static_cast<int>(to - 1), [&](uint8_t* row, int a, int b) {
      if (row) px.Store(row, a, b);
    });
    return;
  }
  // Vertical: one address step of the row bytes per pixel, the cursor placed once a block.
  const int rowBytes = image.GetBlockRowBytes();
  for (int64_t y = from; y < to;) {
    image.MoveCursor(position, static_cast<int>(y));
    const int64_t blockEnd = (y | (KxVOffscreen::kBlockEdge - 1)) + 1;
    const int64_t end = blockEnd < to ? blockEnd : to;
    KxRect rect;
    uint8_t* base = nullptr;
    if (image.GetCurrentBlock(rect, base) && base) {
      uint8_t* row = base + (y - rect.top) * rowBytes;
      const int x = position - rect.left;
      for (int64_t i = y; i < end; ++i, row += rowBytes) px.Store(row, x, x + 1);
    }
    y = end;
  }
}

}  // namespace

// ---- Base class: the row operations do nothing ----

void KxVOffscreen::FillLineRowForPolygon(int, int, uint32_t, int, KxVOffscreen*, int, const uint8_t*) {}
void KxVOffscreen::FillLineRow(int, int, int, uint32_t, const RECT*) {}
int KxVOffscreen::SearchLineRowForPolygon(int, int) { return 0; }
void KxVOffscreen::DrawSimpleLine(int, int, uint32_t) {}
void KxVOffscreen::DrawSimpleSegment(int, int, int, int, uint32_t) {}

// ---- Depth classes ----

#define KX_ROW_OPERATIONS(Class)                                                                               \
  void Class::FillLineRowForPolygon(int first, int last, uint32_t color, int mode, KxVOffscreen* mask,         \
                                    int maskOffset, const uint8_t* pattern) {                                  \
    FillPolygonRow(*this, first, last, color, mode, mask, maskOffset, pattern);                                \
  }                                                                                                            \
  void Class::FillLineRow(int first, int last, int y, uint32_t color, const RECT* clip) {                      \
    FillRow(*this, first, last, y, color, clip);                                                               \
  }                                                                                                            \
  int Class::SearchLineRowForPolygon(int first, int last) { return SearchRow(*this, first, last); }            \
  void Class::DrawSimpleLine(int orientation, int position, uint32_t color) {                                  \
    SimpleSegment(*this, orientation, position, 0, orientation == 1 ? GetHeight() : GetWidth(), color);        \
  }                                                                                                            \
  void Class::DrawSimpleSegment(int orientation, int position, int start, int count, uint32_t color) {         \
    SimpleSegment(*this, orientation, position, start, count, color);                                          \
  }

KX_ROW_OPERATIONS(KxVOffscreen1Bit)
KX_ROW_OPERATIONS(KxVOffscreen2Bit)
KX_ROW_OPERATIONS(KxVOffscreen8Bit)
KX_ROW_OPERATIONS(KxVOffscreen16Bit)
KX_ROW_OPERATIONS(KxVOffscreen24Bit)
KX_ROW_OPERATIONS(KxVOffscreen32Bit)

#undef KX_ROW_OPERATIONS

void KxVOffscreen2Bit::DrawLineHorizon(int first, int last, uint32_t color) {
  if (GetLockCount() == 0) return;
  const int y = GetCursorPosY();
  if (!CutRow(*this, y, first, last)) return;
  const unsigned value = (color >> 24) <= 0x7F ? 0 : (kxWordLuminance(color) >= 127 ? 2 : 3);
  ForEachPiece(*this, y, first, last, [&](uint8_t* row, int from, int to) {
    if (row) kxFillBitSpan(row, from, to, 2, value);
  });
}

void KxVOffscreen2Bit::FillLineRowForPolygonClipBlack(int first, int last, uint32_t color, int mode,
                                                      KxVOffscreen* mask, int maskOffset, const uint8_t* pattern) {
  if ((color >> 24) <= 0x80 || !(color & 0x808080u) || mode == 1) {
    FillLineRowForPolygon(first, last, color, mode, mask, maskOffset, pattern);
    return;
  }
  if (mode != 0 && mode != 2) return;
  if (GetLockCount() == 0) return;
  const int y = GetCursorPosY();
  if (!CutRow(*this, y, first, last)) return;
  const Gate gate{this, mask, maskOffset, pattern};
  ForEachPiece(*this, y, first, last, [&](uint8_t* row, int from, int to) {
    if (!row) return;
    const int left = GetCursorPosX() - from;
    for (int x = from; x < to; ++x) {
      const int shift = 6 - 2 * (x & 3);
      uint8_t& byte = row[x >> 2];
      if (((byte >> shift) & 3) == 0 && gate.Open(left + x)) byte = static_cast<uint8_t>(byte | (2 << shift));
    }
  });
}
