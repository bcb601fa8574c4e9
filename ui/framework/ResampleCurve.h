// Turns a short list of integer control points into a lookup table of evenly
// spaced values: a straight line through two points, a quadratic B-spline
// through three or more (pinned to the first and the last point).
#pragma once

#include "KxRecords.h"

// The points must be sorted by x. Entry i holds the curve's value at
// x = x0 + i * step with step = |x(last) - x0| / size, rounded half up
// (truncation of value + 0.5). Values are not clamped to any range.
// 0 when count is below 2 (table untouched), else 1. With three or more points
// whose first and last x are equal there is no step to sample by: the table is
// left untouched and the answer is 1.
int ResampleCurve(const tagPOINT* points, unsigned count, int* table, unsigned size);
