// Lines, rectangles, ellipses, arcs, polygons and pixels. Each shape is turned
// into regions of surface pixels (brush interior, pen outline) and painted once
// with the DC's mix, so that an exclusive-or shape drawn twice leaves no trace.
//
// Edge rules: a line leaves out its last point; a rectangle, ellipse or rounded
// rectangle with a one-pixel pen covers left..right-1 and top..bottom-1, and
// with the null pen its interior shrinks by one pixel on the right and bottom.
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pk::gdi {

// Draws lines, shapes, pixels and brushed regions on the surface of a DC. The line, polygon,
// rectangle and ellipse calls first check for an open path and then only record figures in device
// coordinates. Otherwise logical coordinates become surface pixels, pen and brush areas are built
// as regions, and fillRegion paints them with rop2. The brush and region calls at the end move a
// logical region to the surface and paint it with a raster operation or with rop2. The current
// position links successive line calls, so it changes only after it has served as a starting
// point.
POINT toSurface(const DC& dc, int x, int y) {
  POINT d = dc.toDevice(x, y);
  return POINT{d.x + dc.surfaceOrigin.x, d.y + dc.surfaceOrigin.y};
}

Region regionToSurface(const DC& dc, const Region& logical) {
  // Works on a copy, so a region owned by an HRGN stays where it is. Only the origins are applied;
  // the region is moved and not scaled.
  Region r = logical;
  r.translate(dc.viewportOrg.x - dc.windowOrg.x + dc.surfaceOrigin.x,
              dc.viewportOrg.y - dc.windowOrg.y + dc.surfaceOrigin.y);
  return r;
}

Region pixelsToRegion(std::vector<POINT>& px) {
  // Sorts the caller's vector in place, by row and then column, so that one pass can join
  // neighbours into spans. Duplicates vanish too: columns 3, 4, 4, 6 of one row become [3,5) and
  // [6,7).
  std::sort(px.begin(), px.end(), [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  std::vector<Region::Span> spans;
  for (const POINT& p : px) {
    if (!spans.empty() && spans.back().y == p.y && p.x <= spans.back().x1) {
      spans.back().x1 = std::max(spans.back().x1, p.x + 1);
      continue;
    }
    spans.push_back({p.y, p.x, p.x + 1});
  }
  return Region::fromSpans(spans);
}

PenObject* currentPen(const DC& dc) { return find<PenObject>(dc.pen); }

static COLORREF penColor(const DC& dc, const PenObject& pen) {
  // The stock DC pen is known by its object's address; its colour is kept in each DC rather than
  // in the shared object.
  if (&pen == findObject(GetStockObject(DC_PEN))) return dc.dcPenColor;
  return pen.color;
}

bool brushObjectPaint(const DC& dc, const BrushObject& b, Paint& p);

// Pixels of the segment a -> b without b (Bresenham, x-major or y-major).
template <class F>
static void walkLine(POINT a, POINT b, F&& plot) {
  // Plots max(dx, dy) pixels, so a segment whose ends are equal plots none. From (0,0) to (5,2)
  // err starts at -1 and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int sx = b.x > a.x ? 1 : -1, sy = b.y > a.y ? 1 : -1;
  int x = a.x, y = a.y;
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      plot(x, y);
      // At err == 0 the line passes midway between two rows. Stepping only when moving left makes
      // both directions choose the same pixel: (0,0) to (2,1) and (2,1) to (0,0) both plot (1,0).
      if (err > 0 || (err == 0 && sx < 0)) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      plot(x, y);
      // The same tie rule for steep lines, decided by the vertical direction.
      if (err > 0 || (err == 0 && sy < 0)) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

// Cosmetic dash patterns in pixels: on, off, on, off, ...
static const std::vector<int>& dashPattern(int kind) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      alternate{1, 1}, solid{};
  switch (kind) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
  }
  // Solid and unlisted styles get the empty pattern; its sum of 0 tells strokePolyline to draw
  // every pixel.
  return solid;
}

// Region covered by a wide pen along the segment a -> b: the rectangle of the
// pen's width around it and, for round caps, a disc at each end.
static Region wideSegment(POINT a, POINT b, int w, DWORD cap) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = std::sqrt(dx * dx + dy * dy);
  Region r;
  double h = w / 2.0;
  // Pixel centres are at +0.5: shift the geometry so that the pen is centred on the pixels of the line.
  double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
  if (len > 0) {
    // (nx, ny) is perpendicular to the segment and half a pen width long. From (0,0) to (10,0)
    // with width 3 it is (0, 1.5), so the rectangle covers rows -1 to 1 and, with flat ends,
    // columns 0 to 9.
    double nx = -dy / len * h, ny = dx / len * h;
    double ex = 0, ey = 0;
    // Square caps lengthen the rectangle by half the pen width at both ends; the segment above
    // then covers columns -1 to 11.
    if (cap == PS_ENDCAP_SQUARE) ex = dx / len * h, ey = dy / len * h;
    // Scaled by 16 to keep sub-pixel corners through the integer polygon filler.
    POINT q[4] = {{(LONG)std::lround((ax - ex + nx) * 16), (LONG)std::lround((ay - ey + ny) * 16)},
                  {(LONG)std::lround((bx + ex + nx) * 16), (LONG)std::lround((by + ey + ny) * 16)},
                  {(LONG)std::lround((bx + ex - nx) * 16), (LONG)std::lround((by + ey - ny) * 16)},
                  {(LONG)std::lround((ax - ex - nx) * 16), (LONG)std::lround((ay - ey - ny) * 16)}};
    int n = 4;
    // Fill at 16x resolution is expensive; rasterise directly with a float scan instead.
    std::vector<Region::Span> spans;
    double minY = 1e18, maxY = -1e18;
    for (auto& p : q) minY = std::min(minY, p.y / 16.0), maxY = std::max(maxY, p.y / 16.0);
    for (int y = (int)std::floor(minY); y < (int)std::ceil(maxY); ++y) {
      double sy = y + 0.5;
      // The rectangle is convex, so the smallest and largest crossing of a row bound everything
      // inside it and no sorting is needed.
      double lo = 1e18, hi = -1e18;
      for (int i = 0; i < n; ++i) {
        double x0 = q[i].x / 16.0, y0 = q[i].y / 16.0, x1 = q[(i + 1) % n].x / 16.0, y1 = q[(i + 1) % n].y / 16.0;
        if ((sy < std::min(y0, y1)) || (sy >= std::max(y0, y1)) || y0 == y1) continue;
        double x = x0 + (sy - y0) * (x1 - x0) / (y1 - y0);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
      if (lo > hi) continue;
      // Rounds as polygonRegion does: a pixel is in when its centre lies in [lo, hi).
      int xa = (int)std::ceil(lo - 0.5), xb = (int)std::ceil(hi - 0.5);
      if (xb > xa) spans.push_back({y, xa, xb});
    }
    r = Region::fromSpans(spans);
  }
  // A segment of no length gets its disc whatever the cap, so that it still shows as a dot. In a
  // polyline with round caps the discs also fill the joints between segments.
  if (cap == PS_ENDCAP_ROUND || len == 0) {
    // The disc's box is w pixels wide. Width 3 reaches one pixel to each side of the point; width
    // 4 reaches two to the left and one to the right.
    int o = w / 2;
    r.unite(ellipseRegion(a.x - o, a.y - o, a.x - o + w, a.y - o + w));
    r.unite(ellipseRegion(b.x - o, b.y - o, b.x - o + w, b.y - o + w));
  }
  return r;
}

// A false result means that there is no outline to draw: the DC has no pen or surface, or the pen
// is null. A pen made from a brush paints with that brush instead of a plain colour.
bool currentPenPaint(const DC& dc, Paint& out) {
  PenObject* pen = currentPen(dc);
  if (!pen || pen->kind() == PS_NULL || !dc.surface) return false;
  if (pen->brush) return brushObjectPaint(dc, *pen->brush, out);
  out = solidPaint(dc, penColor(dc, *pen));
  return true;
}

// Takes points in surface pixels and only builds the regions; painting is left to the caller, who
// can first merge strokes with other outlines. A closed line gets one more segment from the last
// point back to the first. One point of an open line gives success with an empty region.
bool strokePolyline(const DC& dc, const POINT* pts, int count, bool closed, PenStroke& out) {
  PenObject* pen = currentPen(dc);
  out = PenStroke{};
  // Success here also proves that `pen` isn't null, which the lines below depend on.
  if (count < 1 || !currentPenPaint(dc, out.paint)) return false;
  int segments = closed ? count : count - 1;
  bool geometric = (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Wide pens return from this branch before any dash pattern is applied. Uniting the segments
  // means that a pixel covered by several of them is painted once. Pens that aren't geometric get
  // round caps.
  if (pen->width > 1) {
    DWORD cap = geometric ? (pen->style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
    for (int i = 0; i < segments; ++i) out.on.unite(wideSegment(pts[i], pts[(i + 1) % count], pen->width, cap));
    return true;
  }
  const std::vector<int>& pattern = dashPattern(pen->kind());
  std::vector<POINT> on, gaps;
  int total = 0;
  for (int v : pattern) total += v;
  // Counts pixels across all segments, so that the dashes run on around corners instead of
  // starting again at each point.
  long pos = 0;
  for (int i = 0; i < segments; ++i) {
    walkLine(pts[i], pts[(i + 1) % count], [&](int x, int y) {
      bool drawn = true;
      if (total) {
        // Finds the pattern entry that holds this pixel; even entries are drawn and odd ones are
        // gaps. With {3, 3}, position 7 gives p = 1 and is drawn, while position 10 gives p = 4
        // and is a gap.
        int p = (int)(pos % total), acc = 0;
        for (size_t k = 0; k < pattern.size(); ++k) {
          acc += pattern[k];
          if (p < acc) {
            drawn = (k % 2) == 0;
            break;
          }
        }
      }
      ++pos;
      (drawn ? on : gaps).push_back(POINT{x, y});
    });
  }
  out.on = pixelsToRegion(on);
  // Gap pixels are kept only in opaque background mode, where paintStroke fills them with the
  // background colour; otherwise the surface shows through.
  if (!gaps.empty() && dc.bkMode == OPAQUE) {
    out.gaps = pixelsToRegion(gaps);
    out.hasGaps = true;
  }
  return true;
}

void paintStroke(DC& dc, const PenStroke& s) {
  fillRegion(dc, s.on, s.paint, dc.rop2);
  if (s.hasGaps) fillRegion(dc, s.gaps, solidPaint(dc, dc.bkColor), dc.rop2);
}

// Returns the pixels of a shape that touch its outside, one pixel thick. Each row is reduced to
// its leftmost and rightmost column, so the shape must have no holes or notches within a row.
Region convexOutline(const Region& shape) {
  int n = 0;
  const pixman_box32_t* b = shape.boxes(&n);
  std::map<int, std::pair<int, int>> rows;
  for (int i = 0; i < n; ++i)
    for (int y = b[i].y1; y < b[i].y2; ++y) {
      auto it = rows.find(y);
      if (it == rows.end())
        rows[y] = {b[i].x1, b[i].x2};
      else
        it->second = {std::min(it->second.first, b[i].x1), std::max(it->second.second, b[i].x2)};
    }
  std::vector<Region::Span> spans;
  for (auto& [y, span] : rows) {
    // For the rows [1,3), [0,4), [0,4), [1,3) the second row gets ia = 1 and ib = 3, so its
    // outline is [0,1) and [3,4).
    auto up = rows.find(y - 1), down = rows.find(y + 1);
    int a = span.first, e = span.second;
    // A row without a neighbour above or below is a top or bottom edge, and all of it is outline.
    if (up == rows.end() || down == rows.end()) {
      spans.push_back({y, a, e});
      continue;
    }
    // [ia, ib) are the inner columns: they have shape pixels on the left and right and in the rows
    // above and below. Taking the neighbour rows into account closes the outline where the edge
    // moves by several columns between rows.
    int ia = std::max({a + 1, up->second.first, down->second.first});
    int ib = std::min({e - 1, up->second.second, down->second.second});
    if (ib <= ia) {
      spans.push_back({y, a, e});
    } else {
      spans.push_back({y, a, ia});
      spans.push_back({y, ib, e});
    }
  }
  return Region::fromSpans(spans);
}

}  // namespace pk::gdi

using namespace pk::gdi;

namespace {

struct Box {
  int l, t, r, b;
};

// Orders the corners after mapping them, so callers may pass them in any order. The right and
// bottom edges are exclusive.
Box surfaceBox(const DC& dc, int l, int t, int r, int b) {
  POINT a = toSurface(dc, l, t), c = toSurface(dc, r, b);
  return Box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Outer and inner boxes of a closed shape's outline for the pen width: an
// inside-frame pen stays within the box, other pens are centred on its edge pixels.
void penBoxes(const PenObject* pen, const Box& box, Box& outer, Box& inner) {
  // Without a pen, width 1 is assumed. For a box from 0 to 10 and a centred pen of width 3, outer
  // runs from -1 to 11 and inner from 2 to 8. The left band is then columns -1 to 1, around column
  // 0, and the right band 8 to 10, around column 9.
  int w = pen ? pen->width : 1;
  if (!pen || w <= 1 || pen->kind() == PS_INSIDEFRAME) {
    outer = box;
  } else {
    outer = Box{box.l - (w - 1) / 2, box.t - (w - 1) / 2, box.r + w / 2, box.b + w / 2};
  }
  inner = Box{outer.l + w, outer.t + w, outer.r - w, outer.b - w};
}

bool hasPen(const DC& dc) {
  PenObject* p = currentPen(dc);
  return p && p->kind() != PS_NULL;
}

// Paints `fill` with the current brush, then `outline` with the pen, keeping the two apart.
void paintShape(DC& dc, Region fill, const Region& outline, bool withFill) {
  if (withFill) {
    Paint paint;
    // If the brush gives no paint, the interior is left alone and the outline is still drawn.
    if (brushPaint(dc, dc.brush, paint)) {
      // Has to come before the fill: a pixel in both areas would be mixed twice, and an
      // exclusive-or outline would come out wrong. `fill` is passed by value because it is cut
      // here.
      fill.subtract(outline);
      fillRegion(dc, fill, paint, dc.rop2);
    }
  }
  Paint penPaint;
  if (!outline.empty() && currentPenPaint(dc, penPaint)) fillRegion(dc, outline, penPaint, dc.rop2);
}

using ShapeFn = Region (*)(int, int, int, int, int, int);
// The three wrappers share one signature so that closedShape can build the outer shape and the
// hole with the same function; the two that have no corners ignore the last two values.
Region rectShape(int l, int t, int r, int b, int, int) { return Region(RECT{l, t, r, b}); }
Region ellipseShape(int l, int t, int r, int b, int, int) { return ellipseRegion(l, t, r, b); }
Region roundShape(int l, int t, int r, int b, int cw, int ch) { return roundRectRegion(l, t, r, b, cw, ch); }

void closedShape(DC& dc, int l, int t, int r, int b, ShapeFn shape, int cw, int ch) {
  Box box = surfaceBox(dc, l, t, r, b);
  if (!hasPen(dc)) {
    // Null pen: the interior alone, one pixel smaller on the right and bottom.
    paintShape(dc, shape(box.l, box.t, box.r - 1, box.b - 1, cw, ch), Region(), true);
    return;
  }
  // Can't be null here, since hasPen has just succeeded.
  PenObject* pen = currentPen(dc);
  Box outer, inner;
  penBoxes(pen, box, outer, inner);
  Region all = shape(outer.l, outer.t, outer.r, outer.b, cw, ch);
  Region outline = convexOutline(all);
  if (pen->width > 1) {
    // The corner ellipse of the hole shrinks by the pen width on each side, down to zero, so that
    // the ring follows the rounded corners.
    Region hole = shape(inner.l, inner.t, inner.r, inner.b, std::max(0, cw - 2 * pen->width),
                        std::max(0, ch - 2 * pen->width));
    Region ring = all;
    ring.subtract(hole);
    // The one-pixel outline stays part of the result, so the border has no breaks where the ring
    // alone would be thinner than a pixel.
    outline.unite(ring);
  }
  paintShape(dc, all, outline, true);
}

// Angle of a point around the centre, counter-clockwise on screen, in [0, 2pi).
double screenAngle(double dx, double dy) {
  // Surface y grows downwards, so dy is negated to make angles run counter-clockwise. A point
  // straight above the centre gives pi/2; one straight below gives -pi/2, which becomes 3pi/2.
  double a = std::atan2(-dy, dx);
  return a < 0 ? a + 2 * M_PI : a;
}

// Keeps the pixels of `r` whose centre lies in the counter-clockwise sector from angle s to e.
Region sectorFilter(const Region& r, double cx, double cy, double s, double e, bool full) {
  if (full) return r;
  // The sector may pass through angle 0. From s = 3pi/2 to e = pi/2 the difference is -pi, so span
  // becomes pi, the right half. A pixel at angle 0 lies pi/2 after s and is kept; one at angle pi
  // lies 3pi/2 after s and is dropped.
  double span = e - s;
  if (span <= 0) span += 2 * M_PI;
  int n = 0;
  const pixman_box32_t* b = r.boxes(&n);
  std::vector<POINT> keep;
  for (int i = 0; i < n; ++i)
    for (int y = b[i].y1; y < b[i].y2; ++y)
      for (int x = b[i].x1; x < b[i].x2; ++x) {
        double a = screenAngle(x + 0.5 - cx, y + 0.5 - cy) - s;
        if (a < 0) a += 2 * M_PI;
        // The small tolerance keeps pixels that lie on the end ray despite rounding.
        if (a <= span + 1e-9) keep.push_back(POINT{x, y});
      }
  return pixelsToRegion(keep);
}

// Where the radial from the centre through (px, py) meets the ellipse, as a pixel.
POINT radialPoint(double cx, double cy, double rx, double ry, double px, double py) {
  double ux = px - cx, uy = py - cy;
  // A point on the centre has no direction, so the ray to the right is used; this also avoids
  // dividing by zero.
  if (ux == 0 && uy == 0) ux = 1;
  // `t` stretches the direction until it meets the ellipse equation. With centre (10,10), both
  // radii 10 and the point (5,10), ux is -5 and t is 2, so the result is (0,10).
  double t = 1.0 / std::sqrt((ux * ux) / (rx * rx) + (uy * uy) / (ry * ry));
  return POINT{(LONG)std::floor(cx + ux * t), (LONG)std::floor(cy + uy * t)};
}

enum class ArcKind { Arc, Pie, Chord };

// Draws arcs, pies and chords. The ring of the whole ellipse is built first and then cut to the
// sector; pies and chords add their straight edges and a fill before everything is painted in one
// go.
BOOL arcShape(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (!dc->surface) return TRUE;
  Box box = surfaceBox(*dc, l, t, r, b);
  // Empty boxes succeed without drawing. This also keeps the radii above zero, as radialPoint
  // divides by them.
  if (box.r - box.l < 1 || box.b - box.t < 1) return TRUE;
  PenObject* pen = currentPen(*dc);
  Box outer, inner;
  penBoxes(pen, box, outer, inner);
  double cx = (outer.l + outer.r) / 2.0, cy = (outer.t + outer.b) / 2.0;
  double rx = (outer.r - outer.l) / 2.0, ry = (outer.b - outer.t) / 2.0;
  POINT s = toSurface(*dc, xs, ys), e = toSurface(*dc, xe, ye);
  // Only the directions of the start and end points matter; they need not lie on the ellipse.
  double as = screenAngle(s.x - cx, s.y - cy), ae = screenAngle(e.x - cx, e.y - cy);
  // Equal directions mean the whole ellipse, and then no straight edges are added.
  bool full = std::fabs(as - ae) < 1e-12;
  Region all = ellipseRegion(outer.l, outer.t, outer.r, outer.b);
  Region ring = convexOutline(all);
  if (pen && pen->width > 1) {
    Region hole = ellipseRegion(inner.l, inner.t, inner.r, inner.b);
    Region thick = all;
    thick.subtract(hole);
    ring.unite(thick);
  }
  Region outline = sectorFilter(ring, cx, cy, as, ae, full);
  POINT ps = radialPoint(cx, cy, rx, ry, s.x, s.y), pe = radialPoint(cx, cy, rx, ry, e.x, e.y);
  Region fill;
  if (kind != ArcKind::Arc && hasPen(*dc) && !full) {
    PenStroke stroke;
    POINT c{(LONG)std::floor(cx), (LONG)std::floor(cy)};
    // An open line from the arc's end through the centre to its start. It is joined to the outline
    // rather than painted on its own, so pixels shared with the arc are mixed once.
    POINT pie[3] = {pe, c, ps};
    POINT chord[2] = {pe, ps};
    bool ok = kind == ArcKind::Pie ? strokePolyline(*dc, pie, 3, false, stroke)
                                   : strokePolyline(*dc, chord, 2, false, stroke);
    if (ok) outline.unite(stroke.on);
  }
  if (kind == ArcKind::Pie) {
    fill = sectorFilter(all, cx, cy, as, ae, full);
  } else if (kind == ArcKind::Chord) {
    // The side of the chord that holds the arc.
    fill = sectorFilter(all, cx, cy, as, ae, full);
    if (!full) {
      // The centre and the two arc ends form the triangle that separates a sector from a chord's
      // area.
      POINT tri[3] = {ps, pe, POINT{(LONG)std::lround(cx), (LONG)std::lround(cy)}};
      int three = 3;
      double span = ae - as;
      if (span <= 0) span += 2 * M_PI;
      Region triangle = polygonRegion(tri, &three, 1, ALTERNATE);
      // Below half a turn the triangle lies between the centre and the chord and is cut away: a
      // quarter sector keeps just the part beyond the chord. Above half a turn the sector lacks
      // that triangle, so it is added.
      if (span < M_PI)
        fill.subtract(triangle);
      else
        fill.unite(triangle);
      // Rounded triangle corners could stick out of the ellipse, so the result is limited to it.
      fill.intersect(all);
    }
  }
  if (kind == ArcKind::Arc) {
    paintShape(*dc, Region(), outline, false);
  } else {
    // Without a pen an empty outline is passed, so that paintShape doesn't cut a border out of the
    // fill that nobody would paint.
    paintShape(*dc, fill, hasPen(*dc) ? outline : Region(), true);
  }
  return TRUE;
}

std::vector<POINT> toSurfacePoints(const DC& dc, const POINT* pts, int count) {
  std::vector<POINT> out((size_t)count);
  for (int i = 0; i < count; ++i) out[(size_t)i] = toSurface(dc, pts[i].x, pts[i].y);
  return out;
}

// Path recording (BeginPath .. EndPath): figures in device coordinates.
void pathMove(DC& dc, POINT p) {
  // `figures` and `closed` are parallel lists, so both must grow together. Points are stored in
  // device coordinates, without the surface origin that toSurface adds.
  dc.path.figures.push_back({dc.toDevice(p.x, p.y)});
  dc.path.closed.push_back(false);
}
void pathLine(DC& dc, POINT p) {
  // With no figure yet, the line starts one at the current position; callers must therefore move
  // curPos only after this call.
  if (dc.path.figures.empty()) pathMove(dc, dc.curPos);
  dc.path.figures.back().push_back(dc.toDevice(p.x, p.y));
}
void pathClosed(DC& dc, const POINT* pts, int n) {
  std::vector<POINT> f;
  for (int i = 0; i < n; ++i) f.push_back(dc.toDevice(pts[i].x, pts[i].y));
  dc.path.figures.push_back(std::move(f));
  dc.path.closed.push_back(true);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  // Hands out the old position before it is overwritten.
  if (old) *old = dc->curPos;
  dc->curPos = POINT{x, y};
  if (dc->path.open) pathMove(*dc, dc->curPos);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
  DC* dc = findDC(hdc);
  if (!dc || !pos) return FALSE;
  *pos = dc->curPos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (dc->path.open) {
    pathLine(*dc, POINT{x, y});
    dc->curPos = POINT{x, y};
    return TRUE;
  }
  POINT seg[2] = {toSurface(*dc, dc->curPos.x, dc->curPos.y), toSurface(*dc, x, y)};
  PenStroke s;
  if (strokePolyline(*dc, seg, 2, false, s)) paintStroke(*dc, s);
  // Moves on even if nothing was stroked, for example with a null pen, so that the next line
  // starts at the right place.
  dc->curPos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  DC* dc = findDC(hdc);
  if (!dc || !pts || count < 2) return FALSE;
  if (dc->path.open) {
    pathMove(*dc, pts[0]);
    for (int i = 1; i < count; ++i) pathLine(*dc, pts[i]);
    return TRUE;
  }
  auto s = toSurfacePoints(*dc, pts, count);
  PenStroke st;
  if (strokePolyline(*dc, s.data(), count, false, st)) paintStroke(*dc, st);
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
  DC* dc = findDC(hdc);
  if (!dc || !pts) return FALSE;
  // Puts the current position in front, so the first segment starts there. A count of 0 then
  // succeeds without drawing or moving.
  std::vector<POINT> all{dc->curPos};
  all.insert(all.end(), pts, pts + count);
  if (count == 0) return TRUE;
  BOOL ok = Polyline(hdc, all.data(), (int)all.size());
  dc->curPos = pts[count - 1];
  return ok;
}

BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD n) {
  if (!pts || !counts) return FALSE;
  for (DWORD i = 0; i < n; ++i) {
    // Polylines are drawn one by one, so those before a failing one stay on the surface.
    if (counts[i] < 2 || !Polyline(hdc, pts, (int)counts[i])) return FALSE;
    pts += counts[i];
  }
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polygons) {
  DC* dc = findDC(hdc);
  if (!dc || !pts || !counts || polygons <= 0) return FALSE;
  int total = 0;
  // All counts are checked before anything is recorded or painted, so a bad list has no partial
  // effect.
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (dc->path.open) {
    const POINT* p = pts;
    for (int i = 0; i < polygons; ++i) {
      pathClosed(*dc, p, counts[i]);
      p += counts[i];
    }
    return TRUE;
  }
  if (!dc->surface) return TRUE;
  auto s = toSurfacePoints(*dc, pts, total);
  // All polygons are filled together, so that the fill mode decides about overlaps: in alternate
  // mode a polygon inside another leaves a hole.
  Region fill = polygonRegion(s.data(), counts, polygons, dc->polyFillMode);
  Region outline;
  const POINT* p = s.data();
  for (int i = 0; i < polygons; ++i) {
    PenStroke st;
    // The outlines are gathered into one region, so an edge shared by two polygons is mixed once.
    // Without a usable pen the outline stays empty and the fill is painted whole.
    if (strokePolyline(*dc, p, counts[i], true, st)) outline.unite(st.on);
    p += counts[i];
  }
  paintShape(*dc, fill, outline, true);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) { return PolyPolygon(hdc, pts, &count, 1); }

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (dc->path.open) {
    // The path holds the corner pixels themselves, hence the -1: a rectangle 0,0,10,10 records
    // (9,9) as its lower right corner.
    POINT q[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
    pathClosed(*dc, q, 4);
    return TRUE;
  }
  if (dc->surface) closedShape(*dc, l, t, r, b, rectShape, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int cw, int ch) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (dc->surface) closedShape(*dc, l, t, r, b, roundShape, cw, ch);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (dc->path.open) {
    std::vector<POINT> q;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    // A path holds only points, so the ellipse is recorded as 64 of them. It starts at the right
    // and runs counter-clockwise on screen: i = 16 is the top.
    for (int i = 0; i < 64; ++i) {
      double a = i * 2 * M_PI / 64;
      q.push_back(POINT{(LONG)std::lround(cx + rx * std::cos(a)), (LONG)std::lround(cy - ry * std::sin(a))});
    }
    pathClosed(*dc, q.data(), (int)q.size());
    return TRUE;
  }
  if (dc->surface) closedShape(*dc, l, t, r, b, ellipseShape, 0, 0);
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

// Whether a surface pixel may be drawn; without clip or visible region only
// the surface bounds count, which keeps pixel-by-pixel callers cheap.
static bool pixelDrawable(const DC& dc, POINT p) {
  // Callers have already checked that there is a surface. The bounds come first because the pixel
  // calls access the surface directly, without the clipping of fillRegion.
  if (p.x < 0 || p.y < 0 || p.x >= dc.surface->width || p.y >= dc.surface->height) return false;
  if (!dc.hasClip && !dc.hasVisible) return true;
  return dc.drawable().contains(p.x, p.y);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->surface) return CLR_INVALID;
  POINT p = toSurface(*dc, x, y);
  if (!pixelDrawable(*dc, p)) return CLR_INVALID;
  uint32_t raw = dc->surface->toRaw(color);
  dc->surface->putRaw(p.x, p.y, raw);
  // Returns the colour as the surface stores it, which can differ from the requested one when the
  // format holds fewer colours.
  return dc->surface->toColor(raw);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->surface) return CLR_INVALID;
  POINT p = toSurface(*dc, x, y);
  if (!pixelDrawable(*dc, p)) return CLR_INVALID;
  return dc->surface->toColor(dc->surface->getRaw(p.x, p.y));
}

// ---- Rectangles and regions with a brush ----

static HBRUSH resolveBrush(HBRUSH brush) {
  // (HBRUSH)(COLOR_x + 1) names a system colour brush.
  uintptr_t v = (uintptr_t)brush;
  // The value is one above the colour index, so 6 means system colour 5. This leaves 0 to mean no
  // brush, and it is passed on unchanged.
  if (v >= 1 && v <= 31) return GetSysColorBrush((int)v - 1);
  return brush;
}

static BOOL patInSurface(HDC hdc, const Region& logical, HBRUSH brush, DWORD rop) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (!dc->surface) return TRUE;
  Paint p;
  bool havePaint = false;
  // A null brush isn't an error: operations such as DSTINVERT use no pattern, and patRegion then
  // gets no paint.
  if (brush) {
    if (!brushPaint(*dc, resolveBrush(brush), p)) return FALSE;
    p.hatchTransparent = false;  // pattern blits always show the background colour
    havePaint = true;
  }
  patRegion(*dc, regionToSurface(*dc, logical), havePaint ? &p : nullptr, rop);
  return TRUE;
}

static Region normRect(const RECT& r) {
  return Region(RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                     std::max(r.top, r.bottom)});
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // An empty or inverted rectangle counts as success with nothing drawn; only a null pointer
  // fails.
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return rect ? TRUE : FALSE;
  return patInSurface(hdc, Region(*rect), brush, PATCOPY);
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return rect ? TRUE : FALSE;
  Region frame(*rect);
  // The inner rectangle is one pixel smaller on each side. If the rectangle is at most two pixels
  // wide or high, the inner one is empty and the whole area is painted.
  frame.subtract(Region(RECT{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1}));
  return patInSurface(hdc, frame, brush, PATCOPY);
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return patInSurface(hdc, normRect(*rect), nullptr, DSTINVERT);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  // Negative sizes extend to the left or upwards: x = 10 with w = -4 covers columns 6 to 9.
  RECT r{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  unsigned code = (rop >> 16) & 0xFF;
  // The high half of the code gives the results where the pattern bit is 1 and the low half those
  // where it is 0; equal halves mean that the pattern has no effect. PATCOPY has 0xF0 and needs
  // the brush, DSTINVERT has 0x55 and doesn't.
  bool usesPattern = ((code >> 4) & 0x0F) != (code & 0x0F);
  return patInSurface(hdc, Region(r), usesPattern ? dc->brush : nullptr, rop);
}

// Regions are painted with the brush in the DC's pen mix, as shape interiors are.
static BOOL mixRegion(HDC hdc, const Region& logical, HBRUSH brush) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  if (!dc->surface) return TRUE;
  Paint p;
  if (!brushPaint(*dc, resolveBrush(brush), p)) return FALSE;
  fillRegion(*dc, regionToSurface(*dc, logical), p, dc->rop2);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  RegionObject* ro = find<RegionObject>(rgn);
  if (!ro) return FALSE;
  return mixRegion(hdc, ro->region, brush);
}

// The frame of a region: its pixels that have a pixel outside the region within
// `w` columns to the left or right or `h` rows above or below.
static Region regionFrame(const Region& r, int w, int h) {
  Region inner = r;
  // Keeps the pixels whose neighbours up to w columns away on both sides are in the region too.
  // Every distance is tested, as a narrow gap close by would be missed by testing w alone. A 10 x
  // 10 square with w = 2 and h = 1 keeps columns 2 to 7 and rows 1 to 8, and the rest is the
  // frame.
  for (int d = 1; d <= w; ++d) {
    Region a = r, b = r;
    a.translate(d, 0);
    b.translate(-d, 0);
    inner.intersect(a);
    inner.intersect(b);
  }
  for (int d = 1; d <= h; ++d) {
    // Shifts copies of `r` and not of `inner`, so the rows are tested against the original region
    // and the column step doesn't widen the frame.
    Region a = r, b = r;
    a.translate(0, d);
    b.translate(0, -d);
    inner.intersect(a);
    inner.intersect(b);
  }
  Region frame = r;
  frame.subtract(inner);
  return frame;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  RegionObject* ro = find<RegionObject>(rgn);
  if (!ro || w <= 0 || h <= 0) return FALSE;
  return mixRegion(hdc, regionFrame(ro->region, w, h), brush);
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  RegionObject* ro = find<RegionObject>(rgn);
  if (!ro) return FALSE;
  return patInSurface(hdc, ro->region, nullptr, DSTINVERT);
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  DC* dc = findDC(hdc);
  RegionObject* ro = find<RegionObject>(rgn);
  if (!dc || !ro) return FALSE;
  // The result is ignored, so a brush that paints nothing still counts as success here, unlike in
  // FillRgn.
  mixRegion(hdc, ro->region, dc->brush);
  return TRUE;
}
