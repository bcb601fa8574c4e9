// The head shape part of a brush record: head type, roundness, orientation
// and the polygon head, with the controls of roundness and orientation.
// Flags: bit 0 roundness minimum, bit 1 orientation range and step, bit 2
// polygon, bit 16 roundness control, bit 17 orientation control.
#pragma once

#include "PKBrushControlParam.h"
#include "PKCommonParamBase.h"
#include "win32/base.h"

namespace PKTOOL {

struct PKToolEvent;

class PKBrushShapeParam : public PKCommonParamBase {
public:
  enum : uint32_t {
    kRoundnessMinimum = 0x1,
    kOrientationRange = 0x2,
    kPolygon = 0x4,
    kRoundnessControl = 0x10000,
    kOrientationControl = 0x20000,
  };
  enum : uint32_t { kHeadRound = 0, kHeadSquare = 1, kHeadPolygon = 2, kHeadPattern = 3 };
  static constexpr int kMaxPolygonPoints = 8;

  explicit PKBrushShapeParam(uint32_t flags = 0);
  // A file that says the head turns with the stroke ("NotHeadRotate" 0) but
  // names no orientation control comes back with the stroke-direction drive.
  int Read(KxPreferenceFile& file) override;
  // "NotHeadRotate" is written as 1 exactly when the orientation control
  // drives nothing.
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKBrushShapeParam& source);

  // The roundness control's value 0 to 1 (as the size control's).
  double GetRateControlValue(const PKToolEvent& event) const;
  // The head angle in radians from the orientation control: pen direction,
  // pressure, random, tilt (the raw altitude), barrel rotation, each as 360
  // less its share of the full turn; 0 for none of these.
  double GetHeadAngle(const PKToolEvent& event) const;

  int32_t roundness = 100;           // percent, "TrueCircleRate"
  double orientation = 0.0;          // degrees
  int32_t headDoesNotRotate = 1;     // "NotHeadRotate"
  uint32_t headType = kHeadRound;
  int32_t roundnessMinimum = 100;    // percent
  double orientationRange = 180.0;   // degrees
  double orientationStep = 3.0;
  int32_t polygonCount = 3;          // 3 to 8
  POINT polygon[kMaxPolygonPoints] = {};
  PKBrushControlParam roundnessControl;
  PKBrushControlParam orientationControl;
};

}  // namespace PKTOOL
