// Rectangle fills, paint-behind fills and clearing of tiled images.
//
// Every fill clips its rectangle to the image, takes a write lock of its own
// (restoring an enclosing lock's cursor when it ends) and walks the rectangle
// one block piece at a time, writing the block's memory directly: whole blocks
// of 1-, 2- and 8-bit images with one byte pattern (and likewise pieces that
// span whole block rows), 1- and 2-bit rows a byte at a time where the span
// covers whole bytes, 8- and 32-bit rows with the inline pattern fill.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "KxPixelBlend.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreen16Bit.h"
#include "KxVOffscreen1Bit.h"
#include "KxVOffscreen24Bit.h"
#include "KxVOffscreen2Bit.h"
#include "KxVOffscreen32Bit.h"
#include "KxVOffscreen8Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "kxBitSpan.h"
#include "kxImageClip.h"
#include "kxPixelMath.h"
#include "kxRowMemory.h"

namespace {

// Calls visit(piece, block rectangle, block memory) for every block piece of
// the clipped rectangle, under a write lock, so every piece's block exists.
template <class Visit>
void ForEachPiece(KxVOffscreen& image, const RECT& rect, Visit visit) {
  RECT clipped;
  if (!kxImageClip(image, &rect, clipped)) return;
  KxTArray<RECT, 0> pieces;
  const int count = image.GetBlockArea(KxRect(clipped), pieces, 1);
  KxVOffscreenAutoLock lock(&image, 1);
  for (int i = 0; i < count; ++i) {
    const RECT piece = pieces[i];
    image.MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image.GetCurrentBlock(block, base) || !base) continue;
    visit(piece, static_cast<const RECT&>(block), base);
  }
}

// True when the piece spans its block's rows from edge to edge, so that its
// rows are one run of block memory.
bool FullRows(const RECT& piece, const RECT& block) {
  return piece.left == block.left && piece.right == block.right;
}

// Fills with a packed value of 1, 2 or 8 bits a pixel.
void FillPacked(KxVOffscreen& image, const RECT& rect, int bits, unsigned value) {
  const int rowBytes = image.GetBlockRowBytes();
  uint8_t pattern = 0;
  for (int i = 0; i < 8 / bits; ++i) pattern = static_cast<uint8_t>((pattern << bits) | value);
  ForEachPiece(image, rect, [&](const RECT& piece, const RECT& block, uint8_t* base) {
    if (FullRows(piece, block)) {
      std::memset(base + (piece.top - block.top) * rowBytes, pattern,
                  static_cast<size_t>(rowBytes) * (piece.bottom - piece.top));
      return;
    }
    const int from = piece.left - block.left;
    const int to = piece.right - block.left;
    for (int y = piece.top; y < piece.bottom; ++y) {
      uint8_t* row = base + (y - block.top) * rowBytes;
      if (bits == 8)
        kxFillPattern(row + from, static_cast<size_t>(to - from), pattern * 0x01010101u);
      else
        kxFillBitSpan(row, from, to, bits, value);
    }
  });
}

// Calls visit(pixel memory) for every pixel of the clipped rectangle of an image
// of PixelBytes (2, 3 or 4) bytes a pixel, block piece by block piece.
template <int PixelBytes, class Visit>
void ForEachPixel(KxVOffscreen& image, const RECT& rect, Visit visit) {
  const int rowBytes = image.GetBlockRowBytes();
  ForEachPiece(image, rect, [&](const RECT& piece, const RECT& block, uint8_t* base) {
    for (int y = piece.top; y < piece.bottom; ++y) {
      uint8_t* p = base + (y - block.top) * rowBytes + (piece.left - block.left) * PixelBytes;
      for (int x = piece.left; x < piece.right; ++x, p += PixelBytes) visit(p);
    }
  });
}

// Fills with a pixel of PixelBytes bytes, a row piece at a time: four-byte
// pixels through the inline pattern fill (pieces spanning whole block rows in
// one run), the other sizes one constant-size copy of the pixel each.
template <int PixelBytes>
void FillBytes(KxVOffscreen& image, const RECT& rect, const uint8_t (&pixel)[PixelBytes]) {
  const int rowBytes = image.GetBlockRowBytes();
  uint32_t word = 0;
  if (PixelBytes == 4) std::memcpy(&word, pixel, 4);
  ForEachPiece(image, rect, [&](const RECT& piece, const RECT& block, uint8_t* base) {
    const size_t bytes = static_cast<size_t>(piece.right - piece.left) * PixelBytes;
    if (PixelBytes == 4 && FullRows(piece, block)) {
      kxFillPattern(base + (piece.top - block.top) * rowBytes,
                    static_cast<size_t>(rowBytes) * (piece.bottom - piece.top), word);
      return;
    }
    for (int y = piece.top; y < piece.bottom; ++y) {
      uint8_t* p = base + (y - block.top) * rowBytes + (piece.left - block.left) * PixelBytes;
      if (PixelBytes == 4)
        kxFillPattern(p, bytes, word);
      else
        for (uint8_t* const end = p + bytes; p < end; p += PixelBytes) std::memcpy(p, pixel, PixelBytes);
    }
  });
}

uint32_t ClearColourWord(const KxVOffscreen& image) {
  uint32_t word = 0;
  image.GetClearColor(&word);
  return word;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain fills: the value of the colour in each depth, or the erase value.

void KxVOffscreen::RectFill(const KxRect& rect, int erase, uint32_t colour) {}

void KxVOffscreen1Bit::RectFill(const KxRect& rect, int erase, uint32_t colour) {
  const unsigned value = erase ? 0 : QZCOLORREFtoBYTE1(colour);
  FillPacked(*this, rect, 1, value);
}

void KxVOffscreen2Bit::RectFill(const KxRect& rect, int erase, uint32_t colour) {
  const unsigned value = erase ? 0 : QZCOLORREFtoBYTE2(colour);
  FillPacked(*this, rect, 2, value);
}

void KxVOffscreen8Bit::RectFill(const KxRect& rect, int erase, uint32_t colour) {
  const unsigned value = erase ? 0 : 255 - (colour & 0xFF);
  FillPacked(*this, rect, 8, value);
}

void KxVOffscreen16Bit::RectFill(const KxRect& rect, int erase, uint32_t colour) {
  // An erase writes the clear colour's alpha and grey.
  const uint32_t c = erase ? ClearColourWord(*this) : colour;
  const uint8_t pixel[2] = {static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(kxWordLuminance(c))};
  FillBytes(*this, rect, pixel);
}

void KxVOffscreen24Bit::RectFill(const KxRect& rect, int erase, uint32_t colour) {
  const uint32_t c = erase ? ClearColourWord(*this) : colour;
  const uint8_t pixel[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                            static_cast<uint8_t>(c)};
  FillBytes(*this, rect, pixel);
}

void KxVOffscreen32Bit::RectFill(const KxRect& rect, int erase, uint32_t colour) {
  const uint32_t c = erase ? ClearColourWord(*this) : colour;
  const uint8_t pixel[4] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                            static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)};
  FillBytes(*this, rect, pixel);
}

// ---------------------------------------------------------------------------
// Paint-behind fills (blend non-zero). A destination pixel with alpha 0 counts
// as white, so the colour shows at its own alpha there; an opaque one keeps
// its colour. 24-bit pixels have no alpha: their luminance stands for how much
// of the colour may still show.

void KxVOffscreen::RectFill(const KxRect& rect, int erase, uint32_t colour, int blend) {
  if (!blend) {
    RectFill(rect, erase, colour);
    return;
  }
  RECT clipped;
  if (!kxImageClip(*this, &rect, clipped)) return;
  // Only the packed depths blend here, pixel by pixel through their colour
  // words so that their thresholds apply. 8-bit images, which pass their
  // blends here too, hold no colour to paint behind and keep their pixels.
  if (GetBitCount() >= 8) {
    KxVOffscreenAutoLock lock(this, 1);
    return;
  }
  const uint32_t c = colour;
  KxVOffscreenAutoLock lock(this, 1);
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    MoveCursor(clipped.left, y);
    for (int x = clipped.left; x < clipped.right; ++x) {
      uint32_t d = Get32BitColor();
      const unsigned alpha = d >> 24;
      if (alpha == 0) d = 0x00FFFFFF;
      Set32BitColor(kxPaintBehind(d, alpha, c));
      NextCursorX();
    }
  }
}

void KxVOffscreen8Bit::RectFill(const KxRect& rect, int erase, uint32_t colour, int blend) {
  KxVOffscreen::RectFill(rect, erase, colour, blend);
}

void KxVOffscreen16Bit::RectFill(const KxRect& rect, int erase, uint32_t colour, int blend) {
  if (!blend) {
    RectFill(rect, erase, colour);
    return;
  }
  // The colour as a grey word: its luminance in all three channels.
  const uint32_t c = colour;
  const uint32_t grey = (c & 0xFF000000) | static_cast<uint32_t>(kxWordLuminance(c)) * 0x010101u;
  ForEachPixel<2>(*this, rect, [&](uint8_t* p) {
    const unsigned alpha = p[0];
    const unsigned g = alpha ? p[1] : 255;
    const uint32_t out = kxPaintBehind(g * 0x010101, alpha, grey);
    p[0] = static_cast<uint8_t>(out >> 24);
    p[1] = static_cast<uint8_t>(out);
  });
}

void KxVOffscreen24Bit::RectFill(const KxRect& rect, int erase, uint32_t colour, int blend) {
  if (!blend) {
    RectFill(rect, erase, colour);
    return;
  }
  const uint32_t c = colour;
  ForEachPixel<3>(*this, rect, [&](uint8_t* p) {
    const uint32_t d = p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16);
    const uint32_t out = kxPaintBehind(d, 255u - static_cast<unsigned>(kxWordLuminance(d)), c);
    p[0] = static_cast<uint8_t>(out >> 16);
    p[1] = static_cast<uint8_t>(out >> 8);
    p[2] = static_cast<uint8_t>(out);
  });
}

void KxVOffscreen32Bit::RectFill(const KxRect& rect, int erase, uint32_t colour, int blend) {
  if (!blend) {
    RectFill(rect, erase, colour);
    return;
  }
  const uint32_t c = colour;
  ForEachPixel<4>(*this, rect, [&](uint8_t* p) {
    const unsigned alpha = p[3];
    const uint32_t d = alpha ? (p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16)) : 0x00FFFFFF;
    const uint32_t out = kxPaintBehind(d, alpha, c);
    p[0] = static_cast<uint8_t>(out >> 16);
    p[1] = static_cast<uint8_t>(out >> 8);
    p[2] = static_cast<uint8_t>(out);
    p[3] = static_cast<uint8_t>(out >> 24);
  });
}

// ---------------------------------------------------------------------------
// Clearing: blocks the rectangle covers completely give their memory back to
// the pool (they read as never written afterwards); the rest of the rectangle
// is erased. A block still locked under an enclosing lock's cursor is erased
// instead of freed, since its holder keeps addresses into it.

void KxVOffscreen::ClrRect(const RECT& rect) {
  RECT area;
  if (!kxImageClip(*this, &rect, area)) return;
  int across = 0;
  GetBlockCount(&across, nullptr);
  KxTArray<int, 0> whole;
  for (int top = area.top & ~255; top < area.bottom; top += 256) {
    for (int left = area.left & ~255; left < area.right; left += 256) {
      const int index = (top >> 8) * across + (left >> 8);
      if (!GetBlockExist(index)) continue;
      // The rectangle against the block's full square, as given (not the
      // image-clipped area): a block that sticks out past the image edge is
      // never wholly covered by a rectangle inside the image.
      RECT overlap;
      overlap.left = rect.left > left ? rect.left : left;
      overlap.top = rect.top > top ? rect.top : top;
      overlap.right = rect.right < left + 256 ? rect.right : left + 256;
      overlap.bottom = rect.bottom < top + 256 ? rect.bottom : top + 256;
      if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) continue;
      if (overlap.left == left && overlap.top == top && overlap.right == left + 256 &&
          overlap.bottom == top + 256 && !CheckBlockLock(index)) {
        whole.Add(index);
      } else {
        RectFill(KxRect(overlap), 1, 0, 0);
      }
    }
  }
  for (int i = 0; i < whole.GetSize(); ++i) DestroyBlock(whole[i]);
}
