// Small plane-geometry helpers shared by the tools, the pen input, the views
// and the rulers (kept in the layer model so that all of them reach it).
// Directions are in 4096 steps per turn, 0 pointing to +x and counted
// counter-clockwise as seen on the screen (y pointing down). Halves round away
// from zero, as everywhere in the program.
#pragma once

#include "KxPointD.h"
#include "win32/base.h"

namespace PKTOOL {

// The direction from (x0, y0) to (x1, y1), 0..4095; 0 for a zero-length segment.
int DirectionCode(double x0, double y0, double x1, double y1);
// One step of a direction toward another, the short way round: the remaining
// difference divided by divisor (truncated), wrapped into 0..4095. A divisor
// of 0 counts as 1 (the step reaches `to`).
int StepDirectionToward(int from, int to, int divisor);
// The point of segment (x0, y0)-(x1, y1) nearest to (px, py) and its parameter
// t in [0, 1] (t may be null); returns the distance to it. A segment shorter
// than 1e-4 counts as its start.
double NearestPointOnSegment(double px, double py, double x0, double y0, double x1, double y1,
                             KxPointD& foot, double* t);
// count points of the ellipse in the box (x0, y0)-(x1, y1) turned by angle
// degrees about its centre (counter-clockwise on the screen); nothing when
// count < 1.
void EllipsePolygon(double x0, double y0, double x1, double y1, double angle, POINT* points, int count);
// The crossing of segments 1-2 and 3-4, end points included; 0 when they do
// not cross or are parallel.
int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   KxPointD& out);
// The crossing of the infinite line through points 1 and 2 with segment 3-4.
int IntersectLineSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, KxPointD& out);
// The crossing of two infinite lines, 0 when parallel; out may be null.
// Vertical, horizontal and equal slopes are judged to 1/1000.
int IntersectLinesRounded(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                          double y4, KxPointD* out);
// The first edge of the closed polygon that segment (x1, y1)-(x2, y2) crosses,
// walking from the edge that ends at point 0; out holds the crossing. With
// skipNearStart (skipNearEnd) set, a crossing no farther from the segment's
// start (end) than the edge's length is passed over.
int PolygonHitEdge(const POINT* points, int count, double x1, double y1, double x2, double y2,
                   int skipNearStart, int skipNearEnd, KxPointD& out);
// (x1, y1) moved onto the nearest multiple of 45 degrees about (x0, y0),
// keeping its distance.
POINT SnapAngle45(int x0, int y0, int x1, int y1);
// Roughly normal with mean 0 and standard deviation 1/6, always in [-1, 1].
double RandomNormal();
// Halves away from zero; values beyond int saturate, NaN gives 0.
int RoundToInt(double x);

}  // namespace PKTOOL
