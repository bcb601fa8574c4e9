// Quadrilateral resampling: every target pixel inside the target quadrilateral
// is traced back into the source through the inverse bilinear mapping, with
// two shortcuts for a rectangular selection that stays an upright rectangle.
#include "PKSelectArea.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxException.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"
#include "PKQuadMap.h"
#include "PKQuadMapRow.h"

namespace PKTOOL {

namespace {

// Round half away from zero.
int Nearest(double v) { return v >= 0 ? int(v + 0.5) : -int(-v + 0.5); }

// Puts source s over target t. An empty source leaves the target as it is. At 8 bits the two add
// up without passing 255: s = 100 on t = 50 gives 255 - (205 * 155 >> 8) = 131.
uint32_t Blend(int depth, uint32_t s, uint32_t t) {
  if (depth == 1 || depth == 2) return s != 0 ? s : t;
  if (depth == 8) {
    if (s == 0) return t;
    return 255 - (((255 - t) * (255 - s)) >> 8);
  }
  const uint32_t sa = s >> 24;
  if (sa == 0) return t;
  const uint32_t ta = t >> 24;
  // The source counts only as far as the target is see-through: over an opaque target g is 0 and
  // the colour stays. Over clear white, an opaque source channel of 100 has g = 255 and gives 255
  // - 154 = 101.
  const uint32_t g = ((sa + 1) * (255 - ta)) >> 8;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int tc = int((t >> shift) & 0xFF), sc = int((s >> shift) & 0xFF);
    // The source is taken off the target channel, so a clear target is expected to hold white; the
    // floor at 0 stops a darker one from wrapping round.
    const int c = std::max(0, tc - int(((255 - sc) * g) >> 8));
    out |= uint32_t(c) << shift;
  }
  const uint32_t alpha = 255 - (((255 - sa) * (255 - ta)) >> 8);
  return out | (alpha << 24);
}

// Raw pixel values of one depth; images of different depths meet through colour words.
uint32_t Read(KxVOffscreen* image, int depth) {
  switch (depth) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    case 8: return image->Get8BitColor();
    case 16: return image->Get16BitColor();
    case 24: return image->Get24BitColor();
    default: return image->Get32BitColor();
  }
}

void Write(KxVOffscreen* image, int depth, uint32_t value) {
  switch (depth) {
    case 1: image->Set1BitColor(uint8_t(value)); return;
    case 2: image->Set2BitColor(uint8_t(value)); return;
    case 8: image->Set8BitColor(uint8_t(value)); return;
    case 16: image->Set16BitColor(value); return;
    case 24: image->Set24BitColor(value); return;
    default: image->Set32BitColor(value); return;
  }
}

// The caller may pass null when it does not want the box. An empty box is replaced, not united, so
// its zero corner cannot stretch the result to the origin.
void Grow(KxRect* changed, const KxRect& r) {
  if (!changed || r.IsRectEmpty()) return;
  if (changed->IsRectEmpty())
    *changed = r;
  else
    changed->UnionRect(*changed, r);
}

// The columns of row y (quad coordinates) the quadrilateral can cover: its
// four edges are straight, so every covered pixel lies between the leftmost
// and rightmost edge crossings. Rows two either side are taken too, since the
// mapping counts pixels from a corner moved back by one where that corner is
// the largest. False when the row is clear of the quadrilateral.
bool RowSpan(const KxPoint* q, int y, int* from, int* to) {
  // Inverted limits mean that no edge has been met yet; if they are still inverted at the end, the
  // row is clear.
  double lo = 1e300, hi = -1e300;
  for (int r = y - 2; r <= y + 2; ++r)
    for (int i = 0; i < 4; ++i) {
      const KxPoint& p0 = q[i];
      const KxPoint& p1 = q[(i + 1) % 4];
      if (r < std::min(p0.y, p1.y) || r > std::max(p0.y, p1.y)) continue;
      // A level edge has no single crossing and would divide by zero below, so both of its ends
      // count.
      if (p0.y == p1.y) {
        lo = std::min({lo, double(p0.x), double(p1.x)});
        hi = std::max({hi, double(p0.x), double(p1.x)});
        continue;
      }
      // On an edge from (0, 0) to (10, 20), row 5 crosses at 2.5. The span is only a bound: with
      // lo = 2.5 and hi = 7.5 the columns are 0 to 10, and the mapping still decides which pixels
      // are inside.
      const double x = p0.x + double(r - p0.y) * (p1.x - p0.x) / (p1.y - p0.y);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  if (lo > hi) return false;
  *from = int(std::floor(lo)) - 2;
  *to = int(std::ceil(hi)) + 2;
  return true;
}

// The general path for 8-bit images at one grid step without a mask: rows of
// the target and the source are read and written through their block memory,
// moving a cursor only when a pixel lies in another block.
void ResampleBytes(const PKSelectArea::ResampleArgs& args, const _QUADMAPINFO& mapping,
                   const PKQuadPerspective& perspectiveIn) {
  // Local copies: the byte stores below could otherwise alias them and force reloads.
  const PKSelectArea::ResampleArgs a = args;
  const _QUADMAPINFO map = mapping;
  const PKQuadPerspective perspective = perspectiveIn;
  KxVOffscreen* src = a.source;
  KxVOffscreen* dst = a.target;
  // Both locks last to the end of the function and so cover each use of the block pointers kept
  // between pixels.
  KxVOffscreenAutoLock targetLock(dst, 1);
  KxVOffscreenAutoLock sourceLock(src, 0);
  const int tw = dst->GetWidth(), th = dst->GetHeight();
  const int sw = src->GetWidth(), sh = src->GetHeight();
  const int stride = dst->GetBlockRowBytes(), sstride = src->GetBlockRowBytes();
  const KxPoint& s0 = a.sourceQuad[0];
  KxRect sblock(0, 0, 0, 0), tblock(0, 0, 0, 0);
  const uint8_t* sbase = nullptr;
  uint8_t* tbase = nullptr;
  // Tells "block not looked up yet" from "block looked up and without memory". The second leaves
  // sbase null and reads as 0 without asking again until the position leaves sblock.
  bool sknown = false;
  KxRect changed;
  PKQuadRowSource rows;
  rows.map = &map;
  rows.perspective = a.perspective ? &perspective : nullptr;
  rows.width = a.width, rows.height = a.height;
  // The same sum that sourceAt makes in ResampleQuad, with the division gone because this path
  // runs only at step 1.
  rows.addX = s0.x + a.ox - a.dx, rows.addY = s0.y + a.oy - a.dy;
  // Source positions are worked out a run of points at a time.
  constexpr int kRun = 256;
  int32_t runX[kRun], runY[kRun];
  uint8_t inside[kRun];
  for (int y = a.top; y <= a.bottom; ++y) {
    const int ty = y - a.dy;
    if (ty < 0 || ty >= th) continue;
    int xFrom, xTo;
    // RowSpan works in quad coordinates, so a.oy comes off here and a.ox goes back onto the
    // columns below.
    if (!RowSpan(a.targetQuad, y - a.oy, &xFrom, &xTo)) continue;
    // Only the columns of the target.
    xFrom = std::max({a.left, xFrom + a.ox, a.dx});
    // Clamping to the target here saves a bounds test on tx in the inner loop: with a.dx = 100 and
    // a width of 50, the columns run from 100 to 149.
    xTo = std::min({a.right, xTo + a.ox, tw - 1 + a.dx});
    int first = -1, last = -1;
    const double dy = double(y - a.oy - map.origin.y);
    for (int run = xFrom; run <= xTo; run += kRun) {
      // The last run is shorter: a span of 600 columns is mapped as 256, 256 and 88.
      const int n = std::min(kRun, xTo - run + 1);
      PKMapQuadRow(rows, double(run - a.ox - map.origin.x), dy, n, runX, runY, inside);
      for (int i = 0; i < n; ++i) {
        if (!inside[i]) continue;
        const int tx = run + i - a.dx;
        const int sx = runX[i], sy = runY[i];
        uint8_t value = 0;
        // A position outside the source keeps value 0. Without blending that 0 is still written
        // and clears the target pixel.
        if (sx >= 0 && sy >= 0 && sx < sw && sy < sh) {
          if (!sknown || sx < sblock.left || sx >= sblock.right || sy < sblock.top || sy >= sblock.bottom) {
            src->MoveCursor(sx, sy);
            uint8_t* base = nullptr;
            // With no block to describe, the cached area shrinks to this one pixel, so the next
            // different position is looked up afresh.
            if (!src->GetCurrentBlock(sblock, base)) sblock = KxRect(sx, sy, sx + 1, sy + 1);
            sbase = base;
            sknown = true;
          }
          if (sbase) value = sbase[(sy - sblock.top) * sstride + (sx - sblock.left)];
        }
        if (!tbase || tx < tblock.left || tx >= tblock.right || ty < tblock.top || ty >= tblock.bottom) {
          dst->MoveCursor(tx, ty);
          uint8_t* base = nullptr;
          dst->GetCurrentBlock(tblock, base);
          tbase = base;
          // Without target memory the pixel is skipped and left out of the changed box; the null
          // pointer makes the next pixel try again.
          if (!tbase) continue;
        }
        uint8_t& out = tbase[(ty - tblock.top) * stride + (tx - tblock.left)];
        out = a.blend ? uint8_t(Blend(8, value, out)) : value;
        if (first < 0) first = tx;
        last = tx;
      }
    }
    // One box per row from its first to its last written column, with last + 1 because right edges
    // are exclusive.
    if (first >= 0) Grow(&changed, KxRect(first, ty, last + 1, ty + 1));
  }
  Grow(a.changed, changed);
}

// A target coordinate at the reduced resolution.
int Reduce(int v, double from, double to) { return qzDouble2Int(v / from * to); }

// The image of the reduced form: the target's depth at the lower resolution,
// its size scaled the same way. Null when it cannot be made.
KxVOffscreen* MakeReduced(KxVOffscreen* target, double resolution) {
  const double from = target->GetResolution();
  const int w = Reduce(target->GetWidth(), from, resolution), h = Reduce(target->GetHeight(), from, resolution);
  // A small target can shrink to nothing; the null sends the caller on to full resolution.
  if (w <= 0 || h <= 0) return nullptr;
  KxVOffscreen* image = nullptr;
  try {
    image = KxVOffscreen::CreateOffscreen(target->GetBitCount());
    image->Create(kxGetVirtualMemory(), w, h, resolution);
  } catch (const KxException&) {
    KxVOffscreen::DeleteOffscreen(image);
    return nullptr;
  }
  return image;
}

}  // namespace

// Returns null when the drawing went into a.target or there was nothing to draw. A non-null result
// is a new image holding the drawing at the lower resolution, with a.target unchanged, and it
// belongs to the caller.
KxVOffscreen* PKSelectArea::ResampleQuad(const ResampleArgs& a) {
  if (!a.target || !a.source) return nullptr;
  if (IsDegenerateQuad(a.targetQuad)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  const int f = std::max(1, a.step);
  _QUADMAPINFO local;
  const _QUADMAPINFO* map = a.mapping;
  // A mapping passed in must have been built from the same targetQuad, since the two are used
  // together below.
  if (!map) {
    SetQuadMapInfo(&local, a.targetQuad);
    map = &local;
  }
  const KxPoint* t = a.targetQuad;
  const KxPoint& s0 = a.sourceQuad[0];
  auto sourceAt = [&](double u, double v, int& sx, int& sy) {
    // u and v are fractions of the selection's size. With a.width = 400, u = 0.5, s0.x = 100, no
    // offsets and f = 4, the source column is (200 + 100) / 4 = 75.
    sx = (int(a.width * u) + s0.x + a.ox) / f - a.dx;
    sy = (int(a.height * v) + s0.y + a.oy) / f - a.dy;
  };

  // An upright rectangle of a rectangular selection: one copy or one scaling.
  const int minx = std::min({t[0].x, t[1].x, t[2].x, t[3].x}), maxx = std::max({t[0].x, t[1].x, t[2].x, t[3].x});
  const int miny = std::min({t[0].y, t[1].y, t[2].y, t[3].y}), maxy = std::max({t[0].y, t[1].y, t[2].y, t[3].y});
  // The corners must run top-left, bottom-left, bottom-right, top-right; a mirrored or
  // quarter-turned rectangle fails this and takes the general path.
  const bool upright = t[0] == KxPoint(minx, miny) && t[1] == KxPoint(minx, maxy) && t[2] == KxPoint(maxx, maxy) &&
                       t[3] == KxPoint(maxx, miny);
  // The shortcut moves whole rectangles without looking at a.mask, so the selection itself must
  // fill its rectangle.
  if (upright && vectorExtent == 0 && (temporarySelection == 1 || (GetImage() && IsRectFullySelected()))) {
    int right = a.right, bottom = a.bottom;
    // Here the right and bottom become exclusive ends, unlike in the pixel loops. With maxx = 20,
    // f = 1 and a.dx = 0, an a.right of 20 or of 21 gives x1 = 20.
    if (maxx < right) --right;
    if (maxy < bottom) --bottom;
    const int x0 = std::max(0, a.left / f - a.dx);
    const int x1 = std::min(a.target->GetWidth(), Nearest(double(right) / f - a.dx));
    const int y0 = std::max(0, a.top / f - a.dy);
    const int y1 = std::min(a.target->GetHeight(), Nearest(double(bottom) / f - a.dy));
    if (x0 >= x1 || y0 >= y1) return nullptr;
    double u = 0, v = 0;
    // (x0 + a.dx) * f - a.ox leads from a target pixel back to quad coordinates. It is done after
    // the clamping, so a part cut off at the target's edge is cut off the source as well.
    MapPointInQuad(map, (x0 + a.dx) * f - a.ox, (y0 + a.dy) * f - a.oy, &u, &v);
    int sx, sy;
    sourceAt(u, v, sx, sy);
    const int sourceW = a.sourceQuad[3].x - s0.x, sourceH = a.sourceQuad[1].y - s0.y;
    // Equal sizes mean a plain move, which needs only the source's start and copies pixels
    // unscaled.
    if (maxx - minx == sourceW && maxy - miny == sourceH) {
      a.target->CommonCopy(x0, y0, x1 - x0, y1 - y0, a.source, sx, sy, 0, a.blend);
      Grow(a.changed, KxRect(x0, y0, x1, y1));
      return nullptr;
    }
    // Mapping the clipped end too keeps the scale right when only part of the rectangle is drawn.
    MapPointInQuad(map, (x1 + a.dx) * f - a.ox, (y1 + a.dy) * f - a.oy, &u, &v);
    int ex, ey;
    sourceAt(u, v, ex, ey);
    const double tr = a.target->GetResolution();
    if (a.reduced == 1 && a.resolution > 0 && a.resolution < tr) {
      if (KxVOffscreen* small = MakeReduced(a.target, a.resolution)) {
        try {
          // Both edges are reduced and the size is their difference, so rectangles that share an
          // edge still meet in the small image.
          const int rx0 = Reduce(x0, tr, a.resolution), ry0 = Reduce(y0, tr, a.resolution);
          const int rx1 = Reduce(x1, tr, a.resolution), ry1 = Reduce(y1, tr, a.resolution);
          small->ChangeResolution2(rx0, ry0, rx1 - rx0, ry1 - ry0, a.source, sx, sy, ex - sx, ey - sy,
                                   KxVOffscreen::CHANGE_RESOLUTION_LOW, a.blend);
          // The box is in pixels of a.target, not of the small image, as on the other paths.
          Grow(a.changed, KxRect(x0, y0, x1, y1));
          return small;
        } catch (const KxException&) {
          // After a failure the small image is dropped and the scaling below runs at full
          // resolution instead.
          KxVOffscreen::DeleteOffscreen(small);
        }
      }
    }
    a.target->ChangeResolution2(x0, y0, x1 - x0, y1 - y0, a.source, sx, sy, ex - sx, ey - sy,
                                KxVOffscreen::CHANGE_RESOLUTION_LOW, a.blend);
    Grow(a.changed, KxRect(x0, y0, x1, y1));
    return nullptr;
  }

  const PKQuadPerspective perspective(t);
  const double tr = a.target->GetResolution();
  if (a.reduced == 1 && a.resolution > 0 && a.resolution < tr) {
    if (KxVOffscreen* small = MakeReduced(a.target, a.resolution)) {
      try {
        // If this throws, the loops below draw at full resolution. ResampleReduced touches
        // a.changed only at its end, so a broken-off attempt leaves no box behind.
        ResampleReduced(a, *map, perspective, small);
        return small;
      } catch (const KxException&) {
        KxVOffscreen::DeleteOffscreen(small);
      }
    }
  }
  const int depth = a.source->GetBitCount();
  // ResampleBytes knows neither steps nor masks, and it copies bytes with no conversion, so both
  // images must be 8-bit.
  if (depth == 8 && a.target->GetBitCount() == 8 && f == 1 && !a.mask) {
    ResampleBytes(a, *map, perspective);
    return nullptr;
  }
  // Equal depths exchange raw values; an 8-bit source and a 32-bit target, say, both go through
  // the 32-bit accessors.
  const int raw = a.target->GetBitCount() == depth ? depth : 32;
  KxVOffscreenAutoLock targetLock(a.target, 1);
  KxVOffscreenAutoLock sourceLock(a.source, 0);
  KxVOffscreenAutoLock maskLock;
  if (a.mask) maskLock.Lock(a.mask, 0);
  const int tw = a.target->GetWidth(), th = a.target->GetHeight();
  const int sw = a.source->GetWidth(), sh = a.source->GetHeight();
  KxRect changed;
  for (int y = a.top; y <= a.bottom; y += f) {
    const int ty = y / f - a.dy;
    if (ty < 0 || ty >= th) continue;
    for (int x = a.left; x <= a.right; x += f) {
      const int tx = x / f - a.dx;
      if (tx < 0 || tx >= tw) continue;
      if (a.mask) {
        // The mask is looked up at the undivided grid position, so its pixels are grid pixels even
        // when f is above 1. Grid points outside it are not drawn.
        const int mx = x - a.maskOrigin.x, my = y - a.maskOrigin.y;
        if (mx < 0 || my < 0 || mx >= a.mask->GetWidth() || my >= a.mask->GetHeight()) continue;
        a.mask->MoveCursor(mx, my);
        if (a.mask->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
      }
      double u, v;
      // Points outside the quadrilateral leave the target as it was, even without blending.
      if (!MapPointInQuad(map, x - a.ox, y - a.oy, &u, &v)) continue;
      // Adjusts u and v in place, so it has to stand between the mapping and sourceAt.
      if (a.perspective) perspective.Apply(u, v);
      int sx, sy;
      sourceAt(u, v, sx, sy);
      uint32_t value = 0;
      if (sx >= 0 && sy >= 0 && sx < sw && sy < sh) {
        a.source->MoveCursor(sx, sy);
        value = Read(a.source, raw);
      }
      a.target->MoveCursor(tx, ty);
      if (a.blend) value = Blend(raw, value, Read(a.target, raw));
      Write(a.target, raw, value);
      Grow(&changed, KxRect(tx, ty, tx + 1, ty + 1));
    }
  }
  Grow(a.changed, changed);
  return nullptr;
}

void PKSelectArea::ResampleReduced(const ResampleArgs& a, const _QUADMAPINFO& map, const PKQuadPerspective& perspective,
                                   KxVOffscreen* small) {
  // Each pixel of the smaller image is written once: a grid row or column is
  // handled only when it lands on another small row or column than the last.
  const int f = std::max(1, a.step);
  const double tr = a.target->GetResolution();
  const int depth = a.source->GetBitCount();
  const int raw = small->GetBitCount() == depth ? depth : 32;
  KxVOffscreenAutoLock targetLock(small, 1);
  KxVOffscreenAutoLock sourceLock(a.source, 0);
  KxVOffscreenAutoLock maskLock;
  if (a.mask) maskLock.Lock(a.mask, 0);
  const int sw = a.source->GetWidth(), sh = a.source->GetHeight();
  const int rw = small->GetWidth(), rh = small->GetHeight();
  const KxPoint& s0 = a.sourceQuad[0];
  KxRect changed;
  // No row in range can equal this start value, so the first one that falls inside the small image
  // is handled.
  int lastRow = INT32_MIN;
  for (int y = a.top; y <= a.bottom; y += f) {
    const int ry = Reduce(y / f - a.dy, tr, a.resolution);
    if (ry == lastRow || ry < 0 || ry >= rh) continue;
    lastRow = ry;
    int lastColumn = INT32_MIN;
    for (int x = a.left; x <= a.right; x += f) {
      const int rx = Reduce(x / f - a.dx, tr, a.resolution);
      if (rx == lastColumn || rx < 0 || rx >= rw) continue;
      // Recorded before the mask and quadrilateral tests: the first grid point that lands on a
      // small pixel decides it, and later points on that column are passed over even if this one
      // is rejected.
      lastColumn = rx;
      if (a.mask) {
        const int mx = x - a.maskOrigin.x, my = y - a.maskOrigin.y;
        if (mx < 0 || my < 0 || mx >= a.mask->GetWidth() || my >= a.mask->GetHeight()) continue;
        a.mask->MoveCursor(mx, my);
        if (a.mask->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
      }
      double u, v;
      if (!MapPointInQuad(&map, x - a.ox, y - a.oy, &u, &v)) continue;
      if (a.perspective) perspective.Apply(u, v);
      // Must stay in step with sourceAt in ResampleQuad, or the reduced drawing would shift
      // against the full one.
      const int sx = (int(a.width * u) + s0.x + a.ox) / f - a.dx;
      const int sy = (int(a.height * v) + s0.y + a.oy) / f - a.dy;
      uint32_t value = 0;
      if (sx >= 0 && sy >= 0 && sx < sw && sy < sh) {
        a.source->MoveCursor(sx, sy);
        value = Read(a.source, raw);
      }
      small->MoveCursor(rx, ry);
      if (a.blend) value = Blend(raw, value, Read(small, raw));
      Write(small, raw, value);
      Grow(&changed, KxRect(x / f - a.dx, y / f - a.dy, x / f - a.dx + 1, y / f - a.dy + 1));
    }
  }
  Grow(a.changed, changed);
}

}  // namespace PKTOOL
