// The ruler modes of a brush stroke: while the view's snap switch is on, a
// stroke follows the outline of a ruler near the pen-down point, snaps to the
// page's snap lines, runs along a line toward a vanishing point, or keeps to the
// directions of a concentration or parallel ruler. The mode is chosen at
// button-down; every later point is converted by it before it is stamped.
//
// Ruler objects measure in ruler units of 1/9600 inch: a page point converts as
// x x 9600 / page resolution, and back as x x page resolution / 9600 truncated.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxPointD.h"

namespace PKTOOL {

class PKRulerObject;
class PKRulerGuideSource;

// A place on a ruler outline: the edge or curve piece, the fraction along it
// and its distance from the pen (ruler units).
struct PKRulerHit {
  int32_t index = 0;
  double position = 0;
  double distance = 9999999999.0;
  const PKRulerObject* ruler = nullptr;
};

class PKRulerGuide {
public:
  enum : int32_t { kNone = 0, kFollowRuler = 1, kSnapLines = 2, kVanishPoint = 3, kConcentrate = 4, kParallel = 5 };
  static constexpr int kMaxPathPoints = 256;

  explicit PKRulerGuide(const PKRulerGuideSource* source = nullptr) : m_source(source) {}
  void SetSource(const PKRulerGuideSource* source) { m_source = source; }
  // Back to free drawing: mode 0, no hit, no vanishing wait.
  void Reset();

  // At button-down, with the stroke's start (page pixels): the mode, which may
  // move the point. nowMs is the millisecond clock for the vanishing wait.
  int ChooseRulerMode(KxPoint& point, uint32_t nowMs);
  // The page points to draw through for a new pen point; last is the stroke's
  // last point (null while there is none). A failed snap returns the stroke to
  // free drawing (mode 0) and still lists (last, point).
  int FollowRuler(const KxPoint& point, const KxPoint* last, std::vector<KxPoint>& list);
  // The release point as the mode places it; returns the mode.
  int FollowRulerFinal(KxPoint& point);

  int FindRulerNear(const KxPoint& point, PKRulerHit& hit) const;
  int FindNearestOnRuler(const PKRulerObject* ruler, const KxPointD& point, PKRulerHit& hit) const;
  int FindNearestOnCurve(const KxPointD& p0, const KxPointD& p1, const KxPointD& p2, const KxPointD& point,
                         double& position, double& distance) const;
  KxPointD GetRulerPoint(const PKRulerObject* ruler, int index, double position) const;
  int IsRulerPathReversed(const PKRulerHit& start, const PKRulerHit& end) const;
  // The ruler-unit points of the outline from start to end, the shorter way on a
  // closed outline; at most `maximum`.
  int CollectRulerPath(const PKRulerHit& start, const PKRulerHit& end, KxPointD* out, int maximum) const;

  int SnapToSnapLines(KxPoint& point) const;
  int SnapToConcentrateRuler(KxPoint& point) const;
  int SnapToParallelRuler(KxPoint& point) const;
  void SetVanishDirection(const KxPoint& first, const KxPoint& last);
  void SnapToVanishLine(KxPoint& point) const;
  // With at least two points gathered, the direction is decided once the first
  // and the last lie more than 32 window pixels apart or 200 ms have passed.
  int IsDirectionDecided(const KxPoint& first, const KxPoint& last, int count, uint32_t nowMs) const;
  // The vanishing wait ends; the stroke runs along the line from first to last.
  void DecideDirection(const KxPoint& first, const KxPoint& last);

  double PageToRulerUnits(double v) const;
  int RulerUnitsToPage(double v) const;

  int32_t mode = kNone;
  PKRulerHit hit;
  KxPoint start;  // the stroke's start, page pixels
  int32_t waiting = 0;
  uint32_t waitTime = 0;

private:
  int SnapToDirections(KxPoint& point, int kind) const;
  double WindowPixels(double rulerUnits) const;
  double PageLengthOfWindowPixels(double pixels) const;

  const PKRulerGuideSource* m_source;
  KxPoint m_vanish[2];
};

}  // namespace PKTOOL
