// The depth curve of a 3D layer's outlines: points (depth x from 0 near to 1
// far, line width y in 1/40 of the outline width) sampled into a table. With
// two points the table follows the straight line; with three or more it follows
// a uniform quadratic B-spline whose outer control points are reflected, so that
// it starts at the first point and ends at the last.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

struct PK3DCurvePoint {
  float x = 0, y = 0;
};

enum { kDepthCurveMaxPoints = 32 };

// Fills out[0..n] (n + 1 values) over the x range of the points; 1, or 0 without
// writing for fewer than 2 or more than 32 points (or no table).
int SampleDepthCurve(const PK3DCurvePoint* points, int count, float* out, int n);
// The same over points in pixels, values truncated toward zero. Two points fill
// entries 0 .. |x1 - x0| with the entry number as x; three or more entries 0 .. n - 1.
int SampleDepthCurvePixels(const POINT* points, int count, int* out, int n);

}  // namespace PKTOOL
