// Lines, frames, ellipses, circles, polygons and alpha spans painted with the
// fore colour. Every span is cut to the image's rows and columns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxPointer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Bresenham's line: each turn moves one pixel along the longer axis and stamps a square of pen by
// pen pixels. The fore colour is written directly, so clip, transparency and paint mode have no
// effect here.
void KxOffscreen::Line(int x1, int y1, int x2, int y2, int pen) {
  if (!IsReady() || !m_pRowLine || pen <= 0) return;
  const int sx = sign(x2 - x1), sy = sign(y2 - y1);
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool yMajor = dx < dy;
  int major = std::max(dx, dy), minor = std::min(dx, dy);
  if (major == 0) major = 1;  // a single point
  // The sign of e tells when the shorter axis steps too. From (0,0) to (4,2) e starts at 0 and the
  // points are (0,0), (1,1), (2,1), (3,2) and (4,2).
  int e = 2 * minor - major;
  int x = x1, y = y1;
  KxOffscreenCursor c(this, 0, 0);
  for (int k = 0; k <= major; ++k) {
    // Pen square: a row whose first column lies outside the image is skipped whole.
    for (int row = y - pen / 2; row < y - pen / 2 + pen; ++row) {
      if (row < 0 || row >= GetHeight()) continue;
      for (int col = x - pen / 2; col < x - pen / 2 + pen; ++col) {
        if (col < 0 || col >= GetWidth()) break;
        c.MoveCursor(col, row);
        c.Set24BitPixel(m_crFore);
      }
    }
    if (e < 0) {
      e += 2 * minor;
    } else {
      e += 2 * (minor - major);
      if (yMajor)
        x += sx;
      else
        y += sy;
    }
    if (yMajor)
      y += sy;
    else
      x += sx;
  }
}

// Right and bottom are exclusive, hence the - 1. The pen is centred on the edge, so a pen of 3
// reaches one pixel outside the rectangle.
void KxOffscreen::RectFrame(const RECT& r, int pen) {
  if (!IsReady()) return;
  Line(r.left, r.top, r.right - 1, r.top, pen);
  Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, pen);
  Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, pen);
  Line(r.left, r.top, r.left, r.bottom - 1, pen);
}

void KxOffscreen::ArcFill(int left, int top, int right, int bottom) {
  if (!IsReady() || !m_pRowLine) return;
  if (std::max(left, right) < 0 || std::min(left, right) >= GetWidth() || std::max(top, bottom) < 0 ||
      std::min(top, bottom) >= GetHeight())
    return;
  // Worked out in 64 bits because the difference of two int coordinates can overflow an int. Left
  // 0 and right 10 give radius 5 and centre 5, so the middle row covers columns 0 to 10.
  const int64_t rx = std::abs(int64_t(right) - left) / 2, ry = std::abs(int64_t(bottom) - top) / 2;
  const int64_t cx = left + rx, cy = top + ry;
  auto span = [&](int64_t x1, int64_t x2, int64_t y) {
    if (y < 0 || y >= GetHeight()) return;
    // The limits -1 and GetWidth() lie just outside the image. They fit an int and still let
    // FillLineRow paint nothing for a span that lies wholly to one side.
    FillLineRow(int(std::clamp<int64_t>(x1, -1, GetWidth())), int(std::clamp<int64_t>(x2, -1, GetWidth())), int(y));
  };
  const int64_t kLimit = int64_t(1) << 30;
  // Below this limit the products with minor and j stay under 2^60 and cannot overflow.
  if (std::max(rx, ry) >= kLimit) return;
  // Handled apart because major would be 0 and the scaling below divides by it.
  if (rx == 0 && ry == 0) {  // a single point
    span(cx, cx, cy);
    return;
  }
  // Bresenham's circle over the longer radius, the shorter axis scaled down to its radius.
  // mirrored(u, v) spans the four points at u along the longer axis and v along the shorter.
  const bool wide = ry < rx;
  const int64_t major = wide ? rx : ry, minor = wide ? ry : rx;
  auto mirrored = [&](int64_t u, int64_t v) {
    if (wide) {
      span(cx - u, cx + u, cy - v);
      span(cx - u, cx + u, cy + v);
    } else {
      span(cx - v, cx + v, cy - u);
      span(cx - v, cx + v, cy + u);
    }
  };
  // i counts up from 0 while j comes down from the radius. Each turn adds 1 - 2 * i to d; once d
  // is negative, j drops by one and d regains 2 * j - 2, taken with the old j. The loop ends when
  // i passes j, as mirrored covers both halves of the octant pair.
  int64_t i = 0, j = major, d = major;
  do {
    // The shorter axis is scaled in integers: with radii 10 and 5, i = 4 lies 4 * 5 / 10 = 2
    // pixels from the centre. Rows may repeat, which is harmless because the fill is opaque.
    mirrored(j, i * minor / major);
    mirrored(i, j * minor / major);
    d += 1 - 2 * i;
    if (d < 0) {
      d += 2 * j - 2;
      --j;
    }
    ++i;
  } while (j >= i);
}

// Paints x1 to x2 inclusive in the row where cursor stands, so callers place it first. It applies
// the clip mask, but the clip rectangle must already have been cut by the caller. Transparency is
// tested before the paint mode, so mode 1 counts only at 255.
void KxOffscreen::FillLineRowForPolygon(const int& x1In, const int& x2In, KxOffscreenCursor& cursor,
                                        KxOffscreenCursor& maskCursor, RECT*, RECT*) {
  const int y = cursor.GetY();
  if (y < 0 || y >= GetHeight()) return;
  const int x1 = std::max(x1In, 0), x2 = std::min(x2In, GetWidth() - 1);
  if (x2 < x1) return;
  if (m_bRowLineStale) FillRowLineBuffer();
  const int depth = GetBitCount();
  KxOffscreen* mask = m_nClipMode == 2 ? m_pClipMask : nullptr;
  if (mask && !mask->IsReady()) return;
  const int maskY = mask ? OffscreenToClipMaskY(y) : 0;
  cursor.MoveCursorX(x1);
  const uint32_t f = m_crFore;
  const double fr = f & 0xFF, fg = (f >> 8) & 0xFF, fb = (f >> 16) & 0xFF;
  for (int x = x1; x <= x2; ++x, cursor.NextCursorX()) {
    if (mask) {
      // The mask position is mapped for every pixel, so any scale keeps its alignment.
      const int mx = OffscreenToClipMaskX(x);
      if (!mask->PointInOffscreen(mx, maskY)) continue;
      maskCursor.MoveCursor(mx, maskY);
      // Only a mask bit of 1 lets paint through; image pixels that map outside the mask stay as
      // they are.
      if (maskCursor.Get1BitPixel() != 1) continue;
    }
    if (m_nTransparency != 255) {
      if (depth == 1) {
        // One bit cannot hold a mixture, so the full fore bit is written whatever the opacity.
        cursor.Set1BitPixel(m_bFore1);
      } else if (depth == 8) {
        // A weighted sum of old and new: with both weights at 0.5, a density of 100 under a fore
        // value of 200 becomes 150.
        cursor.Set8BitPixel(static_cast<uint8_t>(cursor.Get8BitPixel() * m_dOpacityRest + m_bFore8 * m_dOpacity));
      } else {
        const uint32_t old = cursor.Get24BitPixel();
        const uint32_t r = uint32_t((old & 0xFF) * m_dOpacityRest + fr * m_dOpacity);
        const uint32_t g = uint32_t(((old >> 8) & 0xFF) * m_dOpacityRest + fg * m_dOpacity);
        const uint32_t b = uint32_t(((old >> 16) & 0xFF) * m_dOpacityRest + fb * m_dOpacity);
        cursor.Set24BitPixel(r | g << 8 | b << 16);
      }
    } else if (m_nMode == 1) {
      // Mode 1 keeps the darker value: a set bit, the higher density, or the smaller of each
      // colour channel. For example 0x0080FF over 0x4040C0 leaves 0x0040C0.
      if (depth == 1) {
        if (m_bFore1 == 1) cursor.Set1BitPixel(1);
      } else if (depth == 8) {
        if (cursor.Get8BitPixel() < m_bFore8) cursor.Set8BitPixel(m_bFore8);
      } else {
        const uint32_t old = cursor.Get24BitPixel();
        uint32_t out = 0;
        for (int sh = 0; sh < 24; sh += 8) out |= std::min((old >> sh) & 0xFF, (f >> sh) & 0xFF) << sh;
        cursor.Set24BitPixel(out);
      }
    } else {
      if (depth == 1)
        cursor.Set1BitPixel(m_bFore1);
      else if (depth == 8)
        cursor.Set8BitPixel(m_bFore8);
      else
        cursor.Set24BitPixel(f);
    }
  }
}

void KxOffscreen::TrueArcFill(int left, int top, int right, int bottom) {
  if (!IsReady() || !m_pRowLine) return;
  // Unlike ArcFill, a rectangle that is empty or reaches outside the image is not cut but refused
  // whole.
  if (left < 0 || top < 0 || right > GetWidth() || bottom > GetHeight() || left >= right || top >= bottom) return;
  const int c = (left + right) / 2;
  // The radius comes from the width alone; the height only sets the number of rows and the middle
  // one.
  const double r = (right - left) * 0.5;
  const int h = bottom - top;
  RECT area{0, 0, GetWidth(), GetHeight()};
  KxOffscreen* mask = m_nClipMode == 2 ? m_pClipMask : nullptr;
  if (mask) {
    if (!mask->IsReady()) return;
    RECT bounds[2];
    GetRect(bounds[0]);
    mask->GetRect(bounds[1]);
    POINT origins[2] = {{left, top}, {left - m_nMaskX, top - m_nMaskY}};
    int w = right - left, hh = h;
    if (!CalcSafetyArea(bounds, origins, 2, w, hh)) return;
    area = RECT{origins[0].x, origins[0].y, origins[0].x + w, origins[0].y + hh};
  }
  KxOffscreenCursor cursor(this, 0, 0), maskCursor;
  if (mask) maskCursor = KxOffscreenCursor(mask, 0, 0);
  for (int i = 0; i <= h; ++i) {
    const int y = top + i;
    if (y < area.top || y >= area.bottom) continue;
    // For a 10 by 10 rectangle at 0,0 the row i = 2 has dy = 3 and g = 4, so with centre 5 it runs
    // from column 1 to 9.
    const double dy = h / 2 - i;
    const double q = r * r - dy * dy;
    // Rows farther from the middle than the radius occur when the rectangle is taller than wide;
    // they hold no pixel and would give sqrt a negative value.
    if (q < 0) continue;
    const double g = std::sqrt(q);
    int x1 = static_cast<int>(c - g + 0.5), x2 = static_cast<int>(c + g + 0.5);
    x1 = std::max<int>(x1, area.left);
    x2 = std::min<int>(x2, area.right - 1);
    if (m_nClipMode == 1) {
      if (y < m_rcClip.top || y >= m_rcClip.bottom) continue;
      x1 = std::max<int>(x1, m_rcClip.left);
      x2 = std::min<int>(x2, m_rcClip.right - 1);
    }
    cursor.MoveCursor(0, y);
    FillLineRowForPolygon(x1, x2, cursor, maskCursor, nullptr, nullptr);
  }
}

// Shared start of both polygon fills: false means nothing is to be painted, otherwise out is the
// half-open area and mask the clip mask or null. At depth 1 a transparency below 127 counts as
// invisible.
bool KxOffscreen::PolygonArea(KxOffscreen*& mask, RECT& out) {
  if (m_nTransparency == 0 || (GetBitCount() == 1 && m_nTransparency < 127)) return false;
  mask = m_nClipMode == 2 ? m_pClipMask : nullptr;
  if (mask && !mask->IsReady()) return false;
  GetRect(out);
  if (!mask) return true;
  // The mask's size is converted to image units first, so that it can be intersected with the
  // image's own rectangle.
  const int maskW = ClipMaskToOffscreen(mask->GetWidth()), maskH = ClipMaskToOffscreen(mask->GetHeight());
  RECT bounds[2] = {out, RECT{m_nMaskX, m_nMaskY, m_nMaskX + maskW, m_nMaskY + maskH}};
  POINT origins[2] = {{m_nMaskX, m_nMaskY}, {m_nMaskX, m_nMaskY}};
  int w = maskW, h = maskH;
  if (!CalcSafetyArea(bounds, origins, 2, w, h)) return false;
  out = RECT{origins[0].x, origins[0].y, origins[0].x + w, origins[0].y + h};
  return true;
}

// Even-odd scan-line fill: every row collects its edge crossings in x order and paints between
// pairs, so concave and self-crossing outlines work.
void KxOffscreen::FillPolygon(POINT* points, int count) {
  if (!IsReady() || !points || count < 2) return;
  KxOffscreen* mask = nullptr;
  RECT bounds;
  if (!PolygonArea(mask, bounds)) return;
  struct Edge {
    double x;
    int top, bottom;
    double slope;
  };
  KxPointer block;
  block.Alloc(uint32_t(count) * sizeof(Edge), 0, 1);
  Edge* edges = static_cast<Edge*>(block.GetPtr());
  if (!edges) kxThrowError(KXERR_OUT_OF_MEMORY);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    // The remainder joins the last point to the first, so callers need not repeat it.
    const POINT a = points[i], b = points[(i + 1) % count];
    if (a.y == b.y) continue;
    const POINT& up = a.y < b.y ? a : b;
    const POINT& down = a.y < b.y ? b : a;
    // Stored from the upper end, with x moving by slope per row. The edge from (4,10) to (0,2)
    // starts at x = 0 in row 2 with slope 4 / 8 = 0.5.
    edges[n++] = Edge{double(up.x), int(up.y), int(down.y), double(a.x - b.x) / double(a.y - b.y)};
  }
  // Sorted by top so that the row loop can stop at the first edge that has not begun, and
  // edges[0].top is the first row.
  std::stable_sort(edges, edges + n, [](const Edge& l, const Edge& r) { return l.top < r.top; });
  const bool clipRect = m_nClipMode == 1;
  auto paint = [&](int x1, int x2, int y, KxOffscreenCursor& cur, KxOffscreenCursor& mc) {
    x1 = std::max<int>(x1, bounds.left);
    x2 = std::min<int>(x2, bounds.right - 1);
    if (clipRect) {
      x1 = std::max<int>(x1, m_rcClip.left);
      x2 = std::min<int>(x2, m_rcClip.right - 1);
    }
    cur.MoveCursor(0, y);
    FillLineRowForPolygon(x1, x2, cur, mc, nullptr, nullptr);
  };
  KxOffscreenCursor cursor(this, 0, 0), maskCursor;
  if (mask) maskCursor = KxOffscreenCursor(mask, 0, 0);
  if (n > 0) {
    int lastRow = edges[0].bottom;
    for (int k = 0; k < n; ++k) lastRow = std::max(lastRow, edges[k].bottom);
    std::vector<double> xs;
    for (int y = edges[0].top; y < lastRow; ++y) {
      xs.clear();
      for (int k = 0; k < n && edges[k].top <= y; ++k) {
        // The bottom row is excluded, so a corner where one edge ends and the next begins is
        // counted once and the crossings stay paired.
        if (y >= edges[k].bottom) continue;
        xs.insert(std::upper_bound(xs.begin(), xs.end(), edges[k].x), edges[k].x);
        edges[k].x += edges[k].slope;
      }
      // Rows out of sight are skipped only after the edges have moved on; otherwise x would lag
      // behind when the polygon enters the area.
      if (y < bounds.top || y >= bounds.bottom) continue;
      if (clipRect && (y < m_rcClip.top || y >= m_rcClip.bottom)) continue;
      for (size_t k = 0; k + 1 < xs.size(); k += 2)
        paint(static_cast<int>(xs[k] + 0.5), static_cast<int>(xs[k + 1] + 0.5), y, cursor, maskCursor);
    }
  }
  // The scan leaves out horizontal edges and bottom rows. For a rectangle from (0,0) to (9,4) it
  // paints rows 0 to 3, and row 4 comes from this loop.
  for (int i = 0; i < count; ++i) {
    const POINT a = points[i], b = points[(i + 1) % count];
    if (a.y != b.y || a.y < bounds.top || a.y >= bounds.bottom) continue;
    // The clip rectangle holds for horizontal edges as for every other row.
    if (clipRect && (a.y < m_rcClip.top || a.y >= m_rcClip.bottom)) continue;
    paint(std::min(a.x, b.x), std::max(a.x, b.x), a.y, cursor, maskCursor);
  }
}

// Paints one span per row, from the leftmost to the rightmost edge, so a dent in a concave outline
// would be filled. The edges need no sorting.
void KxOffscreen::FillPolygonConvex(POINT* points, int count) {
  if (!IsReady() || !points || count < 2) return;
  KxOffscreen* mask = nullptr;
  RECT bounds;
  if (!PolygonArea(mask, bounds)) return;
  int y0 = points[0].y, y1 = points[0].y;
  for (int i = 1; i < count; ++i) {
    y0 = std::min<int>(y0, points[i].y);
    y1 = std::max<int>(y1, points[i].y);
  }
  y0 = std::max<int>(y0, bounds.top);
  y1 = std::min<int>(y1, bounds.bottom - 1);
  const bool clipRect = m_nClipMode == 1;
  if (clipRect) {
    y0 = std::max<int>(y0, m_rcClip.top);
    y1 = std::min<int>(y1, m_rcClip.bottom - 1);
  }
  // Integer Bresenham edges; x-major edges cross several columns per row.
  struct Edge {
    int sx, sy, fx, fy, x, y, err, c1, c2, step;
    bool yMajor;
    // Takes the edge from row to the next one. A steep edge needs one step, a flat one goes on
    // until y changes: from (0,0) to (6,2) the first call moves x from 0 to 2.
    void Advance(int row) {
      if (yMajor) {
        if (err < 0) {
          err += c1;
        } else {
          x += step;
          err += c2;
        }
        ++y;
        return;
      }
      while (y == row) {
        if (err < 0) {
          err += c1;
        } else {
          err += c2;
          ++y;
        }
        x += step;
      }
    }
  };
  Edge own[64];
  KxPointer block;
  Edge* edges = own;
  if (count > 64) {
    block.Alloc(uint32_t(count) * sizeof(Edge), 0, 1);
    edges = static_cast<Edge*>(block.GetPtr());
    if (!edges) kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  int n = 0;
  if (y0 <= y1) {
    for (int i = 0; i < count; ++i) {
      const POINT a = points[i], b = points[(i + 1) % count];
      // Horizontal edges have no row to advance and are painted at the end; edges wholly above or
      // below the visible rows are dropped.
      if (a.y == b.y || std::max(a.y, b.y) < y0 || std::min(a.y, b.y) > y1) continue;
      const POINT& s = a.y < b.y ? a : b;
      const POINT& f = a.y < b.y ? b : a;
      Edge e{};
      e.sx = s.x;
      e.sy = s.y;
      e.fx = f.x;
      e.fy = f.y;
      e.x = s.x;
      e.y = s.y;
      const int adx = std::abs(int(f.x - s.x)), ady = int(f.y - s.y);
      e.yMajor = !(ady < adx);
      if (e.yMajor) {
        e.err = 2 * adx - ady;
        e.c1 = 2 * adx;
        e.c2 = 2 * (adx - ady);
      } else {
        e.err = 2 * ady - adx;
        e.c1 = 2 * ady;
        e.c2 = 2 * (ady - adx);
      }
      e.step = sign(int(f.x - s.x));
      while (e.y < y0) e.Advance(e.y);
      // By now the edge has been walked down to y0, so the row loop finds its x ready.
      edges[n++] = e;
    }
  }
  KxOffscreenCursor cursor(this, 0, 0), maskCursor;
  if (mask) maskCursor = KxOffscreenCursor(mask, 0, 0);
  auto paint = [&](int x1, int x2, int y) {
    x1 = std::max<int>(x1, bounds.left);
    x2 = std::min<int>(x2, bounds.right - 1);
    if (clipRect) {
      x1 = std::max<int>(x1, m_rcClip.left);
      x2 = std::min<int>(x2, m_rcClip.right - 1);
    }
    cursor.MoveCursor(0, y);
    FillLineRowForPolygon(x1, x2, cursor, maskCursor, nullptr, nullptr);
  };
  for (int y = y0; y <= y1 && n > 0; ++y) {
    int lo = 0, hi = 0;
    bool any = false;
    for (int k = 0; k < n; ++k) {
      Edge& e = edges[k];
      // Here the last row is included, unlike in FillPolygon: spans use the least and greatest x,
      // so a corner counted twice does no harm.
      if (e.y > y || y > e.fy) continue;
      // The end points are taken exactly as given and only the rows between use the running x,
      // which must be read before Advance moves it on.
      const int x = y == e.sy ? e.sx : (y == e.fy ? e.fx : e.x);
      e.Advance(y);
      lo = any ? std::min(lo, x) : x;
      hi = any ? std::max(hi, x) : x;
      any = true;
    }
    if (any) paint(lo, hi, y);
  }
  // When all points lie in one row n is 0, and this loop alone does the painting.
  for (int i = 0; i < count; ++i) {
    const POINT a = points[i], b = points[(i + 1) % count];
    if (a.y != b.y || a.y < bounds.top || a.y >= bounds.bottom) continue;
    // The clip rectangle holds for horizontal edges as for every other row.
    if (clipRect && (a.y < m_rcClip.top || a.y >= m_rcClip.bottom)) continue;
    paint(std::min(a.x, b.x), std::max(a.x, b.x), a.y);
  }
}

void KxOffscreen::TransparentPlot(int x, int y) {
  if (!IsReady() || GetBitCount() != 32 || !PointInOffscreen(x, y)) return;
  KxOffscreenCursor c(this, x, y);
  const uint32_t a = m_crFore >> 24;
  // Alpha 255 becomes 256 so that the shift by 8 returns the full colour: 200 over 0 gives 200,
  // where 255 would give 199. With alpha 128, 200 over 100 gives 150.
  const uint32_t k = a == 255 ? 256 : a;
  c.GetRReference() = static_cast<uint8_t>(((m_crFore & 0xFF) * k + c.GetRReference() * (256 - k)) >> 8);
  c.GetGReference() = static_cast<uint8_t>((((m_crFore >> 8) & 0xFF) * k + c.GetGReference() * (256 - k)) >> 8);
  c.GetBReference() = static_cast<uint8_t>((((m_crFore >> 16) & 0xFF) * k + c.GetBReference() * (256 - k)) >> 8);
  // The pixel ends up opaque whatever alpha it had before.
  c.GetAReference() = 255;
}

// Paints x1 to x2 inclusive. Without withAlpha each pixel goes through TransparentPlot; with it,
// the alpha already in the image takes part in the mixture and is kept up to date.
void KxOffscreen::TransrateFillLineRow(int x1, int x2, int y, int withAlpha) {
  if (!IsReady() || GetBitCount() != 32 || y < 0 || y >= GetHeight()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, GetWidth() - 1);
  const uint32_t a = m_crFore >> 24;
  // The factor is 1 / 255, so alpha 255 maps to 1.
  const double t = a * 0.00392156862745098, u = 1 - t;
  const double fore[3] = {double(m_crFore & 0xFF), double((m_crFore >> 8) & 0xFF), double((m_crFore >> 16) & 0xFF)};
  for (int x = x1; x <= x2; ++x) {
    if (!withAlpha) {
      TransparentPlot(x, y);
      continue;
    }
    KxOffscreenCursor c(this, x, y);
    const uint32_t oldA = c.GetAReference();
    // Nothing lies beneath a fully transparent pixel, so colour and alpha are stored unmixed.
    if (oldA == 0) {
      c.Set32BitPixel(m_crFore);
      continue;
    }
    const double v = oldA * 0.00392156862745098;
    // The weights w and v * u add up to 1. With both alphas at 128 they are about 0.75 and 0.25,
    // so 200 over 100 gives 175.
    const double w = t + u * (1 - v);
    uint8_t* ch[3] = {&c.GetRReference(), &c.GetGReference(), &c.GetBReference()};
    for (int k = 0; k < 3; ++k) *ch[k] = static_cast<uint8_t>(std::min(255.0, fore[k] * w + v * u * *ch[k]));
    // The alphas add up and stop at 255: 128 over 100 gives 228, 200 over 100 gives 255.
    c.GetAReference() = static_cast<uint8_t>(std::min<uint32_t>(a + oldA, 255));
  }
}
