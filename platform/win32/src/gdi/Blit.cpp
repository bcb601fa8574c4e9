// Block transfers: BitBlt, StretchBlt, TransparentBlt, StretchDIBits and
// SetDIBitsToDevice, with ternary raster operations, mirroring by negative
// extents and the stretch modes. One sampler serves them all; plain copies
// between surfaces of one format take a row-copy fast path.
#include <algorithm>
#include <cstring>

#include "DibFormat.h"
#include "Shapes.h"

namespace pk::gdi {
namespace {

// Bit i of the code is the result for pattern, source and destination bits 4, 2 and 1 of i, so the
// high nibble holds the cases with pattern 1. Equal nibbles mean the pattern makes no difference:
// 0xCC gives C and C, so false; 0xF0 gives F and 0, so true.
bool usesPattern(unsigned code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
// The same test for the source: shifting by 2 lays the source-1 cases over the source-0 cases that
// 0x33 selects. 0xCC compares 0x33 with 0x00 and needs a source; 0xF0 compares 0x30 with 0x30 and
// does not.
bool usesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }

// Closed forms for common codes; the rest go through the eight-term loop of rop3Apply. The
// inverting forms also set bits above the surface's depth, so the caller must mask the result
// before storing it.
inline uint32_t rop3Fast(unsigned code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xBB: return ~s | d;
    case 0xC0: return p & s;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xB8: return (p & ~s) | (s & d);  // pattern where the source is 0
    // The mirror case of 0xB8: pattern where the source is 1, destination kept where it is 0.
    case 0xE2: return (d & ~s) | (p & s);
  }
  return rop3Apply(code, p, s, d);
}

// How source raw values become destination raw values.
struct Converter {
  // Both surfaces are borrowed and must outlive the converter.
  const Surface* src;
  const Surface* dst;
  enum Kind { Same, Lookup, MonoToColour, ColourToMono, General } kind = General;
  // Lookup only: destination raw value by source raw value.
  std::vector<uint32_t> table;
  uint32_t monoBgColour = 0;  // colour -> mono: the source background colour
  uint32_t apply(uint32_t raw) const {
    switch (kind) {
      case Same: return raw;
      // A raw value beyond a short colour table becomes 0 instead of reading past the end.
      case Lookup: return raw < table.size() ? table[raw] : 0;
      case ColourToMono: return (src->toColor(raw) & 0xFFFFFF) == monoBgColour ? 1u : 0u;
      default: return convertRaw(*src, raw, *dst);
    }
  }
};

// The tests run from special to general, so the order matters: a monochrome device bitmap also has
// bpp <= 8 and would otherwise be converted through its palette. Mono to mono matches neither of
// the first two cases and does use the palettes. DIB sources come without a srcDC, hence without a
// background colour, and are converted by colour even into a monochrome bitmap.
Converter makeConverter(const Surface& src, const DC* srcDC, const Surface& dst, const DC& dstDC) {
  Converter c{&src, &dst};
  bool dstMono = dst.bpp == 1 && dst.monoDevice;
  if (src.monoDevice && !dstMono) {
    // Monochrome source: 0 takes the destination's text colour, 1 its background.
    c.kind = Converter::Lookup;
    c.table = {dst.toRaw(dstDC.textColor), dst.toRaw(dstDC.bkColor)};
  } else if (dstMono && !src.monoDevice && srcDC) {
    // Into monochrome: the source's background colour becomes 1 (white), all else 0.
    c.kind = Converter::ColourToMono;
    c.monoBgColour = srcDC->bkColor & 0xFFFFFF;
  } else if (src.bpp == dst.bpp && src.bpp > 8) {
    // Above 8 bits the raw value holds the colour itself, so equal depths need no conversion.
    // Indexed surfaces of equal depth cannot go this way, as their palettes may differ.
    c.kind = Converter::Same;
  } else if (src.bpp == 32 && dst.bpp == 24) {
    c.kind = Converter::General;
  } else if (src.bpp <= 8) {
    c.kind = Converter::Lookup;
    c.table.resize(src.palette.size());
    for (size_t i = 0; i < c.table.size(); ++i) {
      // An entry that is identical in both palettes keeps its index. toRaw searches by colour, so
      // with the same colour at 3 and 9 it could answer only one of them and the other index would
      // be lost.
      if (dst.bpp == src.bpp && dst.palette.size() == src.palette.size() &&
          std::memcmp(&dst.palette[i], &src.palette[i], sizeof(RGBQUAD)) == 0)
        c.table[i] = (uint32_t)i;
      else
        c.table[i] = dst.toRaw(src.toColor((uint32_t)i));
    }
  }
  // Pairs that matched no case, such as 16 or 24 to 32 bits, keep General and convert each pixel
  // through convertRaw.
  return c;
}

struct BlitJob {
  // Destination rectangle in surface coordinates (normalised) and source rectangle
  // in the source's top-down pixel coordinates (normalised); flips mirror the mapping.
  int dx, dy, dw, dh;
  int sx, sy, sw, sh;
  // Toggled by both setupDest and setupSource, so negative extents on both sides cancel out.
  bool flipX = false, flipY = false;
  DWORD rop = SRCCOPY;
  int stretchMode = COLORONCOLOR;
  bool transparent = false;
  // Only the low 24 bits take part in the comparison.
  COLORREF key = 0;
};

// Source column for destination offset i (nearest sample at pixel centres).
inline int mapIndex(int i, int dn, int sn, bool flip) {
  // Scales the centre of pixel i, (i + 0.5) * sn / dn, in whole numbers. Halving 4 columns to 2
  // reads columns 1 and 3; doubling 2 to 4 reads 0, 0, 1, 1. For i in 0 .. dn - 1 the result stays
  // within 0 .. sn - 1.
  int j = (int)(((int64_t)(2 * i + 1) * sn) / (2 * (int64_t)dn));
  return flip ? sn - 1 - j : j;
}

// Expects extents already made positive by setupDest and setupSource. srcDC is null for DIB
// sources and matters only for the background colour when converting to monochrome.
void runBlit(DC& dc, const Surface& srcIn, const DC* srcDC, const BlitJob& job) {
  if (!dc.surface || job.dw <= 0 || job.dh <= 0) return;
  Surface& dst = *dc.surface;
  unsigned code = (job.rop >> 16) & 0xFF;
  bool needSrc = usesSource(code);
  bool needPat = usesPattern(code);
  // Without a source the operation is a pattern fill, and srcIn is not looked at; StretchBlt
  // relies on this when it passes an empty surface.
  if (!needSrc) {
    Paint p;
    bool have = needPat && brushPaint(dc, dc.brush, p);
    // Raster operations paint the background of a hatch too, whatever the background mode.
    if (have) p.hatchTransparent = false;
    patRegion(dc, Region(RECT{job.dx, job.dy, job.dx + job.dw, job.dy + job.dh}), have ? &p : nullptr, job.rop);
    return;
  }
  // A blit within one surface reads from a snapshot, so overlapping moves work.
  Surface copy;
  const Surface* src = &srcIn;
  // Comparing the pixel memory rather than the DCs also catches two DCs that draw on the same
  // surface.
  if (srcIn.bits == dst.bits) {
    // The copy keeps the row order, so the block copy below puts every row where row() looks for
    // it. If memory runs out, the destination is left as it was.
    if (!copy.allocate(srcIn.width, srcIn.height, srcIn.bpp, srcIn.bottomUp)) return;
    std::memcpy(copy.bits, srcIn.bits, srcIn.byteSize());
    // makeConverter reads the palette and the mono flag, so the snapshot needs them as much as the
    // pixels.
    copy.palette = srcIn.palette;
    copy.monoDevice = srcIn.monoDevice;
    src = &copy;
  }
  Paint pat;
  if (needPat) {
    // A null or hollow brush counts as black when the operation needs a pattern.
    if (!brushPaint(dc, dc.brush, pat)) pat = solidPaint(dc, 0);
    pat.hatchTransparent = false;
  }
  // Must come after the snapshot is chosen, since the converter keeps the pointer to its source.
  Converter conv = makeConverter(*src, srcDC, dst, dc);
  uint32_t mask = depthMask(dst.bpp);

  // Everything below walks the boxes of this region, so destination pixels need no further bounds
  // checks and x - job.dx is a valid index into colMap.
  Region area = dc.drawable();
  area.intersectRect(RECT{job.dx, job.dy, job.dx + job.dw, job.dy + job.dh});
  int n = 0;
  const pixman_box32_t* boxes = area.boxes(&n);

  bool unscaled = job.dw == job.sw && job.dh == job.sh && !job.flipX && !job.flipY;
  // Shrinking along one axis is enough to combine pixels. Transparent blits stay with single
  // samples, because the key is compared with one source pixel.
  bool shrinkCombine = !unscaled && (job.sw > job.dw || job.sh > job.dh) && job.stretchMode != COLORONCOLOR &&
                       !job.transparent;
  // The column mapping is the same for all rows, so it is worked out once. A single column outside
  // the source clears colsInRange and sends the 32-bit path to its checked loop.
  std::vector<int> colMap((size_t)job.dw);
  bool colsInRange = true;
  for (int i = 0; i < job.dw; ++i) {
    int c = job.sx + mapIndex(i, job.dw, job.sw, job.flipX);
    colMap[(size_t)i] = c;
    if (c < 0 || c >= src->width) colsInRange = false;
  }

  for (int b = 0; b < n; ++b) {
    // Reset for each box, because the row above is only known to be filled within the current
    // box's columns.
    int lastSrow = -1;
    for (int y = boxes[b].y1; y < boxes[b].y2; ++y) {
      int ry = y - job.dy;
      int srow = job.sy + (unscaled ? ry : mapIndex(ry, job.dh, job.sh, job.flipY));
      // Where the source rectangle reaches beyond the source, the destination keeps its pixels.
      if (srow < 0 || srow >= src->height) continue;
      int x0 = boxes[b].x1, x1 = boxes[b].x2;
      // Fast path: plain copy between equal formats.
      if (unscaled && code == 0xCC && conv.kind == Converter::Same && src->bpp == dst.bpp && !job.transparent) {
        // Clips the span to the source and moves the destination start by the same amount: columns
        // -3 .. 7 of a source 5 wide become 0 .. 5, written from x0 + 3 on.
        int sx0 = job.sx + (x0 - job.dx), sx1 = sx0 + (x1 - x0);
        int cx0 = std::max(sx0, 0), cx1 = std::min(sx1, src->width);
        if (cx1 > cx0) {
          // Whole bytes are certain here, as Converter::Same is chosen only above 8 bits.
          int bytes = dst.bpp / 8;
          std::memcpy(dst.row(y) + (size_t)(x0 + cx0 - sx0) * bytes, src->row(srow) + (size_t)cx0 * bytes,
                      (size_t)(cx1 - cx0) * bytes);
        }
        continue;
      }
      // Fast path: scaled plain copy between 32-bit surfaces. An enlarged row
      // that repeats the source row of the row above is copied from it.
      if (code == 0xCC && conv.kind == Converter::Same && src->bpp == 32 && dst.bpp == 32 && !job.transparent &&
          !shrinkCombine) {
        uint32_t* drow = reinterpret_cast<uint32_t*>(dst.row(y));
        // The first row of a box has no finished row above it, so it is always sampled.
        if (y > boxes[b].y1 && srow == lastSrow) {
          std::memcpy(drow + x0, reinterpret_cast<uint32_t*>(dst.row(y - 1)) + x0, (size_t)(x1 - x0) * 4);
          continue;
        }
        lastSrow = srow;
        const uint32_t* sp = reinterpret_cast<const uint32_t*>(src->row(srow));
        const int* map = colMap.data() - job.dx;
        if (colsInRange) {
          for (int x = x0; x < x1; ++x) drow[x] = sp[map[x]];
        } else {
          for (int x = x0; x < x1; ++x) {
            int scol = map[x];
            // As unsigned, a negative column becomes a huge number, so one comparison covers both
            // ends.
            if ((unsigned)scol < (unsigned)src->width) drow[x] = sp[scol];
          }
        }
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        int scol = colMap[(size_t)(x - job.dx)];
        if (scol < 0 || scol >= src->width) continue;
        uint32_t sraw = src->getRaw(scol, srow);
        // Compared as colours, not raw values: the alpha byte is ignored, and palette entries of
        // equal colour are all transparent.
        if (job.transparent && (src->toColor(sraw) & 0xFFFFFF) == (job.key & 0xFFFFFF)) continue;
        uint32_t s;
        if (shrinkCombine) {
          // Combine every source pixel that falls on this destination pixel.
          int i = x - job.dx, j = ry;
          // Half-open source range of this pixel. Shrinking 5 columns to 2 gives 0 .. 2 and 2 ..
          // 5, with no gap or overlap. If this axis is enlarged the two ends can coincide, and the
          // max keeps one pixel in the range.
          int ca = (int)((int64_t)i * job.sw / job.dw), cb = std::max(ca + 1, (int)((int64_t)(i + 1) * job.sw / job.dw));
          int ra = (int)((int64_t)j * job.sh / job.dh), rb = std::max(ra + 1, (int)((int64_t)(j + 1) * job.sh / job.dh));
          // Mirroring turns the ends round, hence the swap first: of 5 columns, the range 0 .. 2
          // becomes 3 .. 5.
          if (job.flipX) std::swap(ca, cb), ca = job.sw - ca, cb = job.sw - cb;
          if (job.flipY) std::swap(ra, rb), ra = job.sh - ra, rb = job.sh - rb;
          uint64_t sr = 0, sg = 0, sb = 0, cnt = 0;
          // Starts from the value that leaves the combination unchanged: all ones for AND, zero
          // for OR.
          uint32_t acc = job.stretchMode == BLACKONWHITE ? 0xFFFFFFFFu : 0;
          for (int yy = job.sy + ra; yy < job.sy + rb; ++yy) {
            if (yy < 0 || yy >= src->height) continue;
            for (int xx = job.sx + ca; xx < job.sx + cb; ++xx) {
              if (xx < 0 || xx >= src->width) continue;
              uint32_t v = src->getRaw(xx, yy);
              if (job.stretchMode == HALFTONE) {
                // Colours are averaged, since the mean of palette indices would mean nothing.
                COLORREF c = src->toColor(v);
                sr += c & 0xFF, sg += (c >> 8) & 0xFF, sb += (c >> 16) & 0xFF;
              } else {
                // Converted before combining, so AND and OR act on destination raw values.
                uint32_t cv = conv.apply(v);
                acc = job.stretchMode == BLACKONWHITE ? (acc & cv) : (acc | cv);
              }
              ++cnt;
            }
          }
          // Also keeps the division below from a zero count.
          if (!cnt) continue;
          // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
          // 3.
          if (job.stretchMode == HALFTONE)
            s = dst.toRaw(RGB((sr + cnt / 2) / cnt, (sg + cnt / 2) / cnt, (sb + cnt / 2) / cnt));
          else
            s = acc;
        } else {
          s = conv.apply(sraw);
        }
        if (code == 0xCC) {
          dst.putRaw(x, y, s & mask);
        } else {
          uint32_t p = needPat ? pat.at(x, y) : 0;
          dst.putRaw(x, y, rop3Fast(code, p, s, dst.getRaw(x, y)) & mask);
        }
      }
    }
  }
}

// Normalises a destination rectangle given in logical units into the job.
bool setupDest(const DC& dc, int x, int y, int w, int h, BlitJob& job) {
  // Only the corner goes through the origins. Extents are used as they are, because MM_TEXT is the
  // one mapping mode SetMapMode accepts.
  POINT a = toSurface(dc, x, y);
  job.dx = a.x;
  job.dy = a.y;
  job.dw = w;
  job.dh = h;
  // A negative extent runs from x back to x + w + 1 and mirrors the image.
  if (job.dw < 0) job.dx += job.dw + 1, job.dw = -job.dw, job.flipX = !job.flipX;
  // With y = 10 and h = -4 this gives dy = 7 and dh = 4, covering rows 7 to 10.
  if (job.dh < 0) job.dy += job.dh + 1, job.dh = -job.dh, job.flipY = !job.flipY;
  // False means an empty destination; each caller decides what to return for it.
  return job.dw > 0 && job.dh > 0;
}

// Takes top-down pixel coordinates. Zero extents pass through unchanged, so callers have to rule
// them out before runBlit.
void setupSource(int sx, int sy, int sw, int sh, BlitJob& job) {
  job.sx = sx;
  job.sy = sy;
  job.sw = sw;
  job.sh = sh;
  if (job.sw < 0) job.sx += job.sw + 1, job.sw = -job.sw, job.flipX = !job.flipX;
  if (job.sh < 0) job.sy += job.sh + 1, job.sh = -job.sh, job.flipY = !job.flipY;
}

}  // namespace
}  // namespace pk::gdi

using namespace pk::gdi;

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  DC* d = findDC(dest);
  if (!d) return FALSE;
  unsigned code = (rop >> 16) & 0xFF;
  BlitJob job;
  job.rop = rop;
  job.stretchMode = d->stretchMode;
  // An empty destination succeeds before the source handle is even checked.
  if (!setupDest(*d, x, y, w, h, job)) return TRUE;
  // The source DC is ignored for operations that do not use it, so it may be null.
  if (!usesSource(code)) {
    Surface none;
    runBlit(*d, none, nullptr, job);
    return TRUE;
  }
  DC* s = findDC(src);
  if (!s) return FALSE;
  // A source without a surface, such as the screen DC, has nothing to copy; the call still
  // succeeds.
  if (!s->surface || sw == 0 || sh == 0) return TRUE;
  POINT sp = toSurface(*s, sx, sy);
  setupSource(sp.x, sp.y, sw, sh, job);
  runBlit(*d, *s->surface, s, job);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  // Mirroring is left to StretchBlt. Equal extents on both sides make the blit unscaled.
  if (w < 0 || h < 0) return FALSE;
  return StretchBlt(dest, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key) {
  DC* d = findDC(dest);
  DC* s = findDC(src);
  if (!d || !s || w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  if (!d->surface || !s->surface || w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  BlitJob job;
  job.transparent = true;
  job.key = key;
  job.stretchMode = COLORONCOLOR;
  // The result can be ignored, as zero and negative extents were dealt with above.
  setupDest(*d, x, y, w, h, job);
  POINT sp = toSurface(*s, sx, sy);
  setupSource(sp.x, sp.y, sw, sh, job);
  runBlit(*d, *s->surface, s, job);
  return TRUE;
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DC* d = findDC(hdc);
  DibFormat f;
  if (!d || !bits || usage != DIB_RGB_COLORS || !parseDib(info, f)) return 0;
  if (d->printer) return printerStretchDIBits(*d->printer, x, y, w, h, sx, sy, sw, sh, bits, info);
  Surface view = viewOf(f, bits);
  BlitJob job;
  job.rop = rop;
  job.stretchMode = d->stretchMode;
  if (!setupDest(*d, x, y, w, h, job)) return 0;
  // The source y of a bottom-up DIB counts from its bottom row.
  int top = f.bottomUp ? f.height - sy - sh : sy;
  // For a bottom-up DIB of 100 rows, sy = 10 and sh = 20 give a top row of 70: rows 70 to 89 from
  // the top are rows 10 to 29 from the bottom.
  setupSource(sx, top, sw, sh, job);
  if (job.sw == 0 || job.sh == 0) return 0;
  // No source DC, so the DIB's own colours decide the conversion.
  runBlit(*d, view, nullptr, job);
  return sh < 0 ? -sh : sh;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  DC* d = findDC(hdc);
  DibFormat f;
  // The extents are unsigned here; a larger value would turn negative in the casts below and
  // mirror the image.
  if (!d || !bits || usage != DIB_RGB_COLORS || !parseDib(info, f) || w > INT32_MAX || h > INT32_MAX) return 0;
  if (startScan >= (UINT)f.height || lines == 0) return 0;
  // Cannot wrap, because startScan is below the height by now.
  lines = std::min<UINT>(lines, (UINT)f.height - startScan);
  // `bits` holds scan lines startScan .. startScan + lines - 1 only.
  Surface view = viewOf(f, bits);
  // The trimmed height limits the row checks in runBlit to the lines present, and row() of a
  // bottom-up view counts back from it.
  view.height = (int)lines;
  // The first 10 lines of a bottom-up image of 100 rows are its rows 90 to 99 from the top, so
  // this is 90.
  int firstRow = f.bottomUp ? f.height - (int)startScan - (int)lines : (int)startScan;  // top-down row of view row 0
  int top = f.bottomUp ? f.height - sy - (int)h : sy;
  BlitJob job;
  job.rop = SRCCOPY;
  if (!setupDest(*d, x, y, (int)w, (int)h, job)) return 0;
  // May start at a negative row: with the whole image asked for and firstRow 90, source row -90
  // meets the first destination row. runBlit skips rows outside the view, so each band of a
  // transfer in pieces fills only its own part.
  setupSource(sx, top - firstRow, (int)w, (int)h, job);
  runBlit(*d, view, nullptr, job);
  return (int)lines;
}
