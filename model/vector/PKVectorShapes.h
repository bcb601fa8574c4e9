// Frame and outline helpers shared by the shape tools and the frame
// selection tools: the aspect constraint of a dragged frame, the length of a
// quadratic piece, and the closed outlines of an ellipse and of a regular
// polygon inscribed in a frame that may be rotated.
//
// A frame is given as its four corners (left, top), (left, bottom),
// (right, bottom), (right, top). Outlines are written to `out` as integer
// points (rounded half away from zero) or, with `doubles`, into `outD`; the
// last point repeats the first.
#pragma once

#include <vector>

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxRect.h"

namespace PKTOOL {

// The current point with its y moved so that the frame keeps the aspect
// horizontal : vertical (x stays).
KxPoint ConstrainToAspect(const KxPoint& start, const KxPoint& current, double horizontalRate, double verticalRate);

// Sum of n chords at equal parameter steps; n < 1 gives 0.
double QuadBezierLength(const KxPointD& start, const KxPointD& control, const KxPointD& end, int n);
double QuadBezierLengthInt(const KxPoint& start, const KxPoint& control, const KxPoint& end, int n);

// The cubic Bernstein point at t; exactly p0 at t = 0 and p3 at t = 1.
KxPointD CubicBezierPoint(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& p3, double t);
// The same point truncated toward zero.
KxPoint CubicBezierPointInt(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& p3,
                            double t);
// A quick length: the four chords through the points at t = 0, 1/4, 1/2, 3/4 and 1.
double CubicBezierLength(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& p3);

// Points of the closed outline (n + 1, n a multiple of 4 between 8 and
// maximum, about one per `step` of the perimeter); 0 when it would be 2 or less.
int EllipseToPolygon(const KxPoint corners[4], std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                     double step, int maximum);
int EllipseToPolygonInRect(const KxRect& rect, std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                           double step, int maximum);

// The k + 1 vertices of a regular polygon of k sides inscribed in the
// frame's ellipse, the first at the top of the unrotated frame; 0 when k + 1
// would be 2 or less.
int PolygonVertices(const KxPoint corners[4], std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                    int sides, bool mirrored);
int PolygonVerticesInRect(const KxRect& rect, std::vector<KxPoint>* out, std::vector<KxPointD>* outD, double angle,
                          int sides, bool mirrored);

}  // namespace PKTOOL
