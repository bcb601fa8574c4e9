// Where a grid's lines fall: the step the grid is drawn with at a zoom (its
// divisions halved, then its interval doubled, until neighbouring lines lie at
// least 8 screen pixels apart) and the lines of that step inside a rectangle.
// Shared by the grid's drawing on a page view and into an output image.
#pragma once

#include <cstdint>
#include <vector>

#include "KxLength.h"
#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

// Lines closer than this on screen are thinned out.
constexpr double kGridMinLineGap = 8.0;

// The step of a grid of that interval and divisions at a zoom (screen pixels
// per layer pixel): step in the unit asked (unit 0: layer pixels at the
// resolution) and the divisions in effect. 0 (and nothing written) when the
// grid cannot be drawn: an interval or division count of 0 or below, a zoom
// or resolution that is not above 0, or a step that no doubling makes wide
// enough.
int PKComputeGridLineStep(const KxLength& interval, int32_t divisions, double resolution, double zoom, int unit,
                          double& step, int32_t& effectiveDivisions);

struct PKGridLine {
  int32_t vertical;  // 1: a line at x = position, 0: at y = position
  int32_t position;  // layer pixels
  int32_t major;     // 1: a main line (every divisions-th from the origin)
};

// Bounds in layer pixels; a line exactly on the right (bottom) edge belongs to
// the grid, one left of left (above top) does not.
struct PKGridBounds {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Appends the lines of a grid with its origin at (originX, originY) mm and a
// line every stepMm / divisions mm inside the bounds: the vertical lines from
// the origin leftwards, then rightwards, then the horizontal lines upwards and
// downwards. Each position is converted from its own millimetre value, so no
// rounding accumulates; only lines near the bounds are visited.
void PKCollectGridLines(double originXMm, double originYMm, double stepMm, int32_t divisions, double resolution,
                        const PKGridBounds& bounds, std::vector<PKGridLine>& out);

// Whether a segment of window points is drawn in a rotated view: a vertical
// one when its x lies within the rectangle (edges included), any other when
// it crosses the rectangle's left, top, right or bottom edge (intersections
// rounded half away from zero).
bool PKLineCrossesRect(KxPoint a, KxPoint b, const KxRect& rect);

}  // namespace PKTOOL
