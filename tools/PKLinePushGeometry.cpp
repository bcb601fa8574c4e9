/*
 * Works out how a line's points follow a drag and how a tool size steps up or down.
 * DeformLinePoints measures how far each point lies from the grabbed one along the list, turns
 * that into a weight from 0 to 1 and moves the point by that share of the drag.
 * MoveWholeLinePoints gives all points the same shift. Both change the caller's list in place, so
 * a caller that passes the displacement since the press must start from unpushed points.
 */
#include "PKLinePushGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace PKTOOL {

int LinePushReach(int power) { return power * power * 120; }

int NearestPointIndex(const std::vector<POINT>& points, const POINT& at) {
  int best = -1;
  int64_t bestDist = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // Widened to 64 bits before squaring, since the square of a difference above 46340 units no
    // longer fits in an int.
    const int64_t dx = int64_t(points[i].x) - at.x;
    const int64_t dy = int64_t(points[i].y) - at.y;
    const int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < bestDist) {
      best = int(i);
      bestDist = d;
    }
  }
  return best;
}

std::vector<double> DistancesAlongList(const std::vector<POINT>& points, int grab) {
  std::vector<double> dist(points.size(), 0.0);
  auto step = [&](size_t a, size_t b) {
    return std::hypot(double(points[a].x) - points[b].x, double(points[a].y) - points[b].y);
  };
  for (int i = grab - 1; i >= 0; --i) dist[i] = dist[i + 1] + step(i, i + 1);
  for (size_t i = size_t(grab) + 1; i < points.size(); ++i) dist[i] = dist[i - 1] + step(i, i - 1);
  return dist;
}

void DeformLinePoints(int power, int dx, int dy, std::vector<POINT>& points, int grab, int mode,
                      const std::function<void(POINT&)>& snap) {
  const int n = int(points.size());
  if (n == 0 || grab < 0 || grab >= n) return;
  const double full = LinePushReach(power);
  const std::vector<double> dist = DistancesAlongList(points, grab);
  const double toStart = dist[0];
  const double toEnd = dist[n - 1];

  bool startFixed = false, endFixed = false;
  double reachStart = full, reachEnd = full;
  if (mode == kPushBothEndsFixed) {
    startFixed = endFixed = true;
    // A held end shortens the reach of its side to the line's length there, so the weight has
    // faded to 0 at that end and the line does not kink. With power 2 the full reach is 480; an
    // end 300 away makes it 300.
    reachStart = std::min(full, toStart);
    reachEnd = std::min(full, toEnd);
  } else if (mode == kPushOneEndFixed) {
    // The end farther along the line from the grabbed point is held; on a tie it is the last
    // point.
    if (toStart > toEnd) {
      startFixed = true;
      reachStart = std::min(full, toStart);
    } else {
      endFixed = true;
      reachEnd = std::min(full, toEnd);
    }
  }
  auto isFixed = [&](int i) { return (i == 0 && startFixed) || (i == n - 1 && endFixed); };

  bool grabHandled = false;
  bool firstMoved = false, lastMoved = false;
  for (int i = 0; i < n; ++i) {
    if (isFixed(i)) continue;
    const double reach = grabHandled ? reachEnd : reachStart;
    if (i == grab) grabHandled = true;
    const double s = dist[i];
    if (s > reach) continue;
    double w = 1.0;
    if (reach != 0.0) {
      // Power 2 with free ends gives a reach of 480. A point 240 away gets sin(45 degrees) =
      // 0.707, squared to 0.5 because 480 is above half the full reach, so a dx of 101 moves it by
      // 50.
      w = std::sin((1.0 - s / reach) * std::numbers::pi / 2.0);
      if (reach > full / 2.0) w *= w;
    }
    points[i].x += int(std::trunc(w * dx));
    points[i].y += int(std::trunc(w * dy));
    if (i == 0) firstMoved = true;
    if (i == n - 1) lastMoved = true;
  }
  if (snap) {
    if (firstMoved) snap(points[0]);
    if (lastMoved && n > 1) snap(points[n - 1]);
  }
}

void MoveWholeLinePoints(int dx, int dy, std::vector<POINT>& points,
                         const std::function<bool(POINT&)>& snap) {
  if (points.empty()) return;
  if (snap) {
    for (const POINT& end : {points.front(), points.back()}) {
      POINT moved{end.x + dx, end.y + dy};
      if (snap(moved)) {
        dx = moved.x - end.x;
        dy = moved.y - end.y;
        break;
      }
    }
  }
  for (POINT& p : points) {
    p.x += dx;
    p.y += dy;
  }
}

double StepAreaSizeMM(double sizeMM, bool enlarge) {
  // Sizes reached by repeated steps carry rounding error; a size within this
  // of a threshold counts as the threshold.
  constexpr double kTol = 1e-6;
  double next;
  if (enlarge) {
    // The two directions treat a threshold differently so that they undo each other: 2.0 enlarges
    // to 2.5 but reduces to 1.9, and 1.9 enlarges to 2.0 again.
    const double step = sizeMM < 2.0 - kTol ? 0.1 : sizeMM < 5.0 - kTol ? 0.5 : 1.0;
    next = std::min(sizeMM + step, 10.0);
  } else {
    const double step = sizeMM <= 2.0 + kTol ? 0.1 : sizeMM <= 5.0 + kTol ? 0.5 : 1.0;
    next = std::max(sizeMM - step, 0.1);
  }
  return std::round(next * 1000.0) / 1000.0;
}

}  // namespace PKTOOL
