// Display conversions of the page view: cache blocks of the renderer's page image turned into
// the 32-bit display bitmap under the view's zoom, rotation and mirrors; the display bitmap
// kept across scrolls; the overlay laid over it; bitmaps put on the screen.
//
// Display pixels are B, G, R and a fourth byte carrying the page's coverage. A 16-bit cache
// pixel (coverage c, grey g) shows as (g, g, g, c); a 32-bit one as its four bytes. Where a
// block was never rendered the display shows paper: the renderer's transparency pattern when
// the view shows transparent parts outside output preview, else white.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKPageView.h"
#include "PKRender.h"
#include "PKViewHost.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr uint32_t kBlankDisplay = 0x00C8C8C8u;  // not yet drawn: grey 200, coverage 0

// One cache pixel as display bytes in memory order (B | G << 8 | R << 16 | fourth << 24).
inline uint32_t DisplayWord(const uint8_t* p, int depth) {
  if (depth == 16) return p[1] * 0x010101u | uint32_t(p[0]) << 24;
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void PutWord(uint8_t* row, int x, uint32_t v) { std::memcpy(row + ptrdiff_t(x) * 4, &v, 4); }

// A locked block of a tiled image: its rectangle, first byte and stride; base null when the
// block has no pixels.
struct BlockView {
  KxRect rect;
  uint8_t* base = nullptr;
  int rowBytes = 0;
  int depth = 0;
  const uint8_t* At(int x, int y) const {
    return base + ptrdiff_t(y - rect.top) * rowBytes + ptrdiff_t(x - rect.left) * (depth / 8);
  }
};

BlockView OpenBlock(KxVOffscreen* image, int x, int y) {
  BlockView b;
  b.rowBytes = image->GetBlockRowBytes();
  b.depth = image->GetBitCount();
  // A block that was never rendered has no pixels to show, whatever a read lock hands out.
  if (image->CheckAreaType(image->GetBlockIndex(x, y)) != KxVOffscreen::AREA_EXIST) return b;
  image->MoveCursor(x, y);
  if (!image->GetCurrentBlock(b.rect, b.base)) b.base = nullptr;
  return b;
}

// What shows where the cache has no pixels.
class Paper {
public:
  Paper(const PKPageView& view, int cacheDepth) {
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0x00};
    m_plain = DisplayWord(white, cacheDepth == 16 ? 16 : 32);
    if (!view.display.transparent || view.outputPreviewMode != 0 || !view.renderer) return;
    const PKViewHost* host = pkGetViewHost();
    const uint32_t c1 = host->GetTransparenceColor() & 0xFFFFFFu;
    const uint32_t c2 = host->GetTransparenceArea() == 1 ? ((c1 >> 1) & 0x7F7F7Fu) + 0x7F7F7Fu : c1;
    m_image = view.renderer->GetBackground(c1, c2);
    if (!m_image) return;
    m_lock.Lock(m_image, 0);
    m_block = OpenBlock(m_image, 0, 0);
    if (!m_block.base || (m_block.depth != 16 && m_block.depth != 32)) m_block.base = nullptr;
  }
  uint32_t At(int x, int y) const {
    if (!m_block.base) return m_plain;
    return DisplayWord(m_block.At(m_block.rect.left + (x & 255), m_block.rect.top + (y & 255)), m_block.depth);
  }

private:
  uint32_t m_plain = 0;
  KxVOffscreen* m_image = nullptr;
  KxVOffscreenAutoLock m_lock;
  BlockView m_block;
};

bool WithinOneBlock(const KxRect& r) {
  return r.left < r.right && r.top < r.bottom && r.left >= 0 && r.top >= 0 && (r.left >> 8) == ((r.right - 1) >> 8) &&
         (r.top >> 8) == ((r.bottom - 1) >> 8);
}

}  // namespace

// ---- Ratio-1 conversions ----------------------------------------------------------------
// At zoom = render zoom and a quarter-turn angle the matrix entries are 0 or +-4096, so the
// forward transform maps cache pixel (x, y) to one canvas pixel exactly, and moving one pixel
// along a source row or down a source column moves one pixel in a fixed direction. The walk
// takes the first pixel's position from the transform and steps from there; a reversed axis
// therefore lands one pixel further along, as the transform says. Each source row is clipped
// to the bitmap as a whole, so the inner loop has no bounds checks.
namespace {

int ConvertQuarter(const PKPageView& view, PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement,
                   const KxRect& source, KxRect& dest, bool exchanged) {
  if (!bitmap || !bitmap->GetPixels() || bitmap->GetDepth() != 32 || !cache) return 0;
  if (!WithinOneBlock(source)) return 0;
  const int sw = source.Width(), sh = source.Height();
  if ((exchanged ? dest.Width() != sh || dest.Height() != sw : dest.Width() != sw || dest.Height() != sh)) return 0;
  const int depth = cache->GetBitCount();
  if (depth != 16 && depth != 32) return 0;

  // Bitmap position of the source's first pixel and the steps along a row and down a column.
  const int64_t x0 = source.left, y0 = source.top;
  const int64_t cx = ((int64_t(view.matA) * x0 + int64_t(view.matB) * y0 + view.offE) >> 12) + view.origin.x;
  const int64_t cy = ((int64_t(view.matC) * x0 + int64_t(view.matD) * y0 + view.offF) >> 12) + view.origin.y;
  const int64_t bx = cx - placement.left, by = cy - placement.top;
  const int colX = view.matA / 4096, colY = view.matC / 4096;  // one source column further
  const int rowX = view.matB / 4096, rowY = view.matD / 4096;  // one source row further
  const int W = bitmap->GetWidth(), H = bitmap->GetHeight();

  KxVOffscreenAutoLock lock(cache, 0);
  const BlockView block = OpenBlock(cache, source.left, source.top);
  const Paper paper(view, depth);
  uint8_t* pixels = bitmap->GetPixels();
  const int rowBytes = bitmap->GetRowBytes();
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  const bool rowCopy = block.base && depth == 32 && colX == 1 && colY == 0;

  for (int j = 0; j < sh; ++j) {
    const int64_t rx = bx + int64_t(rowX) * j, ry = by + int64_t(rowY) * j;
    // The source columns i whose destination lies inside the bitmap.
    int64_t lo = 0, hi = sw;  // [lo, hi)
    auto limit = [&](int64_t start, int step, int64_t size) {
      if (step == 0) {
        if (start < 0 || start >= size) hi = lo;
      } else if (step > 0) {
        lo = std::max(lo, -start);
        hi = std::min(hi, size - start);
      } else {
        lo = std::max(lo, start - size + 1);
        hi = std::min(hi, start + 1);
      }
    };
    limit(rx, colX, W);
    limit(ry, colY, H);
    if (lo >= hi) continue;
    const int64_t firstX = rx + colX * lo, firstY = ry + colY * lo;
    const int64_t lastX = rx + colX * (hi - 1), lastY = ry + colY * (hi - 1);
    minX = std::min({minX, firstX, lastX});
    maxX = std::max({maxX, firstX, lastX});
    minY = std::min({minY, firstY, lastY});
    maxY = std::max({maxY, firstY, lastY});
    const int sy = source.top + j;
    if (rowCopy) {
      std::memcpy(pixels + firstY * rowBytes + firstX * 4, block.At(source.left + int(lo), sy), size_t(hi - lo) * 4);
      continue;
    }
    int64_t px = firstX, py = firstY;
    for (int64_t i = lo; i < hi; ++i, px += colX, py += colY) {
      const int sx = source.left + int(i);
      const uint32_t v = block.base ? DisplayWord(block.At(sx, sy), depth) : paper.At(sx, sy);
      PutWord(pixels + py * rowBytes, int(px), v);
    }
  }
  if (minX > maxX) {
    dest = KxRect();
    return 1;
  }
  dest = KxRect(LONG(minX), LONG(minY), LONG(maxX + 1), LONG(maxY + 1));
  return 1;
}

}  // namespace

int PKPageView::CopySame(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                         KxRect& dest) {
  return ConvertQuarter(*this, bitmap, cache, placement, source, dest, false);
}

int PKPageView::CopyRotated90(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                              KxRect& dest) {
  return ConvertQuarter(*this, bitmap, cache, placement, source, dest, true);
}

int PKPageView::CopyRotated180(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                               KxRect& dest) {
  return ConvertQuarter(*this, bitmap, cache, placement, source, dest, false);
}

int PKPageView::CopyRotated270(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                               KxRect& dest) {
  return ConvertQuarter(*this, bitmap, cache, placement, source, dest, true);
}

// ---- General conversion ------------------------------------------------------------------
// Every destination pixel of the widened update rect is mapped back into the cache with 16.16
// fixed-point accumulators (64-bit sums); only pixels whose source lies in block k are
// written, so one pass over all dirty blocks builds the whole picture. A straight row crosses
// a block once: after it has written and then leaves the block, the row ends.
namespace {

struct Samples {
  uint32_t s00, s10, s01, s11;
};

// The view's matrix at 16 fractional bits, as the conversion walks it.
struct Matrix16 {
  int64_t a, b, c, d;
};

Matrix16 MatrixAt16(int angle, int mirrorH, int mirrorV) {
  const int64_t C = int64_t(std::trunc(std::cos(angle * kDegToRad) * 65536));
  const int64_t S = int64_t(std::trunc(std::sin(angle * kDegToRad) * 65536));
  Matrix16 m{C, -S, S, C};
  if (mirrorH) m.a = -C, m.c = -S;
  if (mirrorV) m.b = S, m.d = -C;
  return m;
}

// Cache pixels per view pixel.
double CacheRatio(int zoom, int renderZoom) {
  return zoom == 6144 ? 0.66667 : zoom == 3072 ? 1.33333 : double(renderZoom) / zoom;
}

inline int Channel(uint32_t v, int shift) { return int((v >> shift) & 0xFF); }

uint32_t BoxAverage(const Samples& s, int64_t wx0, int64_t wy0, int64_t t) {
  const int64_t wx1 = t - wx0, wy1 = t - wy0, tt = t * t;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int64_t sum = Channel(s.s00, shift) * wx0 * wy0 + Channel(s.s10, shift) * wx1 * wy0 +
                        Channel(s.s01, shift) * wx0 * wy1 + Channel(s.s11, shift) * wx1 * wy1;
    out |= uint32_t(std::clamp<int64_t>(sum / tt, 0, 255)) << shift;
  }
  return out;
}

uint32_t Quarters(const Samples& s, int fx, int fy) {
  const int w00 = (1 - fx) + (1 - fy), w10 = fx + (1 - fy), w01 = (1 - fx) + fy, w11 = fx + fy;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int sum = Channel(s.s00, shift) * w00 + Channel(s.s10, shift) * w10 + Channel(s.s01, shift) * w01 +
                    Channel(s.s11, shift) * w11;
    out |= uint32_t(sum >> 2) << shift;
  }
  return out;
}

}  // namespace

int PKPageView::CopyRotated(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, KxRect& update,
                            int quality, int block) {
  if (!bitmap || !bitmap->GetPixels() || bitmap->GetDepth() != 32 || !cache || zoom <= 0) {
    update = KxRect();
    return 1;
  }
  const int W = bitmap->GetWidth(), H = bitmap->GetHeight();
  const int64_t left = std::max<int64_t>(int64_t(update.left) - 4 - placement.left, 0);
  const int64_t top = std::max<int64_t>(int64_t(update.top) - 4 - placement.top, 0);
  const int64_t right = std::min<int64_t>(int64_t(update.right) + 4 - placement.left, W);
  const int64_t bottom = std::min<int64_t>(int64_t(update.bottom) + 4 - placement.top, H);
  if (left >= right || top >= bottom) {
    update = KxRect();
    return 1;
  }
  const int depth = cache->GetBitCount();
  if (depth != 16 && depth != 32) return 1;

  const Matrix16 m = MatrixAt16(angle, mirrorH, mirrorV);
  const int64_t a16 = m.a, b16 = m.b, c16 = m.c, d16 = m.d;
  const int64_t du = left + placement.left - origin.x, dv = top + placement.top - origin.y;
  int64_t startX = a16 * du + c16 * dv + 16 * offG, startY = b16 * du + d16 * dv + 16 * offH;
  int64_t colStepX = a16, colStepY = b16, rowStepX = c16, rowStepY = d16;
  if (renderZoom != zoom) {
    const double ratio = CacheRatio(zoom, renderZoom);
    auto scale = [ratio](int64_t& v) { v = int64_t(double(v) * ratio); };
    scale(startX), scale(startY), scale(colStepX), scale(colStepY), scale(rowStepX), scale(rowStepY);
  }
  const int imageW = cache->GetWidth(), imageH = cache->GetHeight();
  int across = 0, down = 0;
  cache->GetBlockCount(&across, &down);

  const int q = quality == 1 ? 2 : pkGetViewHost()->GetPageQualityType();
  const bool reducing = zoom < renderZoom;
  const int64_t t = int64_t(renderZoom) * 65536 / zoom;

  KxVOffscreenAutoLock lock(cache, 0);
  BlockView src;
  bool opened = false;
  const Paper paper(*this, depth);
  uint8_t* pixels = bitmap->GetPixels();
  const int rowBytes = bitmap->GetRowBytes();

  auto read = [&](int x, int y) -> uint32_t {
    return src.base ? DisplayWord(src.At(x, y), depth) : paper.At(x, y);
  };

  // Block k's pixels, clipped to the image: a sample (sx, sy) belongs to the block when it lies
  // in [bl, br) x [bt, bb).
  const int64_t bl = across > 0 ? int64_t(block % across) * 256 : 0, bt = across > 0 ? int64_t(block / across) * 256 : 0;
  const int64_t br = std::min<int64_t>(bl + 256, imageW), bb = std::min<int64_t>(bt + 256, imageH);
  const bool quarters = q != 0 && !(q == 2 && reducing);
  const int bytes = depth / 8;

  int64_t rowX = startX, rowY = startY;
  for (int64_t y = top; y < bottom; ++y, rowX += rowStepX, rowY += rowStepY) {
    uint8_t* out = pixels + y * rowBytes;
    // The columns [first, last) of the row whose samples lie in the block: a straight row
    // crosses the block once, so each bound narrows one interval.
    int64_t first = left, last = right;
    auto within = [&](int64_t start, int64_t step, int64_t lo, int64_t hi) {
      // start + i * step in [lo << 16, hi << 16), for column left + i.
      const int64_t l = lo * 65536, h = hi * 65536;
      if (step == 0) {
        if (start < l || start >= h) last = first;
        return;
      }
      int64_t from, to;  // i in [from, to)
      if (step > 0) {
        from = start >= l ? 0 : (l - start + step - 1) / step;
        to = start >= h ? 0 : (h - start + step - 1) / step;
      } else {
        from = start < h ? 0 : (start - h) / -step + 1;
        to = start < l ? 0 : (start - l) / -step + 1;
      }
      first = std::max(first, left + from);
      last = std::min(last, left + to);
    };
    within(rowX, colStepX, bl, br);
    within(rowY, colStepY, bt, bb);
    if (first >= last) continue;
    int64_t accX = rowX + (first - left) * colStepX, accY = rowY + (first - left) * colStepY;
    for (int64_t x = first; x < last; ++x, accX += colStepX, accY += colStepY) {
      const int64_t sx = accX >> 16, sy = accY >> 16;
      if (!opened) {
        src = OpenBlock(cache, int(sx), int(sy));
        opened = true;
      }
      const int ix = int(sx), iy = int(sy);
      if (!quarters || !src.base || ix + 1 >= br || iy + 1 >= bb) {
        Samples s;
        s.s00 = read(ix, iy);
        uint32_t value = s.s00;
        if (q != 0) {
          const bool lastCol = (ix & 255) == 255, lastRow = (iy & 255) == 255;
          const bool edge = ix == imageW - 1 || iy == imageH - 1;
          if (edge || (lastCol && lastRow)) {
            s.s10 = s.s01 = s.s11 = s.s00;
          } else if (lastCol) {
            s.s01 = read(ix, iy + 1);
            s.s10 = s.s00;
            s.s11 = s.s01;
          } else if (lastRow) {
            s.s10 = read(ix + 1, iy);
            s.s01 = s.s00;
            s.s11 = s.s10;
          } else {
            s.s10 = read(ix + 1, iy);
            s.s01 = read(ix, iy + 1);
            s.s11 = read(ix + 1, iy + 1);
          }
          const int64_t wx0 = 65536 - (accX & 0xFFFF), wy0 = 65536 - (accY & 0xFFFF);
          if (q == 2 && reducing) {
            value = BoxAverage(s, wx0, wy0, t);
          } else {
            value = Quarters(s, wx0 < t - wx0 ? 1 : 0, wy0 < t - wy0 ? 1 : 0);
          }
        }
        PutWord(out, int(x), value);
        continue;
      }
      // Inside the block with its right and lower neighbours: the four samples straight from
      // the block's memory, weighed two channels at a time.
      const uint8_t* p = src.At(ix, iy);
      const uint32_t s00 = DisplayWord(p, depth), s10 = DisplayWord(p + bytes, depth);
      const uint32_t s01 = DisplayWord(p + src.rowBytes, depth), s11 = DisplayWord(p + src.rowBytes + bytes, depth);
      const int64_t wx0 = 65536 - (accX & 0xFFFF), wy0 = 65536 - (accY & 0xFFFF);
      const uint32_t fx = wx0 < t - wx0 ? 1 : 0, fy = wy0 < t - wy0 ? 1 : 0;
      const uint32_t w00 = 2 - fx - fy, w10 = fx + 1 - fy, w01 = 1 - fx + fy, w11 = fx + fy;
      constexpr uint32_t kLanes = 0x00FF00FFu;
      const uint32_t even = (s00 & kLanes) * w00 + (s10 & kLanes) * w10 + (s01 & kLanes) * w01 + (s11 & kLanes) * w11;
      const uint32_t odd = (s00 >> 8 & kLanes) * w00 + (s10 >> 8 & kLanes) * w10 + (s01 >> 8 & kLanes) * w01 +
                           (s11 >> 8 & kLanes) * w11;
      PutWord(out, int(x), (even >> 2 & kLanes) | (odd >> 2 & kLanes) << 8);
    }
  }
  update = KxRect(LONG(left), LONG(top), LONG(right), LONG(bottom));
  return 1;
}

// A call's row accumulator starts at its first row's exact position truncated (off by less
// than one unit of 1/65536) and adds a truncated step per row (each off by less than one
// unit), so a bitmap row's sample lies within height + 2 units of its exact position: every
// row that band reaches is marked. Columns the same: a row's accumulator starts at the row's
// first column and adds a truncated step per column.
bool PKPageView::MarkSampledRows(const PKBitmap* bitmap, const KxRect& placement, uint8_t* rows, int count,
                                 uint8_t* cols, int colCount) const {
  if (!bitmap || !rows || count <= 0 || zoom <= 0 || zoom >= renderZoom) return false;
  if (pkGetViewHost()->GetPageQualityType() != 0) return false;
  const Matrix16 m = MatrixAt16(angle, mirrorH, mirrorV);
  if (m.b != 0) return false;
  const double ratio = CacheRatio(zoom, renderZoom);
  const int H = bitmap->GetHeight();
  const double band = H + 2.0;
  for (int y = 0; y < H; ++y) {
    const double dv = double(y) + placement.top - origin.y;
    const double exact = ratio * (double(m.d) * dv + 16.0 * double(offH));
    const int64_t first = int64_t(std::floor((exact - band) / 65536)), last = int64_t(std::floor((exact + band) / 65536));
    for (int64_t r = std::max<int64_t>(first, 0); r <= last && r < count; ++r) rows[r] = 1;
  }
  const int W = bitmap->GetWidth();
  const double colBand = W + 2.0;
  for (int x = 0; cols && x < W; ++x) {
    const double du = double(x) + placement.left - origin.x;
    const double exact = ratio * (double(m.a) * du + 16.0 * double(offG));
    const int64_t first = int64_t(std::floor((exact - colBand) / 65536)), last = int64_t(std::floor((exact + colBand) / 65536));
    for (int64_t c = std::max<int64_t>(first, 0); c <= last && c < colCount; ++c) cols[c] = 1;
  }
  return true;
}

// ---- Display buffer ----------------------------------------------------------------------

namespace {

void FillBlank(PKBitmap& b, int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  uint8_t* first = b.GetPixels() + ptrdiff_t(y0) * b.GetRowBytes();
  for (int x = x0; x < x1; ++x) PutWord(first, x, kBlankDisplay);
  for (int y = y0 + 1; y < y1; ++y)
    std::memcpy(b.GetPixels() + ptrdiff_t(y) * b.GetRowBytes() + ptrdiff_t(x0) * 4, first + ptrdiff_t(x0) * 4,
                size_t(x1 - x0) * 4);
}

}  // namespace

// A scroll keeps what was drawn: the old pixels move by the scroll difference and only the
// uncovered strip is blanked, so the redraw that follows converts only that strip. A minimised
// window (client 0 x 0) has no display bitmap at all.
bool PKPageView::ReuseDisplayBuffer(int force) {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) GetClientRect(&client);
  const int w = std::max<int>(client.right - client.left - 1, 0), h = std::max<int>(client.bottom - client.top - 1, 0);
  const int sx = GetScrollX(), sy = GetScrollY();
  if (w == 0 || h == 0) {
    if (displayBitmap) displayBitmap->Free();
    displayWidth = w;
    displayHeight = h;
    return false;
  }
  const bool sameState = displayBitmap && displayBitmap->GetPixels() && w == displayWidth && h == displayHeight &&
                         angle == displayAngle && zoom == displayZoom;
  if (!force && sameState) {
    if (sx == displayScrollX && sy == displayScrollY) return false;
    const int64_t shiftX = int64_t(displayScrollX) - sx, shiftY = int64_t(displayScrollY) - sy;
    // The part of the old picture still in view moves to old position + shift within the same
    // pixels: no bitmap is made for a scroll (making one cleared it and copied into it twice the
    // display's bytes, often on memory never touched before).
    PKBitmap& b = *displayBitmap;
    const int64_t dstL = std::max<int64_t>(shiftX, 0), dstT = std::max<int64_t>(shiftY, 0);
    const int64_t dstR = std::min<int64_t>(w + shiftX, w), dstB = std::min<int64_t>(h + shiftY, h);
    if (dstL >= dstR || dstT >= dstB) {
      FillBlank(b, 0, 0, w, h);
    } else {
      uint8_t* const pixels = b.GetPixels();
      const ptrdiff_t rowBytes = b.GetRowBytes();
      const size_t bytes = size_t(dstR - dstL) * 4;
      const auto move = [&](int64_t y) {
        std::memmove(pixels + y * rowBytes + dstL * 4, pixels + (y - shiftY) * rowBytes + (dstL - shiftX) * 4, bytes);
      };
      // Rows moving down are moved from the bottom up, so that no row is read after it was written.
      if (shiftY > 0) {
        for (int64_t y = dstB - 1; y >= dstT; --y) move(y);
      } else {
        for (int64_t y = dstT; y < dstB; ++y) move(y);
      }
      FillBlank(b, 0, 0, w, int(dstT));
      FillBlank(b, 0, int(dstB), w, h);
      FillBlank(b, 0, int(dstT), int(dstL), int(dstB));
      FillBlank(b, int(dstR), int(dstT), w, int(dstB));
    }
    displayScrollX = sx;
    displayScrollY = sy;
    return true;
  }
  if (w != displayWidth || h != displayHeight) {
    displayWidth = w;
    displayHeight = h;
    if (displayBitmap) displayBitmap->Free();
  }
  if (!displayBitmap) displayBitmap = new PKBitmap();
  // A display of the same size keeps its pixels (blanked whole below).
  if (!displayBitmap->GetPixels() || displayBitmap->GetWidth() != w || displayBitmap->GetHeight() != h ||
      displayBitmap->GetDepth() != 32)
    displayBitmap->CreateUncleared(w, h, 32);
  displayAngle = angle;
  displayZoom = zoom;
  displayScrollX = sx;
  displayScrollY = sy;
  FillBlank(*displayBitmap, 0, 0, w, h);
  return true;
}

// ---- Overlay -----------------------------------------------------------------------------

void PKPageView::ComposeOverlay(PKBitmap* target, const KxRect& rect) {
  PKBitmap* base = displayBitmap;
  if (!target || !target->GetPixels() || target->GetDepth() != 32 || !base || !base->GetPixels()) return;
  const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
  const int right = std::min<int>({int(rect.right), base->GetWidth(), int(rect.left) + target->GetWidth()});
  const int bottom = std::min<int>({int(rect.bottom), base->GetHeight(), int(rect.top) + target->GetHeight()});
  if (left >= right || top >= bottom) return;
  const PKBitmap* overlay = overlayBitmap;
  if (overlay && (!overlay->GetPixels() || overlay->GetDepth() != 32 || overlay->GetWidth() != base->GetWidth() ||
                  overlay->GetHeight() != base->GetHeight()))
    overlay = nullptr;
  const bool preview = outputPreviewMode != 0;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* b = base->GetPixels() + ptrdiff_t(y) * base->GetRowBytes() + ptrdiff_t(left) * 4;
    uint8_t* t = target->GetPixels() + ptrdiff_t(y - rect.top) * target->GetRowBytes() + ptrdiff_t(left - rect.left) * 4;
    if (!overlay) {
      std::memcpy(t, b, size_t(right - left) * 4);
      continue;
    }
    const uint8_t* o = overlay->GetPixels() + ptrdiff_t(y) * overlay->GetRowBytes() + ptrdiff_t(left) * 4;
    for (int x = left; x < right; ++x, b += 4, o += 4, t += 4) {
      const int a = o[3];
      if (a == 0) {
        std::memcpy(t, b, 4);
      } else if (!preview) {
        if (a == 255) {
          std::memcpy(t, o, 4);
          continue;
        }
        for (int i = 0; i < 3; ++i) t[i] = uint8_t((((a + 1) * o[i]) >> 8) + ((b[i] * (256 - a)) >> 8));
        t[3] = uint8_t(a);
      } else {
        // The overlay darkens only where the page has no coverage.
        const int u = ((255 - b[3]) * (a + 1)) >> 8;
        for (int i = 0; i < 3; ++i) t[i] = uint8_t(std::max(0, b[i] - (((255 - o[i]) * u) >> 8)));
        t[3] = 255;
      }
    }
  }
}

// ---- To the screen -----------------------------------------------------------------------
// Reductions go through the row kernels into a 24-bit copy; the system's stretching only ever
// enlarges.

void PKPageView::BlitBitmap(KxGdi* dc, int x, int y, int w, int h, PKBitmap* bitmap) {
  if (!bitmap || !bitmap->GetPixels() || w <= 0 || h <= 0) return;
  KxGdi* gdi = dc ? dc : (m_hWnd ? GetGDI() : nullptr);
  if (!gdi) return;
  if ((w != bitmap->GetWidth() || h != bitmap->GetHeight()) && bitmap->GetWidth() >= w && bitmap->GetHeight() >= h) {
    PKBitmap reduced;
    reduced.Create(w, h, 24);
    bitmap->StretchTo(&reduced, 0, 0, w, h, 0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    reduced.StretchToDC(*gdi, x, y, w, h);
  } else {
    bitmap->StretchToDC(*gdi, x, y, w, h);
  }
  if (!dc) ReleaseGDI(gdi);
}

void PKPageView::BlitBitmapRect(KxGdi* dc, int x, int y, int w, int h, PKBitmap* bitmap, int sx, int sy, int sw,
                                int sh) {
  if (!bitmap || !bitmap->GetPixels() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  KxGdi* gdi = dc ? dc : (m_hWnd ? GetGDI() : nullptr);
  if (!gdi) return;
  if (sw > w && sh > h) {
    // sy counts from the bottom row (the system's convention); the kernels count from the top.
    PKBitmap reduced;
    reduced.Create(w, h, 24);
    bitmap->StretchTo(&reduced, 0, 0, w, h, sx, bitmap->GetHeight() - sy - sh, sw, sh);
    reduced.StretchToDC(*gdi, x, y, w, h);
  } else {
    bitmap->StretchToDC(*gdi, x, y, w, h, sx, sy, sw, sh);
  }
  if (!dc) ReleaseGDI(gdi);
}

}  // namespace PKTOOL
