// Scan-line seed fills of single-block images with an explicit seed stack.
#include <algorithm>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxOffscreenLock.h"
#include "KxTArray.h"
#include "qzw/qzAbort.h"

namespace {

// Last in, first out: 1024 points in the call's own storage, then an
// overflow array on top of them that grows in the array's steps of 256.
class SeedStack {
 public:
  bool Empty() const { return m_count == 0 && m_overflow.GetSize() == 0; }
  void Push(int x, int y) {
    if (m_count < kOwn)
      m_own[m_count++] = POINT{x, y};
    else
      m_overflow.Add(POINT{x, y});
  }
  POINT Pop() {
    const int n = m_overflow.GetSize();
    if (n > 0) {
      const POINT p = m_overflow[n - 1];
      m_overflow.SetSize(n - 1);
      return p;
    }
    return m_own[--m_count];
  }
  int OverflowCapacity() const { return m_overflow.GetCapacity(); }

 private:
  static constexpr int kOwn = 1024;
  POINT m_own[kOwn];
  int m_count = 0;
  KxTArray<POINT> m_overflow;
};

// The value a fill compares, by the depth of the image read: the 1-bit
// reading, the 8-bit reading, or the 24-bit reading (alpha left out).
uint32_t valueAt(KxOffscreen* img, int x, int y) {
  switch (img->GetBitCount()) {
    case 1:
      return img->Get1BitPixel(x, y);
    case 8:
      return img->Get8BitPixel(x, y);
    default:
      return img->Get24BitPixel(x, y);
  }
}

// The scan itself: qualifies(x, y) says whether a pixel belongs to the area
// and is not yet painted; paint(x, y) paints it so that it no longer qualifies.
template <typename Qualifies, typename Paint>
void scanFill(int width, int height, const POINT& seed, RECT& changed, Qualifies qualifies, Paint paint) {
  SeedStack stack;
  changed = RECT{seed.x, seed.y, seed.x, seed.y};
  stack.Push(seed.x, seed.y);
  while (!stack.Empty()) {
    const POINT p = stack.Pop();
    changed.top = std::min<LONG>(changed.top, p.y);
    changed.bottom = std::max<LONG>(changed.bottom, p.y);
    paint(p.x, p.y);
    int xr = p.x;
    while (xr + 1 < width && qualifies(xr + 1, p.y)) paint(++xr, p.y);
    int xl = p.x;
    while (xl - 1 >= 0 && qualifies(xl - 1, p.y)) paint(--xl, p.y);
    changed.left = std::min<LONG>(changed.left, xl);
    changed.right = std::max<LONG>(changed.right, xr);
    for (const int ny : {p.y + 1, p.y - 1}) {
      if (ny < 0 || ny >= height) continue;
      int x = xl;
      while (x <= xr) {
        if (qualifies(x, ny)) {
          if (x == xr) {
            stack.Push(x, ny);
            break;
          }
          ++x;
        } else {
          if (x != xl && qualifies(x - 1, ny)) stack.Push(x - 1, ny);
          ++x;
          while (x <= xr && !qualifies(x, ny)) ++x;
        }
      }
    }
    if (qzAbort()) break;
  }
}

}  // namespace

void KxOffscreen::SeedScanFill(const POINT& seed, RECT* changed) {
  if (!IsValid()) return;
  KxStLockOff lock(this);
  if (!PointInOffscreen(seed.x, seed.y)) return;
  const int depth = GetBitCount();
  const uint32_t seedValue = valueAt(this, seed.x, seed.y);
  // What a painted pixel reads as afterwards: the fill must change the seed's
  // value or it would find its own pixels again forever (24 and 32 bits keep
  // only the colour bytes of the fore colour in the reading).
  const uint32_t paintedValue = depth == 1 ? m_bFore1 : depth == 8 ? m_bFore8 : (m_crFore & 0xFFFFFFu);
  if (seedValue == paintedValue) return;
  RECT visited;
  KxOffscreenCursor cursor(this, 0, 0);
  scanFill(
      GetWidth(), GetHeight(), seed, visited, [&](int x, int y) { return valueAt(this, x, y) == seedValue; },
      [&](int x, int y) {
        cursor.MoveCursor(x, y);
        if (depth == 1)
          cursor.Set1BitPixel(m_bFore1);
        else if (depth == 8)
          cursor.Set8BitPixel(m_bFore8);
        else
          cursor.Set24BitPixel(m_crFore);
      });
  if (changed) *changed = RECT{visited.left, visited.top, visited.right + 1, visited.bottom + 1};
}

void KxOffscreen::SeedScanFill1BitMask(KxOffscreen& mask, const POINT& seed, RECT* changed) {
  if (!IsValid() || !mask.IsValid() || mask.GetBitCount() != 1) return;
  // The mask is addressed at this image's coordinates, so it must cover it.
  if (mask.GetWidth() < GetWidth() || mask.GetHeight() < GetHeight()) return;
  KxStLockOff lock(this), maskLock(&mask);
  if (!PointInOffscreen(seed.x, seed.y)) return;
  const uint32_t seedValue = valueAt(this, seed.x, seed.y);
  const uint8_t m = mask.Get1BitForeColor();
  RECT visited;
  scanFill(
      GetWidth(), GetHeight(), seed, visited,
      [&](int x, int y) { return valueAt(this, x, y) == seedValue && mask.Get1BitPixel(x, y) != m; },
      [&](int x, int y) { mask.Set1BitPixel(m, x, y); });
  if (changed) *changed = RECT{visited.left, visited.top, visited.right + 1, visited.bottom + 1};
}
