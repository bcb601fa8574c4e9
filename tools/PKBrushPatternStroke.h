// Brush pattern stamps laid along a pen stroke for the custom brush.
//
// The stroke walks each segment pixel by pixel in the target layer's grid,
// keeps the distance travelled along the whole stroke and, whenever the
// distance since the last stamps reaches the stamp interval, lays one or more
// stamps: each with its own pattern, size, roundness, angle, opacity and
// scatter, driven by pen pressure, pen tilt, stroke speed, stroke direction or
// chance (the C library's generator, reseeded at every stroke start). The stamps
// go into the target layer's image, inside the page's selection when there is one.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

class PKBrushPattern;
class PKLayer;
class PKPageView;
class PKSelectArea;

// Control kinds of the stroke's values.
enum : int32_t {
  kPatternControlPressure = 1,  // 0..1
  kPatternControlTilt = 2,      // 0..1
  kPatternControlSpeed = 3,     // the stroke's speed in inches
  kPatternControlDirection = 4, // the stroke's direction (angle only)
  kPatternControlRandom = 5,    // chance
};

struct PKBrushPatternStrokeSettings {
  PKBrushPattern* patterns = nullptr;  // not owned
  int32_t patternCount = 0;
  int32_t patternChoice = 0;  // 5: a random pattern per stamp; otherwise the first
  int32_t fitSize = 0;        // target-layer pixels: a pattern's longer side at scale 1
  int32_t sizeControl = 0;
  int32_t opacity = 255;  // 0..255
  int32_t opacityControl = 0;
  float roundness = 1.0f;  // horizontal scale relative to the vertical
  float roundnessMinimum = 1.0f;
  int32_t roundnessControl = 0;
  float baseAngle = 0.0f;   // radians, added to every stamp angle
  float angleRange = 0.0f;  // radians: largest deviation from the base angle
  float angleStep = 0.0f;   // radians; 0: free
  int32_t angleControl = 0;
  int32_t intervalOn = 0;  // 0: a stamp at every pixel step
  int32_t interval = 1;    // target-layer pixels
  int32_t intervalMinimum = 1;
  int32_t intervalControl = 0;
  int32_t scatterOn = 0;  // 0: one stamp per place at the stroke point
  int32_t scatterSize = 0;
  int32_t scatterSizeMinimum = 0;
  int32_t scatterSizeControl = 0;
  int32_t stampCount = 1;
  int32_t stampCountMinimum = 1;
  int32_t stampCountControl = 0;
};

class PKBrushPatternStroke {
public:
  PKBrushPatternStroke() = default;
  virtual ~PKBrushPatternStroke() = default;
  PKBrushPatternStroke(const PKBrushPatternStroke&) = delete;
  PKBrushPatternStroke& operator=(const PKBrushPatternStroke&) = delete;

  // Starts a stroke; selection may be null. Returns 1.
  int Begin(PKPageView* view, PKLayer* target, PKSelectArea* selection, const PKBrushPatternStrokeSettings& settings);
  // Lays the stamps of one segment between two page points with the pressure,
  // tilt and head angle (radians) at both ends; 1 with the changed page
  // rectangle when anything was drawn. A failure while stamping stops the
  // stroke: later segments draw nothing.
  int DrawSegment(KxRect& out, const KxPoint points[2], const float pressures[2], const float tilts[2],
                  const float angles[2], const float unused[2], uint32_t color, int32_t drawFlags);
  // Writes "A stroke was stopped.\n" to the debugger output after a failed stroke.
  void ReportStop() const;

  // The stroke's value functions, p pressure and t tilt (0..1), s the speed in
  // inches; random kinds draw from rand().
  int PickPattern() const;
  double GetSizeFactor(int control, double p, double t, double s) const;
  int GetOpacity(double p, double t, double s) const;
  double GetRoundness(double p, double t) const;
  double GetAngle(double angle) const;
  KxPoint ScatterPosition(KxPoint point, double p) const;
  int GetStampCount(double p) const;
  int GetInterval(double s) const;

  int IsStopped() const { return m_stopped; }
  double GetStrokeLength() const { return m_strokeLength; }

private:
  PKPageView* m_view = nullptr;
  PKLayer* m_target = nullptr;
  PKSelectArea* m_selection = nullptr;
  PKBrushPatternStrokeSettings m_settings;
  int32_t m_started = 0;
  double m_strokeLength = 0;
  double m_lastStampDistance = 0;
  int32_t m_stopped = 0;
  double m_speed = 0;
};

}  // namespace PKTOOL
