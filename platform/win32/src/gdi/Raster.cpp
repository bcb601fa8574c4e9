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
      for (int x = b[i].x1; x < b[i].x2; ++x) {
        uint32_t d = s.getRaw(x, y);
        s.putRaw(x, y, rop3Apply(code, p.at(x, y), 0, d) & mask);
      }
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
  auto mix = [](unsigned cov, int fg, int bg) { return (fg * (int)cov + bg * (255 - (int)cov) + 127) / 255; };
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
