// The geometry of the free transform frame: handle kinds and positions, the
// edge lines of a frame, and the corner rules of the scale, skew and
// perspective drags. Corners are in page pixels in the order top-left,
// bottom-left, bottom-right, top-right of the rectangle the frame started as;
// every rule works on the frame as it was at the button-down, so each drag step
// restates the whole drag.
#pragma once

#include "KxPoint.h"

namespace PKTOOL {

// Edge k runs from corner k to corner k + 1 (corner 4 is corner 0). c is the
// y-intercept, or the x position of a vertical edge (dx 0).
struct PKEdgeLine {
  double dx, dy, c;
  double Slope() const { return dy / dx; }
};

class PKTransformGeometry {
public:
  // Handle kinds of the hit test.
  enum {
    kNone = 0, kInside = 1, kCentre = 2,
    kCorner0 = 3, kCorner1 = 4, kCorner2 = 5, kCorner3 = 6,
    kEdgeLeft = 7, kEdgeBottom = 8, kEdgeRight = 9, kEdgeTop = 10
  };

  static int OppositeHandle(int kind);
  // The centre kind gives the mean of the corners, corners themselves, edges
  // their midpoints; anything else (0, 0).
  static KxPoint HandlePoint(const KxPoint corners[4], int kind);

  static void BuildEdgeLines(const KxPoint corners[4], PKEdgeLine lines[4]);
  // The crossing of y = m1 x + b1 and y = m2 x + b2 rounded to whole pixels;
  // 0 (out untouched) for parallel lines.
  static int IntersectLines(double m1, double b1, double m2, double b2, KxPoint* out);
  // The scale drag: corners out for a drag of handle to the pointer; old is
  // the frame at the button-down, lines its edge lines (vertical edges may get
  // a tiny dx on the way).
  static void ComputeScaleCorners(int handle, int proportional, int px, int py, PKEdgeLine lines[4],
                                  const KxPoint old[4], KxPoint out[4]);
  // The frame's corners followed by its edge midpoints (c0-c1, c1-c2, c2-c3, c3-c0).
  static void EightPoints(const KxPoint corners[4], KxPoint eight[8]);
  // The skew drag: a corner slides along the nearer of its two edges, an edge
  // slides along itself. out starts as the first four points.
  static void SkewCorners(int handle, KxPoint pointer, const KxPoint eight[8], KxPoint out[4]);
  // As the skew drag, but a dragged corner moves the far end of its edge the
  // opposite way.
  static void PerspectiveCorners(int handle, KxPoint pointer, const KxPoint eight[8], KxPoint out[4]);

  // An angle in radians snapped to whole degrees and then towards zero to a
  // multiple of 45 degrees, in radians.
  static double SnapTo45(double radians);
  // The rotation cursor resource for the direction (radians) from the centre
  // to the pointer.
  static int RotationCursorId(double radians);

private:
  static void SlideCorners(int handle, KxPoint pointer, const KxPoint eight[8], KxPoint out[4], bool perspective);
};

}  // namespace PKTOOL
