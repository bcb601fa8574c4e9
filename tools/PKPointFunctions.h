// Small free functions on integer points, rectangles and quadratic curves that
// the brush strokes, the airbrush and the line tools share. They keep no state.
// Rectangles here are empty when left > right or top > bottom; a rectangle of
// one point (left == right) is not empty.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

// The bounding rectangle of `count` points grown from `start`: per axis, an
// empty start extent is replaced by the first point's coordinate. The result
// is written to out and returned.
RECT GetPointsBounds(RECT& out, const RECT& start, const POINT* points, int count);

// dx^2 + dy^2 of two points, at most 2147483647.
int SquaredDistanceClamped(const POINT& a, const POINT& b);

// The point at parameter t of the quadratic curve curve[0] (start), curve[1]
// (control), curve[2] (end), each coordinate truncated toward zero.
void QuadBezierPoint(const POINT curve[3], double t, POINT& out);

// The capacity a buffer of `capacity` elements grows to so that it holds
// `needed`: 256 for an unallocated buffer, then whole steps of 256. Throws
// std::bad_alloc when that capacity does not fit an int.
int GrowBy256(int capacity, int needed);

// out := b widened by a; a's horizontal extent counts only when a.left <=
// a.right, its vertical extent only when a.top <= a.bottom. An empty b leaves
// out unchanged.
void UnionRects(RECT& out, const RECT& a, const RECT& b);

// The Euclidean distance of two points.
double PointDistance(const POINT& p, const POINT& q);

}  // namespace PKTOOL
