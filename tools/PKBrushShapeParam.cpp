#include "PKBrushShapeParam.h"

#include <cstring>

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKPenCurves.h"
#include "PKToolEvent.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
}

PKBrushShapeParam::PKBrushShapeParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

int PKBrushShapeParam::Read(KxPreferenceFile& file) {
  if (!ReadParamUInt(file, "BrushHeadType", headType) || !ReadParamInt(file, "TrueCircleRate", roundness))
    return 0;
  if ((flags & kRoundnessMinimum) && !ReadParamInt(file, "TrueCircleRateMinimum", roundnessMinimum)) return 0;
  if (flags & kRoundnessControl) roundnessControl.Read(file, "HeadRateControlParameters");
  if (!ReadParamDouble(file, "HeadOrientation", orientation)) return 0;
  if ((flags & kOrientationRange) && (!ReadParamDouble(file, "HeadOrientationRange", orientationRange) ||
                                      !ReadParamDouble(file, "HeadOrientationStep", orientationStep)))
    return 0;
  if (flags & kOrientationControl) orientationControl.Read(file, "HeadOrientationControlParameters");
  if (!ReadParamInt(file, "NotHeadRotate", headDoesNotRotate)) headDoesNotRotate = 1;
  if (headDoesNotRotate == 0 && orientationControl.DrivesNothing()) {
    orientationControl.drive = kDriveStrokeDirection;
    headDoesNotRotate = 1;
  }
  if ((flags & kPolygon) && !ReadPolygonHead(file, polygon, polygonCount)) return 0;
  return 1;
}

void PKBrushShapeParam::Write(KxPreferenceFile& file) {
  headDoesNotRotate = orientationControl.DrivesNothing() ? 1 : 0;
  try {
    WriteParamUInt(file, "BrushHeadType", headType);
    WriteParamInt(file, "TrueCircleRate", roundness);
    if (flags & kRoundnessMinimum) WriteParamInt(file, "TrueCircleRateMinimum", roundnessMinimum);
    if (flags & kRoundnessControl) roundnessControl.Write(file, "HeadRateControlParameters");
    WriteParamDouble(file, "HeadOrientation", orientation);
    if (flags & kOrientationRange) {
      WriteParamDouble(file, "HeadOrientationRange", orientationRange);
      WriteParamDouble(file, "HeadOrientationStep", orientationStep);
    }
    if (flags & kOrientationControl) orientationControl.Write(file, "HeadOrientationControlParameters");
    WriteParamInt(file, "NotHeadRotate", headDoesNotRotate);
  } catch (const KxException&) {
  }
  if (flags & kPolygon) WritePolygonHead(file, polygon, polygonCount);
}

void PKBrushShapeParam::Reset() {
  roundness = 100;
  orientation = 0.0;
  headDoesNotRotate = 1;
  headType = kHeadRound;
  roundnessMinimum = 100;
  orientationRange = 180.0;
  orientationStep = 3.0;
  polygonCount = 3;
  memset(polygon, 0, sizeof polygon);
  polygon[0] = POINT{0, -30};
  polygon[1] = POINT{-30, 30};
  polygon[2] = POINT{30, 30};
  roundnessControl.Reset();
  orientationControl.Reset();
}

void PKBrushShapeParam::Copy(const PKBrushShapeParam& source) {
  flags = source.flags;
  headType = source.headType;
  roundness = source.roundness;
  orientation = source.orientation;
  headDoesNotRotate = source.headDoesNotRotate;
  if (flags & kRoundnessMinimum) roundnessMinimum = source.roundnessMinimum;
  if (flags & kOrientationRange) {
    orientationRange = source.orientationRange;
    orientationStep = source.orientationStep;
  }
  if (flags & kPolygon) {
    polygonCount = source.polygonCount;
    memcpy(polygon, source.polygon, sizeof polygon);
  }
  if (flags & kRoundnessControl) roundnessControl.Copy(source.roundnessControl);
  if (flags & kOrientationControl) orientationControl.Copy(source.orientationControl);
}

double PKBrushShapeParam::GetRateControlValue(const PKToolEvent& event) const {
  const uint32_t drive = roundnessControl.drive;
  if (drive & kDrivePressure) return MapPressure(event.packet.pressure);
  if (drive & kDriveRandom) return RandomControlValue();
  if (drive & kDriveTilt) return MapTilt(event);
  if (drive & kDrivePenDirection) return event.packet.azimuth / 360.0;
  return 1.0;
}

double PKBrushShapeParam::GetHeadAngle(const PKToolEvent& event) const {
  const uint32_t drive = orientationControl.drive;
  const PKPenPacket& pen = event.packet;
  double degrees = 0.0;
  if (drive & kDrivePenDirection)
    degrees = 360.0 - pen.azimuth;
  else if (drive & kDrivePressure)
    degrees = 360.0 - MapPressure(pen.pressure) * 360.0;
  else if (drive & kDriveRandom)
    degrees = 360.0 - RandomControlValue() * 360.0;
  else if (drive & kDriveTilt)
    degrees = 360.0 - pen.altitude / 90.0 * 360.0;
  else if (drive & kDriveBarrelRotation)
    degrees = 360.0 - pen.twist;
  return degrees * kDegreesToRadians;
}

}  // namespace PKTOOL
