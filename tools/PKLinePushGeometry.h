// The geometry of the line-push tool and the size steps shared by the tools
// that work under a brush-sized area: how a grabbed line's points follow the
// pen, and how the enlarge / reduce size commands step a size in millimetres.
// Points are in vector units (1/4800 inch). Nothing here keeps state.
#pragma once

#include <functional>
#include <vector>

#include "win32/base.h"

namespace PKTOOL {

// Push modes of "VectorPushMode".
enum PKLinePushMode : int {
  kPushBothEndsFixed = 0,
  kPushOneEndFixed = 1,
  kPushBothEndsFree = 2,
  kPushWholeLine = 3,
};

// The full reach of a push of strength `power`: power^2 x 120 vector units.
int LinePushReach(int power);

// The index of the point of `points` nearest to `at` (the first on a tie);
// -1 for an empty list.
int NearestPointIndex(const std::vector<POINT>& points, const POINT& at);

// Each point's distance from points[grab] along the list: the sum of the
// straight distances between consecutive points, towards both ends.
std::vector<double> DistancesAlongList(const std::vector<POINT>& points, int grab);

// Moves the points of a flattened line (start point, then control and end
// point of each piece) grabbed at points[grab] by the displacement (dx, dy)
// in `mode` 0, 1 or 2. Points fade out with their distance along the line up
// to the reach of their side. When `snap` is given, the first and the last
// point, whenever they moved, are handed to it so that it may pull them onto
// a nearby line.
void DeformLinePoints(int power, int dx, int dy, std::vector<POINT>& points, int grab, int mode,
                      const std::function<void(POINT&)>& snap = {});

// Moves every point by (dx, dy) (mode 3). When `snap` is given it is asked
// about the moved first point and, when that does not snap, the moved last
// point; it answers whether it moved the point, and a snap shifts the whole
// line by the same amount.
void MoveWholeLinePoints(int dx, int dy, std::vector<POINT>& points,
                         const std::function<bool(POINT&)>& snap = {});

// The size in millimetres after the enlarge (51117) or reduce (51124) size
// command: steps of 0.1, 0.5 and 1 mm by the thresholds 2 and 5 mm, held
// within 0.1 and 10.0 mm.
double StepAreaSizeMM(double sizeMM, bool enlarge);

}  // namespace PKTOOL
