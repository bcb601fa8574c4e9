#include "PKSelectPlane.h"

#include <algorithm>
#include <cstring>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKSelectBits.h"

namespace PKTOOL {

namespace {

int FloorTo8(int v) { return v >= 0 ? v & ~7 : -((-v + 7) & ~7); }

KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r;
  if (!r.IntersectRect(a, b)) return KxRect();
  return r;
}

// Copies count pixels starting at bit offset `from` of src into bit offset `to`
// of dst where from and to are equal modulo 8.
void CopyBits(uint8_t* dst, int to, const uint8_t* src, int from, int count) {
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

bool AnySet(const uint8_t* row, int from, int count) {
  while (count > 0 && (from & 7)) {
    if (pkbits::Get(row, from)) return true;
    ++from, --count;
  }
  for (; count >= 8; count -= 8, from += 8)
    if (row[from >> 3]) return true;
  for (; count > 0; --count, ++from)
    if (pkbits::Get(row, from)) return true;
  return false;
}

}  // namespace

PKSelectPlane::PKSelectPlane(const KxRect& area)
    : m_left(area.left), m_top(area.top), m_right(std::max(area.left, area.right)),
      m_bottom(std::max(area.top, area.bottom)), m_x0(FloorTo8(area.left)) {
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
    if (!image->GetBlockExist(piece.left, piece.top)) {
      bool any = false;
      for (int y = piece.top; y < piece.bottom && !any; ++y) any = AnySet(Row(y), piece.left - m_x0, piece.Width());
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

void PKSelectPlane::Span(int y, int first, int last, int value) {
  if (y < m_top || y >= m_bottom) return;
  first = std::max(first, m_left);
  last = std::min(last, m_right - 1);
  if (first > last) return;
  pkbits::Span(Row(y), first - m_x0, last - m_x0, value);
}

void PKSelectPlane::Invert() {
  for (uint8_t& b : m_bits) b = uint8_t(~b);
}

}  // namespace PKTOOL
