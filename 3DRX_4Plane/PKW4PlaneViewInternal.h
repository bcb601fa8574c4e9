// Helpers shared by the split view's source files.
#pragma once

#include "PK3D4PlanMath.h"
#include "PKCaughtException.h"
#include "qzw/qzLastError.h"
#include "win32/base.h"
#include "win32/user.h"

namespace PKTOOL {

// This library's resources.
HINSTANCE FourPlaneResources();

// The directions of the six axis markers: +X, -X, +Y, -Y, +Z, -Z.
inline PK3D4PlanVector MarkerDirection(int k) {
  const double s = (k & 1) ? -1.0 : 1.0;
  return k < 2 ? PK3D4PlanVector(s, 0, 0) : k < 4 ? PK3D4PlanVector(0, s, 0) : PK3D4PlanVector(0, 0, s);
}

// Distance from p to the segment a-b (a segment of zero length: to a).
double DistanceToSegment(POINT p, POINT a, POINT b);

// Runs a message handler with the last error cleared; a failure is shown in an alert
// owned by the dialog (the window's parent) and the window stays usable.
template <class F>
void RunGuarded(HWND window, F&& handler) {
  qzSetLastError(0);
  try {
    handler();
  } catch (...) {
    pkAlertCaughtException(window ? ::GetParent(window) : nullptr);
  }
}

}  // namespace PKTOOL

