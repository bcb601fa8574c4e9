// Plane geometry of the ruler objects: the uniform quadratic B-spline that
// curve rulers follow, how finely a curve span is drawn, and the long guide
// lines of the special rulers.
//
// A span of a curve ruler has three control points Q0, Q1, Q2; its point at
// t in [0, 1] is
//   B(t) = (1 - t)^2 / 2 Q0 + (t - t^2 + 1/2) Q1 + t^2 / 2 Q2,
// so that it runs from the midpoint of Q0 Q1 to the midpoint of Q1 Q2.
#pragma once

#include "KxPoint.h"
#include "KxPointD.h"

namespace PKTOOL {

class PKPageViewBase;

KxPointD EvaluateQuadraticBSpline(const KxPointD q[3], double t);
// The same on whole points; each coordinate of the result truncated toward zero.
KxPoint EvaluateQuadraticBSplineInt(const KxPoint q[3], double t);

// How many straight steps draw a span: the length of its control polygon
// (|Q1 - Q0| + |Q2 - Q1|) over the step length, truncated, then limited to at
// most maximum and after that to at least minimum (minimum wins when the two
// cross). A step length that is not positive counts as an endless polygon.
int CountCurveSteps(const KxPointD q[3], double step, int minimum, int maximum);
int CountCurveSteps(const KxPoint q[3], double step, int minimum, int maximum);

// The line through a and b turned into a segment crossing the whole rectangle
// of width w and height h at (0, 0): ends closer than 30 apart are first spread
// to 30 on either side of b along the line's direction (0 degrees for equal
// ends); when the line meets a side of the rectangle (left, right, top, bottom
// tried in that order) both ends are put 2 x max(w, h) either side of that
// meeting point.
void ExtendLineAcrossRect(KxPointD& a, KxPointD& b, int w, int h);

// The segment through the display-bitmap point p at angle degrees as the view
// shows that angle (its rotation and mirrors applied), reaching the larger side
// of the view rectangle beyond p in both directions.
void LineAcrossView(const KxPointD& p, double angle, const PKPageViewBase* view, KxPointD& end1, KxPointD& end2);

// Degrees brought into [0, 360).
double NormalizeDegrees(double degrees);

}  // namespace PKTOOL
