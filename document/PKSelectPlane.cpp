/*
 * Holds a rectangle of 1-bit pixels in one flat byte array, so that whole rows can be scanned and
 * changed without moving an image cursor. Load and Store cut the wanted area to image and plane,
 * split it into block pieces and pass the rows through CopyBits. Bounds finds the extent of the
 * set pixels with FirstSet and LastSet. Callers speak in image columns, while the row helpers
 * count from m_x0, so it is subtracted before each call.
 */
#include "PKSelectPlane.h"

#include <algorithm>
#include <cstring>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKSelectBits.h"

namespace PKTOOL {

namespace {

// Rounds down for negative columns too, as an area may start left of the image: 13 gives 8, -1
// gives -8 and -8 stays -8.
int FloorTo8(int v) { return v >= 0 ? v & ~7 : -((-v + 7) & ~7); }

KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r;
  if (!r.IntersectRect(a, b)) return KxRect();
  return r;
}

// Copies count pixels starting at bit offset `from` of src into bit offset `to`
// of dst where from and to are equal modulo 8.
void CopyBits(uint8_t* dst, int to, const uint8_t* src, int from, int count) {
  // Single pixels are moved up to the next byte boundary of dst; as both offsets agree modulo 8,
  // src is then on a boundary as well and memcpy can take the whole bytes.
  while (count > 0 && (to & 7)) {
    pkbits::Put(dst, to, pkbits::Get(src, from));
    ++to, ++from, --count;
  }
  const int bytes = count >> 3;
  if (bytes > 0) {
    std::memcpy(dst + (to >> 3), src + (from >> 3), size_t(bytes));
    to += bytes * 8, from += bytes * 8, count -= bytes * 8;
  }
  while (count > 0) {
    pkbits::Put(dst, to, pkbits::Get(src, from));
    ++to, ++from, --count;
  }
}

bool EightClearBytes(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word == 0;
}

// The first and the last set pixel among columns first..last (inclusive) of a
// row, or -1; clear stretches are passed over eight bytes at a time.
int FirstSet(const uint8_t* row, int first, int last) {
  for (int i = first; i <= last;) {
    if ((i & 7) == 0 && last - i >= 63 && EightClearBytes(row + (i >> 3))) {
      i += 64;
    } else if ((i & 7) == 0 && last - i >= 7) {
      // Widening the byte to 32 bits adds 24 leading zeros: 0x20 has 26, which gives column i + 2.
      // The non-zero test must come first, since __builtin_clz is undefined for 0.
      if (const uint8_t b = row[i >> 3]) return i + __builtin_clz(uint32_t(b)) - 24;
      i += 8;
    } else if (pkbits::Get(row, i)) {
      return i;
    } else {
      ++i;
    }
  }
  return -1;
}

int LastSet(const uint8_t* row, int first, int last) {
  for (int i = last; i >= first;) {
    if ((i & 7) == 7 && i - first >= 63 && EightClearBytes(row + ((i - 63) >> 3))) {
      i -= 64;
    } else if ((i & 7) == 7 && i - first >= 7) {
      // Here i is the column of the byte's lowest bit, so trailing zeros count to the left: 0x20
      // has 5, giving i - 5.
      if (const uint8_t b = row[i >> 3]) return i - __builtin_ctz(uint32_t(b));
      i -= 8;
    } else if (pkbits::Get(row, i)) {
      return i;
    } else {
      --i;
    }
  }
  return -1;
}

}  // namespace

PKSelectPlane::PKSelectPlane(const KxRect& area)
    : m_left(area.left), m_top(area.top), m_right(std::max(area.left, area.right)),
      m_bottom(std::max(area.top, area.bottom)), m_x0(FloorTo8(area.left)) {
  // Rows are padded to whole 64-bit words counted from m_x0: left 13 and right 100 give m_x0 = 8
  // and (92 + 63) / 64 = 2 words, 16 bytes.
  m_stride = ((m_right - m_x0 + 63) / 64) * 8;
  if (m_stride <= 0) m_stride = 8;
  m_bits.assign(size_t(m_stride) * size_t(std::max(0, m_bottom - m_top)), 0);
}

void PKSelectPlane::Load(KxVOffscreen* image, const KxRect& area) {
  const KxRect r = Intersect(Intersect(area, image->GetRect()), KxRect(m_left, m_top, m_right, m_bottom));
  if (r.IsRectEmpty()) return;
  KxTArray<RECT> pieces;
  image->GetBlockArea(r, pieces, 1);
  KxVOffscreenAutoLock lock(image, 0);
  const int stride = image->GetBlockRowBytes();
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    // A missing block is skipped, not copied as zeros, so the plane keeps what it held there; in a
    // new plane that is 0.
    if (piece.IsRectEmpty() || !image->GetBlockExist(piece.left, piece.top)) continue;
    image->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      CopyBits(Row(y), piece.left - m_x0, base + (y - block.top) * stride, piece.left - block.left, piece.Width());
  }
}

void PKSelectPlane::Store(KxVOffscreen* image, const KxRect& area) const {
  const KxRect r = Intersect(Intersect(area, image->GetRect()), KxRect(m_left, m_top, m_right, m_bottom));
  if (r.IsRectEmpty()) return;
  KxTArray<RECT> pieces;
  image->GetBlockArea(r, pieces, 1);
  KxVOffscreenAutoLock lock(image, 1);
  const int stride = image->GetBlockRowBytes();
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty()) continue;
    // A clear piece needs no block, so the rows are searched before one is made. An existing block
    // is written even where the plane is clear, which is how pixels get erased.
    if (!image->GetBlockExist(piece.left, piece.top)) {
      bool any = false;
      const int first = piece.left - m_x0, last = piece.right - 1 - m_x0;
      for (int y = piece.top; y < piece.bottom && !any; ++y) any = FirstSet(Row(y), first, last) >= 0;
      if (!any) continue;
    }
    image->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      CopyBits(base + (y - block.top) * stride, piece.left - block.left, Row(y), piece.left - m_x0, piece.Width());
  }
}

KxRect PKSelectPlane::Bounds(const KxRect& area) const {
  const KxRect r = Intersect(area, KxRect(m_left, m_top, m_right, m_bottom));
  if (r.IsRectEmpty()) return KxRect();
  const int c0 = r.left - m_x0, c1 = r.right - 1 - m_x0;
  int top = r.top;
  while (top < r.bottom && FirstSet(Row(top), c0, c1) < 0) ++top;
  if (top == r.bottom) return KxRect();
  // Needs no lower limit: row top holds a set pixel, so the loop stops there at the latest.
  int bottom = r.bottom - 1;
  while (LastSet(Row(bottom), c0, c1) < 0) --bottom;
  int left = FirstSet(Row(top), c0, c1), right = LastSet(Row(top), c0, c1);
  // Below the first row only the columns outside the extent found so far can widen it.
  for (int y = top + 1; y <= bottom; ++y) {
    if (left > c0) {
      const int f = FirstSet(Row(y), c0, left - 1);
      if (f >= 0) left = f;
    }
    if (right < c1) {
      const int l = LastSet(Row(y), right + 1, c1);
      if (l >= 0) right = l;
    }
  }
  return KxRect(left + m_x0, top, right + 1 + m_x0, bottom + 1);
}

void PKSelectPlane::Span(int y, int first, int last, int value) {
  if (y < m_top || y >= m_bottom) return;
  first = std::max(first, m_left);
  last = std::min(last, m_right - 1);
  if (first > last) return;
  pkbits::Span(Row(y), first - m_x0, last - m_x0, value);
}

void PKSelectPlane::Invert() {
  // Padding bits beyond the plane's left and right edges flip too. Get, Bounds and Store cut to
  // those edges, but code reading Row directly will meet them.
  for (uint8_t& b : m_bits) b = uint8_t(~b);
}

}  // namespace PKTOOL
