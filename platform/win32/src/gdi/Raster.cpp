// The raster core: every shape ends as a region of surface pixels that is
// painted here once, with the pen mix (ROP2) or a pattern raster operation.
#include <algorithm>
#include <cstring>

#include "GdiInternal.h"

namespace pk::gdi {

uint32_t depthMask(int bpp) {
  switch (bpp) {
    case 32: return 0xFFFFFFFFu;
    case 24: return 0x00FFFFFFu;
    case 16: return 0x7FFFu;
    default: return (1u << bpp) - 1u;
  }
}

namespace {

void fillRow32(Surface& s, int y, int x0, int x1, uint32_t v) {
  uint32_t* p = reinterpret_cast<uint32_t*>(s.row(y)) + x0;
  std::fill(p, p + (x1 - x0), v);
}

// Pixels x0 .. x1 - 1 of a 1-bit row set (bit 1) or cleared (bit 0), whole
// bytes at once.
void fillRow1(Surface& s, int y, int x0, int x1, uint32_t bit) {
  if (x0 >= x1) return;
  uint8_t* r = s.row(y);
  const uint8_t fill = (bit & 1) ? 0xFF : 0x00;
  auto edge = [&](int byte, uint8_t m) { r[byte] = fill ? (uint8_t)(r[byte] | m) : (uint8_t)(r[byte] & ~m); };
  const int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  const uint8_t head = (uint8_t)(0xFF >> (x0 & 7)), tail = (uint8_t)(0xFF << (7 - ((x1 - 1) & 7)));
  if (b0 == b1) {
    edge(b0, (uint8_t)(head & tail));
    return;
  }
  edge(b0, head);
  if (b1 > b0 + 1) std::memset(r + b0 + 1, fill, (size_t)(b1 - b0 - 1));
  edge(b1, tail);
}

// A colour channel of `fg` over `bg` at a coverage of 0 .. 255.
int mixCoverage(unsigned cov, int fg, int bg) { return (fg * (int)cov + bg * (255 - (int)cov) + 127) / 255; }

}  // namespace

void fillRegion(DC& dc, const Region& area, const Paint& paint, int mode) {
  if (!dc.surface || mode == R2_NOP) return;
  Surface& s = *dc.surface;
  Region r = dc.drawable();
  r.intersect(area);
  int n = 0;
  const pixman_box32_t* b = r.boxes(&n);
  uint32_t mask = depthMask(s.bpp);
  for (int i = 0; i < n; ++i) {
    for (int y = b[i].y1; y < b[i].y2; ++y) {
      if (paint.solid && mode == R2_COPYPEN && s.bpp == 32 && !paint.hatchTransparent) {
        fillRow32(s, y, b[i].x1, b[i].x2, paint.raw);
        continue;
      }
      for (int x = b[i].x1; x < b[i].x2; ++x) {
        if (paint.skipped(x, y)) continue;
        uint32_t p = paint.at(x, y);
        uint32_t d = s.getRaw(x, y);
        s.putRaw(x, y, rop2Apply(mode, p, d) & mask);
      }
    }
  }
}

void patRegion(DC& dc, const Region& area, const Paint* paint, DWORD rop) {
  if (!dc.surface) return;
  Surface& s = *dc.surface;
  unsigned code = (rop >> 16) & 0xFF;
  if (code == 0xAA) return;  // destination unchanged
  Region r = dc.drawable();
  r.intersect(area);
  int n = 0;
  const pixman_box32_t* b = r.boxes(&n);
  uint32_t mask = depthMask(s.bpp);
  Paint none;
  const Paint& p = paint ? *paint : none;
  for (int i = 0; i < n; ++i)
    for (int y = b[i].y1; y < b[i].y2; ++y) {
      if (code == 0xF0 && p.solid && s.bpp == 32) {
        fillRow32(s, y, b[i].x1, b[i].x2, p.raw);
        continue;
      }
      // 1-bit rows filled with one value: blackness, whiteness or a solid pattern.
      if (s.bpp == 1 && (code == 0x00 || code == 0xFF || (code == 0xF0 && p.solid && !p.hatchTransparent))) {
        fillRow1(s, y, b[i].x1, b[i].x2, rop3Apply(code, p.solid ? p.raw : 0, 0, 0) & mask);
        continue;
      }
      for (int x = b[i].x1; x < b[i].x2; ++x) {
        uint32_t d = s.getRaw(x, y);
        s.putRaw(x, y, rop3Apply(code, p.at(x, y), 0, d) & mask);
      }
    }
}

int oneBitThreshold(DC& dc, COLORREF color) {
  if (!dc.surface || dc.surface->bpp != 1 || dc.rop2 != R2_COPYPEN) return -1;
  // A pixel under the pen's own bit keeps it; a pixel of the other bit takes
  // the pen's from some coverage on (the blend comes nearer the pen's colour
  // as the coverage grows). That threshold depends only on the colour and the
  // two palette entries and is kept while they stay; a palette where the
  // blend does not behave so has none.
  struct Threshold {
    COLORREF color = 0, under0 = 0, under1 = 0;
    bool valid = false;
    int from = 256;       // coverage from which the other bit takes the pen's
    bool simple = false;  // the blend behaves as above
  };
  static thread_local Threshold known;
  Surface& s = *dc.surface;
  const COLORREF under0 = s.toColor(0), under1 = s.toColor(1);
  if (known.valid && known.color == color && known.under0 == under0 && known.under1 == under1)
    return known.simple ? known.from : -1;
  const unsigned penBit = s.toRaw(color) & 1;
  const int cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF;
  known = Threshold{color, under0, under1, true, 256, true};
  auto blendBit = [&](unsigned cov, unsigned bit) {
    const COLORREF under = bit ? under1 : under0;
    return s.toRaw(RGB(mixCoverage(cov, cr, under & 0xFF), mixCoverage(cov, cg, (under >> 8) & 0xFF),
                       mixCoverage(cov, cb, (under >> 16) & 0xFF))) &
           1;
  };
  for (unsigned cov = 1; cov < 256 && known.simple; ++cov) {
    const unsigned cov1 = cov == 255 ? penBit : blendBit(cov, 1 - penBit);
    const unsigned same = cov == 255 ? penBit : blendBit(cov, penBit);
    if (same != penBit) known.simple = false;
    if (cov1 == penBit && known.from == 256) known.from = (int)cov;
    if (cov1 != penBit && known.from != 256) known.simple = false;
  }
  return known.simple ? known.from : -1;
}

void blendBits(DC& dc, int x, int y, const uint8_t* bits, int bit0, int width, int height, ptrdiff_t stride,
               COLORREF color) {
  if (!dc.surface || dc.surface->bpp != 1 || !bits || width <= 0 || height <= 0) return;
  Surface& s = *dc.surface;
  POINT d = dc.toDevice(x, y);
  const int sx = d.x + dc.surfaceOrigin.x, sy = d.y + dc.surfaceOrigin.y;
  Region r = dc.drawable();
  r.intersectRect(RECT{sx, sy, sx + width, sy + height});
  int n = 0;
  const pixman_box32_t* b = r.boxes(&n);
  const unsigned penBit = s.toRaw(color) & 1;
  const int lastByte = (bit0 + width - 1) >> 3;  // of a mask row, the last one read
  auto put = [penBit](uint8_t& d, unsigned set) { d = penBit ? (uint8_t)(d | set) : (uint8_t)(d & ~set); };
  for (int i = 0; i < n; ++i)
    for (int py = b[i].y1; py < b[i].y2; ++py) {
      const uint8_t* mrow = bits + (py - sy) * stride;
      uint8_t* drow = s.row(py);
      // Pixels px .. px + count - 1 inside one surface byte.
      auto part = [&](int px, int count) {
        const int first = px & 7, m = bit0 + px - sx, byte = m >> 3;
        const unsigned pair = (unsigned)mrow[byte] << 8 | (byte < lastByte ? mrow[byte + 1] : 0u);
        const unsigned eight = (pair << (m & 7)) >> 8 & 0xFF;
        const unsigned set = (eight >> first) & (0xFFu >> first) & (0xFFu << (8 - first - count));
        if (set) put(drow[px >> 3], set);
      };
      int px = b[i].x1;
      if (px & 7) {
        const int count = std::min(8 - (px & 7), b[i].x2 - px);
        part(px, count);
        px += count;
      }
      // Whole surface bytes: the mask's bits at one shift.
      if (const int whole = (b[i].x2 - px) >> 3) {
        const int m = bit0 + px - sx, shift = m & 7;
        const uint8_t* src = mrow + (m >> 3);
        uint8_t* dst = drow + (px >> 3);
        if (shift == 0 && penBit) {
          for (int k = 0; k < whole; ++k) dst[k] |= src[k];
        } else if (shift == 0) {
          for (int k = 0; k < whole; ++k) dst[k] &= (uint8_t)~src[k];
        } else {
          for (int k = 0; k < whole; ++k) {
            const unsigned set = (unsigned)(src[k] << shift | src[k + 1] >> (8 - shift)) & 0xFF;
            if (set) put(dst[k], set);
          }
        }
        px += whole * 8;
      }
      if (px < b[i].x2) part(px, b[i].x2 - px);
    }
}

void blendCoverage(DC& dc, int x, int y, const uint8_t* mask, int width, int height, ptrdiff_t stride,
                   COLORREF color) {
  if (!dc.surface || !mask || width <= 0 || height <= 0) return;
  Surface& s = *dc.surface;
  POINT d = dc.toDevice(x, y);
  int sx = d.x + dc.surfaceOrigin.x, sy = d.y + dc.surfaceOrigin.y;
  Region r = dc.drawable();
  r.intersectRect(RECT{sx, sy, sx + width, sy + height});
  int n = 0;
  const pixman_box32_t* b = r.boxes(&n);
  uint32_t dmask = depthMask(s.bpp);
  uint32_t pen = s.toRaw(color);
  int cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF;
  auto mix = mixCoverage;
  if (s.bpp == 32 && dc.rop2 == R2_COPYPEN) {
    // The common case, text on a 32-bit surface: the same blend as below on
    // the row's words directly, without a call per pixel.
    for (int i = 0; i < n; ++i)
      for (int py = b[i].y1; py < b[i].y2; ++py) {
        const uint8_t* mrow = mask + (py - sy) * stride;
        uint8_t* drow = s.row(py);
        for (int px = b[i].x1; px < b[i].x2; ++px) {
          const unsigned cov = mrow[px - sx];
          if (!cov) continue;
          uint32_t out = pen;
          if (cov != 255) {
            uint32_t cur;
            std::memcpy(&cur, drow + (size_t)px * 4, 4);
            out = ((uint32_t)mix(cov, cr, (cur >> 16) & 0xFF) << 16) | ((uint32_t)mix(cov, cg, (cur >> 8) & 0xFF) << 8) |
                  (uint32_t)mix(cov, cb, cur & 0xFF);
          }
          std::memcpy(drow + (size_t)px * 4, &out, 4);
        }
      }
    return;
  }
  if (const int from = oneBitThreshold(dc, color); from >= 0) {
    // Text on a 1-bit surface (text layers): the pixels from the threshold's
    // coverage on take the pen's bit, eight a byte.
    const unsigned penBit = pen & 1;
    for (int i = 0; i < n; ++i)
      for (int py = b[i].y1; py < b[i].y2; ++py) {
        const uint8_t* mrow = mask + (py - sy) * stride - sx;
        uint8_t* drow = s.row(py);
        for (int px = b[i].x1; px < b[i].x2;) {
          const int first = px & 7, count = std::min(8 - first, b[i].x2 - px);
          unsigned bits = 0;
          if (count == 8) {
            uint64_t eight;
            std::memcpy(&eight, mrow + px, 8);
            if (eight == 0) {
              px += 8;
              continue;
            }
            for (int k = 0; k < 8; ++k) bits |= (unsigned)(mrow[px + k] >= from) << (7 - k);
          } else {
            for (int k = 0; k < count; ++k) bits |= (unsigned)(mrow[px + k] >= from) << (7 - first - k);
          }
          if (bits) {
            uint8_t& d = drow[px >> 3];
            d = penBit ? (uint8_t)(d | bits) : (uint8_t)(d & ~bits);
          }
          px += count;
        }
      }
    return;
  }
  for (int i = 0; i < n; ++i)
    for (int py = b[i].y1; py < b[i].y2; ++py) {
      const uint8_t* mrow = mask + (py - sy) * stride;
      for (int px = b[i].x1; px < b[i].x2; ++px) {
        unsigned cov = mrow[px - sx];
        if (!cov) continue;
        uint32_t cur = s.getRaw(px, py);
        if (dc.rop2 == R2_COPYPEN) {
          if (cov == 255) {
            s.putRaw(px, py, pen);
            continue;
          }
          COLORREF under = s.toColor(cur);
          COLORREF out = RGB(mix(cov, cr, under & 0xFF), mix(cov, cg, (under >> 8) & 0xFF), mix(cov, cb, (under >> 16) & 0xFF));
          s.putRaw(px, py, s.toRaw(out));
        } else if (cov >= 128) {
          s.putRaw(px, py, rop2Apply(dc.rop2, pen, cur) & dmask);
        }
      }
    }
}

void fillSolid(DC& dc, const RECT& logical, COLORREF color) {
  if (!dc.surface) return;
  POINT a = dc.toDevice(logical.left, logical.top), c = dc.toDevice(logical.right, logical.bottom);
  Region r(RECT{std::min(a.x, c.x) + dc.surfaceOrigin.x, std::min(a.y, c.y) + dc.surfaceOrigin.y,
                std::max(a.x, c.x) + dc.surfaceOrigin.x, std::max(a.y, c.y) + dc.surfaceOrigin.y});
  fillRegion(dc, r, solidPaint(dc, color), R2_COPYPEN);
}

}  // namespace pk::gdi
