// The geometry toolbox of the vector line engine: angles, lines, segments,
// quadratic curves and polygons. Stateless; the root base of every vector
// class and also made on the stack by tools and commands. Tolerances are the
// caller's. Integer results are truncated toward zero.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxPointF.h"
#include "KxRect.h"
#include "KxRectD.h"

namespace PKTOOL {

class PKVectorMath {
public:
  virtual ~PKVectorMath();

  // Angle in [0, 2pi).
  double NormalizeAngle(double a) const;
  // The shorter signed turn from a to b.
  double AngleDifference(double a, double b) const;
  double InterpolateAngle(double a, double b, double t) const;

  // Intersection of the line through a1, a2 with the line through b1, b2;
  // false for degenerate, both vertical, both horizontal or parallel lines.
  bool IntersectLines(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                      double by2, double& x, double& y) const;
  bool IntersectLines(const KxPointD& a1, const KxPointD& a2, const KxPointD& b1, const KxPointD& b2,
                      KxPointD& out) const;
  bool IntersectLines(const KxPoint& a1, const KxPoint& a2, const KxPoint& b1, const KxPoint& b2,
                      KxPoint& out) const;

  bool IsPointOnSegment(const KxPointD& a, const KxPointD& b, const KxPointD& p, double tolerance) const;
  bool IsPointOnSegment(const KxPoint& a, const KxPoint& b, const KxPoint& p, double tolerance) const;

  KxPointD PerpendicularFoot(const KxPointD& p, const KxPointD& a, const KxPointD& b) const;
  KxPoint PerpendicularFoot(const KxPoint& p, const KxPoint& a, const KxPoint& b) const;
  double DistanceToLine(const KxPointD& p, const KxPointD& a, const KxPointD& b) const;
  double DistanceToLineOrPoint(const KxPointD& a, const KxPointD& b, const KxPointD& p) const;

  // Roots of a t^2 + b t + c = 0; returns their count (see the .cpp).
  int SolveQuadratic(double a, double b, double c, double roots[2]) const;

  // Crossing count of the open polyline (no closing edge); inside at +-2.
  bool IsPointInPolygon(const KxPoint& p, const KxPoint* points, int n) const;
  bool IsPolygonInPolygon(const KxPoint* a, int na, const KxPoint* b, int nb, bool pointsOnly) const;
  bool SegmentsIntersect(const KxPoint& a1, const KxPoint& a2, const KxPoint& b1, const KxPoint& b2,
                         KxPoint& out, double tolerance) const;

  // De Casteljau split of the quadratic p[0..2] at t into first[0..2] and
  // second[0..2].
  void SplitCurve(const KxPoint p[3], double t, KxPoint first[3], KxPoint second[3]) const;
  // params[0..n]: the parameters at which the curve reaches i/n of its length.
  int GetCurveArcParams(const KxPoint p[3], int n, double* params) const;
  // Crossings of the curve with x = value (alongX) or y = value; out[] gets
  // the other coordinate, ts[] (optional) the parameters. Returns the count.
  int GetCurveCrossings(const KxPointD p[3], bool alongX, double value, double out[2], double* ts) const;

  bool IntersectRect(KxRect& out, const KxRect& a, const KxRect& b) const;
  bool ClipSegmentToRect(const KxRectD& r, const KxPointD& p1, const KxPointD& p2, KxPointD& o1,
                         KxPointD& o2) const;

  KxPointD RadiansToDirection(double angle) const;
  KxPointF RadiansToDirectionF(float angle) const;
  KxPointD DegreesToDirection(double degrees) const;
  // Direction from p to q with the y axis pointing up.
  double GetAngle(const KxPointD& p, const KxPointD& q) const;
  double GetPointAngle(const KxPoint& p, const KxPoint& q) const;
};

// Quadratic point at t in double precision.
inline KxPointD pkQuadPoint(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, double t) {
  double u = 1.0 - t;
  return KxPointD(u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y);
}

// Grows out to take in r; an empty r adds nothing and an empty out becomes r.
void pkUniteRect(KxRect& out, const KxRect& r);

// Length of a quadratic measured as a polyline of `steps` equal parameter steps.
double pkQuadPolylineLength(const KxPoint& p0, const KxPoint& p1, const KxPoint& p2, int steps);

}  // namespace PKTOOL
