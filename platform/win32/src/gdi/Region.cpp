// Regions: pixman_region32 sets of pixels, the region shapes and the HRGN API.
#include <algorithm>
#include <cmath>

#include "GdiInternal.h"

namespace pk::gdi {

// Stores sets of pixels as pixman rectangle lists and offers set operations, shape builders and
// handle-based calls on them. The builders (ellipse, rounded rectangle, polygon) reduce geometry
// to one-row spans that are half-open in x, and fromSpans turns those into a region. The HRGN
// functions look up the Region held by the handle's object, work on it in place or on a copy, and
// report its complexity or a success flag. Each constructor initialises r_ before anything else
// touches it, because copying and finalising need a valid pixman region.
Region::Region() { pixman_region32_init(&r_); }
Region::Region(const RECT& r) {
  pixman_region32_init(&r_);
  setRect(r.left, r.top, r.right, r.bottom);
}
Region::Region(const Region& other) {
  // pixman_region32_copy releases what the destination held before, so r_ has to be a valid empty
  // region first.
  pixman_region32_init(&r_);
  pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&other.r_));
}
Region& Region::operator=(const Region& other) {
  if (this != &other) pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&other.r_));
  return *this;
}
Region::~Region() { pixman_region32_fini(&r_); }

// Finalises the old contents before building new ones, so r_ must already be initialised; the RECT
// constructor does that first. An empty or inverted rectangle gives an empty region, since its
// negative width would turn into a huge unsigned one.
void Region::setRect(int left, int top, int right, int bottom) {
  pixman_region32_fini(&r_);
  if (right <= left || bottom <= top)
    pixman_region32_init(&r_);
  else
    pixman_region32_init_rect(&r_, left, top, (unsigned)(right - left), (unsigned)(bottom - top));
}
void Region::clear() {
  pixman_region32_fini(&r_);
  pixman_region32_init(&r_);
}
bool Region::empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&r_)); }
RECT Region::bounds() const {
  if (empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&r_));
  return RECT{b->x1, b->y1, b->x2, b->y2};
}
// The count of stored rectangles decides the code that CombineRgn, OffsetRgn and GetRgnBox return.
// An L shape needs two rectangles and is therefore COMPLEXREGION.
int Region::complexity() const {
  int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&r_));
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
void Region::translate(int dx, int dy) { pixman_region32_translate(&r_, dx, dy); }
void Region::unite(const Region& o) { pixman_region32_union(&r_, &r_, const_cast<pixman_region32_t*>(&o.r_)); }
void Region::intersect(const Region& o) {
  pixman_region32_intersect(&r_, &r_, const_cast<pixman_region32_t*>(&o.r_));
}
void Region::subtract(const Region& o) {
  pixman_region32_subtract(&r_, &r_, const_cast<pixman_region32_t*>(&o.r_));
}
// Unites the two one-sided differences. `*this` is assigned last because the second difference
// still needs its old pixels. On one row, [0,10) with [5,15) gives a = [0,5) and b = [10,15), and
// the shared middle drops out.
void Region::exclusiveOr(const Region& o) {
  Region a = *this;
  a.subtract(o);
  Region b = o;
  b.subtract(*this);
  a.unite(b);
  *this = a;
}
void Region::intersectRect(const RECT& r) {
  // Tested before the casts below, where a negative size would become a very large unsigned one
  // and keep pixels that should go.
  if (r.right <= r.left || r.bottom <= r.top) {
    clear();
    return;
  }
  pixman_region32_intersect_rect(&r_, &r_, r.left, r.top, (unsigned)(r.right - r.left),
                                 (unsigned)(r.bottom - r.top));
}
bool Region::contains(int x, int y) const {
  return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&r_), x, y, nullptr);
}
bool Region::overlaps(const RECT& r) const {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  pixman_box32_t b{r.left, r.top, r.right, r.bottom};
  // A partial overlap counts as well as full containment; only a rectangle wholly outside the
  // region gives false.
  return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&r_), &b) != PIXMAN_REGION_OUT;
}
bool Region::equals(const Region& o) const {
  return pixman_region32_equal(const_cast<pixman_region32_t*>(&r_), const_cast<pixman_region32_t*>(&o.r_));
}
// The array belongs to the region: it must not be freed, and it is valid only until the region
// changes or is destroyed.
const pixman_box32_t* Region::boxes(int* count) const {
  return pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r_), count);
}

// Each span covers columns x0 to x1 - 1 of row y. Spans with x1 <= x0 are dropped, and if none are
// left the result is the empty region.
Region Region::fromSpans(const std::vector<Span>& spans) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(spans.size());
  for (const Span& s : spans)
    if (s.x1 > s.x0) boxes.push_back(pixman_box32_t{s.x0, s.y, s.x1, s.y + 1});
  Region out;
  if (boxes.empty()) return out;
  // Rows of single-pixel height already form y-x bands; init_rects validates and merges.
  pixman_region32_fini(&out.r_);
  pixman_region32_init_rects(&out.r_, boxes.data(), (int)boxes.size());
  return out;
}

// Ellipse inscribed in the box (right/bottom exclusive): a pixel row y belongs
// where its centre line y + 0.5 meets the ellipse with centre ((l + r) / 2,
// (t + b) / 2) and semi-axes (r - l) / 2, (b - t) / 2; a pixel is in when its
// centre lies inside. Rows always hold at least the middle pixel so that thin
// ellipses stay connected.
static void ellipseSpans(double l, double t, double r, double b, std::vector<Region::Span>& out) {
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  double a = (r - l) / 2.0, bb = (b - t) / 2.0;
  // A box without width or height yields no spans and so an empty region; it would otherwise
  // divide by zero below.
  if (a <= 0 || bb <= 0) return;
  int y0 = (int)std::floor(t), y1 = (int)std::ceil(b);
  // For the box 0,0,4,4 row 0 has dy = -0.75 and half = 1.32, which gives columns [1,3). Row 1 has
  // dy = -0.25 and half = 1.94, which gives [0,4). Rows 2 and 3 mirror them.
  for (int y = y0; y < y1; ++y) {
    double dy = (y + 0.5 - cy) / bb;
    double q = 1.0 - dy * dy;
    // The centre line misses the ellipse here, and the square root would be NaN.
    if (q < 0) continue;
    double half = a * std::sqrt(q);
    int xa = (int)std::ceil(cx - half - 0.5);
    int xb = (int)std::floor(cx + half - 0.5) + 1;
    if (xb <= xa) {
      // No pixel centre fits in the row, so the middle column is taken. With an even width the
      // centre lies between two columns and the left one wins: cx = 2 gives column 1. The 1e-9
      // stops a rounding error from moving a whole-number result one column left.
      xa = (int)std::floor(cx - 0.5 + 1e-9);
      xb = xa + 1;
      if (xa < (int)l) continue;
    }
    out.push_back({y, xa, xb});
  }
}

Region ellipseRegion(int left, int top, int right, int bottom) {
  // Corners may come in any order; ellipseSpans would reject a box with a negative axis.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  std::vector<Region::Span> spans;
  ellipseSpans(left, top, right, bottom, spans);
  return Region::fromSpans(spans);
}

Region roundRectRegion(int left, int top, int right, int bottom, int cw, int ch) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The corner ellipse can't be larger than the box, so the left and right insets of a row don't
  // cross. Below two pixels in either direction there is nothing to round, and a plain rectangle
  // is returned.
  cw = std::min(std::abs(cw), right - left);
  ch = std::min(std::abs(ch), bottom - top);
  if (cw < 2 || ch < 2) return Region(RECT{left, top, right, bottom});
  // Corners are quarters of a cw x ch ellipse; the straight parts join them.
  std::vector<Region::Span> corner;
  ellipseSpans(0, 0, cw, ch, corner);
  // -1 marks a row for which the ellipse gave no span; such a row is inset by half the corner
  // width further down.
  std::vector<int> inset(ch, -1);  // per corner-ellipse row: x of the first pixel
  for (const auto& s : corner)
    if (s.y >= 0 && s.y < ch) inset[s.y] = s.x0;
  std::vector<Region::Span> spans;
  for (int y = top; y < bottom; ++y) {
    // The corner ellipse is symmetric: the distance from the nearer edge picks its row.
    int j = std::min(y - top, bottom - 1 - y);
    int d = 0;
    // Only the first ch / 2 rows from the nearer edge are inset. For a 10 x 10 box with 4 x 4
    // corners, rows 0 and 9 use inset[0] = 1 and cover [1,9), while rows 1 to 8 cover the full
    // [0,10).
    if (j < ch / 2) d = inset[j] < 0 ? cw / 2 : inset[j];
    spans.push_back({y, left + d, right - d});
  }
  return Region::fromSpans(spans);
}

// Scan conversion at pixel centres: each row's centre line y + 0.5 is crossed
// by the edges; a pixel is in when its centre x + 0.5 lies in a filled interval
// [enter, leave). Horizontal edges add no crossings.
Region polygonRegion(const POINT* pts, const int* counts, int polygons, int fillMode) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double ymin = 1e18, ymax = -1e18;
  const POINT* p = pts;
  for (int k = 0; k < polygons; ++k) {
    int n = counts[k];
    for (int i = 0; i < n; ++i) {
      // The modulo closes the polygon by joining its last vertex to its first.
      POINT a = p[i], b = p[(i + 1) % n];
      ymin = std::min<double>(ymin, a.y);
      ymax = std::max<double>(ymax, a.y);
      if (a.y == b.y) continue;
      // Edges are stored top to bottom, which keeps the row test simple; `dir` remembers whether
      // the polygon ran down (1) or up (-1), as winding needs it.
      if (a.y < b.y)
        edges.push_back({(double)a.x, (double)a.y, (double)b.x, (double)b.y, 1});
      else
        edges.push_back({(double)b.x, (double)b.y, (double)a.x, (double)a.y, -1});
    }
    p += n;
  }
  std::vector<Region::Span> spans;
  if (edges.empty()) return Region();
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int y = (int)std::floor(ymin); y < (int)std::ceil(ymax); ++y) {
    double sy = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      // Horizontal edges were left out above, so the division below has a divisor of at least 1.
      // Vertices are integers and sy ends in .5, so a row does not pass through a vertex.
      if (sy < e.y0 || sy >= e.y1) continue;
      double x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      xs.push_back({x, e.dir});
    }
    // Both fill rules read the crossings from left to right.
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    int wind = 0;
    std::vector<Region::Span> row;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      bool inside;
      // Winding adds up edge directions and fills while the sum isn't zero; the other mode fills
      // every second interval. Two nested squares running the same way give sums 1, 2, 1, so
      // winding fills the inner one too, while alternate leaves it as a hole.
      if (fillMode == WINDING) {
        wind += xs[i].dir;
        inside = wind != 0;
      } else {
        inside = (i % 2) == 0;
      }
      if (!inside) continue;
      // Both ends round the same way, so intervals that meet at an x share no pixel and leave no
      // gap. A crossing at 2.5 starts an interval at column 2, or ends one after column 1.
      int xa = (int)std::ceil(xs[i].x - 0.5);
      int xb = (int)std::ceil(xs[i + 1].x - 0.5);
      if (xb <= xa) continue;
      // Joins an interval to the one before it when they touch or overlap, as happens between
      // neighbouring filled intervals in winding mode.
      if (!row.empty() && row.back().x1 >= xa)
        row.back().x1 = std::max(row.back().x1, xb);
      else
        row.push_back({y, xa, xb});
    }
    spans.insert(spans.end(), row.begin(), row.end());
  }
  return Region::fromSpans(spans);
}

}  // namespace pk::gdi

using namespace pk::gdi;

static HRGN newRegion(Region r) {
  auto o = std::make_unique<RegionObject>();
  o->region = std::move(r);
  return (HRGN)addObject(std::move(o));
}
// The pointer refers to the region inside the handle's object, so changes through it show under
// the same handle. Null means that no region object was found.
static Region* regionOf(HRGN h) {
  RegionObject* o = find<RegionObject>(h);
  return o ? &o->region : nullptr;
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return newRegion(Region(RECT{l, t, r, b}));
}
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
HRGN CreateEllipticRgn(int l, int t, int r, int b) { return newRegion(ellipseRegion(l, t, r, b)); }
HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int cw, int ch) {
  return newRegion(roundRectRegion(l, t, r, b, cw, ch));
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // Two points are accepted, but they enclose no pixel centres in an interval and so give a valid
  // handle to an empty region.
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A single polygon is passed as a list of one, with `count` itself as the counts array.
  return newRegion(polygonRegion(points, &count, 1, fillMode));
}
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0) return nullptr;
  // Every count is checked first, because polygonRegion steps through `points` by these numbers.
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 2) return nullptr;
  return newRegion(polygonRegion(points, counts, polygons, fillMode));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = regionOf(dest);
  Region* a = regionOf(src1);
  if (!d || !a) return ERROR;
  // Copying is settled before src2 is looked up, so src2 may be null for this mode.
  if (mode == RGN_COPY) {
    *d = *a;
    return d->complexity();
  }
  Region* b = regionOf(src2);
  if (!b) return ERROR;
  // Works on a copy, so `dest` may be the same handle as either source, and an unknown mode leaves
  // `dest` as it was.
  Region r = *a;
  switch (mode) {
    case RGN_AND: r.intersect(*b); break;
    case RGN_OR: r.unite(*b); break;
    case RGN_XOR: r.exclusiveOr(*b); break;
    case RGN_DIFF: r.subtract(*b); break;
    default: return ERROR;
  }
  *d = r;
  return d->complexity();
}
int OffsetRgn(HRGN rgn, int dx, int dy) {
  Region* r = regionOf(rgn);
  if (!r) return ERROR;
  r->translate(dx, dy);
  return r->complexity();
}
BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  Region* g = regionOf(rgn);
  if (!g) return FALSE;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  g->setRect(l, t, r, b);
  return TRUE;
}
BOOL EqualRgn(HRGN a, HRGN b) {
  Region *ra = regionOf(a), *rb = regionOf(b);
  if (!ra || !rb) return FALSE;
  return ra->equals(*rb);
}
BOOL PtInRegion(HRGN rgn, int x, int y) {
  Region* r = regionOf(rgn);
  return r && r->contains(x, y);
}
BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  Region* r = regionOf(rgn);
  if (!r || !rect) return FALSE;
  // Puts the corners in order first, since overlaps treats an inverted rectangle as empty.
  RECT n{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
         std::max(rect->top, rect->bottom)};
  return r->overlaps(n);
}
int GetRgnBox(HRGN rgn, LPRECT box) {
  Region* r = regionOf(rgn);
  // ERROR is kept apart from an empty region, which gives a zero box and NULLREGION.
  if (!r || !box) return ERROR;
  *box = r->bounds();
  return r->complexity();
}

