// Building blocks of the shape primitives, shared with paths and the window
// manager's drawing helpers. All coordinates here are surface coordinates.
#pragma once

#include "GdiInternal.h"

namespace pk::gdi {

POINT toSurface(const DC& dc, int x, int y);
// Logical region -> surface coordinates of the DC.
Region regionToSurface(const DC& dc, const Region& logical);

// Pixels of a set of 1-pixel points, merged into a region.
Region pixelsToRegion(std::vector<POINT>& pixels);

// Outline of the current pen along connected segments (points in surface
// coordinates; `closed` joins the last point to the first). Fills `on` with
// the pen's pixels and `gaps` with the style gaps (painted with the background
// colour when the background mode is OPAQUE). Returns false for a null pen.
struct PenStroke {
  Region on, gaps;
  Paint paint;
  bool hasGaps = false;
};
bool strokePolyline(const DC& dc, const POINT* pts, int count, bool closed, PenStroke& out);
// Paints a finished stroke with the DC's mix.
void paintStroke(DC& dc, const PenStroke& s);

// The current pen of the DC, or null for a missing pen.
PenObject* currentPen(const DC& dc);
// What the current pen paints with; false for a null or missing pen.
bool currentPenPaint(const DC& dc, Paint& out);

// One-pixel boundary of a region whose rows are single spans (convex shapes).
Region convexOutline(const Region& shape);

}  // namespace pk::gdi
