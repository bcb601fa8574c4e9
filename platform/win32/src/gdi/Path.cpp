// Paths: figures recorded between BeginPath and EndPath (device coordinates),
// then filled with the polygon fill mode, stroked, turned into a region or
// made the clip region. Any of these uses up the path.
#include "Shapes.h"

using namespace pk::gdi;

namespace {

// Carries a DC's path through its life: BeginPath clears and opens it, EndPath makes it valid, and
// only then can it be filled, stroked or turned into a region. Filling and PathToRegion share
// pathRegion, while stroking gathers the outline of each figure into one region. SelectClipPath
// goes through PathToRegion, so it needs the same order of calls.
void resetPath(DC& dc) { dc.path = Path{}; }

// Polygons of the path's figures (every figure is closed for filling).
void collect(const Path& p, std::vector<POINT>& pts, std::vector<int>& counts) {
  for (const auto& f : p.figures) {
    // A single point encloses nothing, so it is left out of both arrays and the counts still match
    // the points.
    if (f.size() < 2) continue;
    pts.insert(pts.end(), f.begin(), f.end());
    counts.push_back((int)f.size());
  }
}

Region pathRegion(const DC& dc, POINT shift) {
  std::vector<POINT> pts;
  std::vector<int> counts;
  collect(dc.path, pts, counts);
  for (auto& p : pts) p.x += shift.x, p.y += shift.y;
  if (counts.empty()) return Region();
  return polygonRegion(pts.data(), counts.data(), (int)counts.size(), dc.polyFillMode);
}

BOOL drawPath(HDC hdc, bool fill, bool stroke) {
  DC* dc = findDC(hdc);
  if (!dc || dc->path.open || !dc->path.valid) return FALSE;
  // A DC without a surface draws nothing, yet the path is still used up and the call succeeds.
  if (dc->surface) {
    Region area = fill ? pathRegion(*dc, dc->surfaceOrigin) : Region();
    Region outline;
    if (stroke) {
      for (size_t i = 0; i < dc->path.figures.size(); ++i) {
        std::vector<POINT> f = dc->path.figures[i];
        for (auto& p : f) p.x += dc->surfaceOrigin.x, p.y += dc->surfaceOrigin.y;
        PenStroke st;
        if (strokePolyline(*dc, f.data(), (int)f.size(), dc->path.closed[i], st)) outline.unite(st.on);
      }
    }
    if (fill) {
      Paint p;
      if (brushPaint(*dc, dc->brush, p)) {
        // Taking the outline out of the fill means no pixel is painted by both brush and pen,
        // which would show with a raster operation such as XOR.
        area.subtract(outline);
        fillRegion(*dc, area, p, dc->rop2);
      }
    }
    if (stroke && !outline.empty()) {
      Paint p;
      if (currentPenPaint(*dc, p)) fillRegion(*dc, outline, p, dc->rop2);
    }
  }
  resetPath(*dc);
  return TRUE;
}

}  // namespace

BOOL BeginPath(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  resetPath(*dc);
  dc->path.open = true;
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->path.open) return FALSE;
  dc->path.open = false;
  dc->path.valid = true;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  resetPath(*dc);
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->path.open || dc->path.figures.empty()) return FALSE;
  // Only stroking reads this flag, so that the outline joins its last point to its first.
  dc->path.closed.back() = true;
  return TRUE;
}

BOOL FillPath(HDC hdc) { return drawPath(hdc, true, false); }
BOOL StrokePath(HDC hdc) { return drawPath(hdc, false, true); }
BOOL StrokeAndFillPath(HDC hdc) { return drawPath(hdc, true, true); }

HRGN PathToRegion(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc || dc->path.open || !dc->path.valid) return nullptr;
  auto o = std::make_unique<RegionObject>();
  o->region = pathRegion(*dc, POINT{0, 0});
  resetPath(*dc);
  return (HRGN)addObject(std::move(o));
}

BOOL SelectClipPath(HDC hdc, int mode) {
  HRGN r = PathToRegion(hdc);
  if (!r) return FALSE;
  int res = ExtSelectClipRgn(hdc, r, mode);
  // The region is only a carrier here and is deleted whether or not the clip call worked; the path
  // is gone either way.
  DeleteObject(r);
  return res != ERROR;
}
