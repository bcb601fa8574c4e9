/*
 * Loads, saves, resets and copies a brush's head shape, and turns a pen event into a roundness
 * value and a head angle. The kHeadFields table drives Read, Write and Reset alike, while Copy
 * names its fields by hand, so a new field has to be added in both places. The hooks of
 * "NotHeadRotate" keep headDoesNotRotate in step with orientationControl.
 */
#include "PKBrushShapeParam.h"

#include <cstring>

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKPenCurves.h"
#include "PKToolEvent.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

using HeadPart = PKBrushShapeParam;

// A head that follows no drive does not turn: a missing "NotHeadRotate" is 1, and a
// turning head without an orientation drive follows the stroke's direction.
bool ReadHeadRotation(KxPreferenceFile& file, const char* key, HeadPart& head) {
  if (!ReadParamInt(file, key, head.headDoesNotRotate)) head.headDoesNotRotate = 1;
  // orientationControl has to be loaded by now, which is why its row stands before this hook's in
  // kHeadFields; tested earlier, a drive named in the file could look absent and be replaced.
  if (head.headDoesNotRotate == 0 && head.orientationControl.DrivesNothing()) {
    head.orientationControl.drive = kDriveStrokeDirection;
    head.headDoesNotRotate = 1;
  }
  return true;
}

void WriteHeadRotation(KxPreferenceFile& file, const char* key, HeadPart& head) {
  // Derived again from the control, so the 1 that ReadHeadRotation leaves beside a
  // stroke-direction drive goes back to the file as 0.
  head.headDoesNotRotate = head.orientationControl.DrivesNothing() ? 1 : 0;
  WriteParamInt(file, key, head.headDoesNotRotate);
}

// The factory polygon head: a triangle.
void ResetPolygon(HeadPart& head) {
  head.polygonCount = 3;
  // Clears all eight points, so points 3 to 7 of a larger polygon do not stay behind the triangle.
  memset(head.polygon, 0, sizeof head.polygon);
  head.polygon[0] = POINT{0, -30};
  head.polygon[1] = POINT{-30, 30};
  head.polygon[2] = POINT{30, 30};
}

// The head keys in file order.
constexpr PKParamField<HeadPart> kHeadFields[] = {
    {"BrushHeadType", &HeadPart::headType},
    {"TrueCircleRate", &HeadPart::roundness, 100},
    {"TrueCircleRateMinimum", &HeadPart::roundnessMinimum, 100, PKMissing::kFails, HeadPart::kRoundnessMinimum},
    {"HeadRateControlParameters", &HeadPart::roundnessControl, 0, PKMissing::kKeeps, HeadPart::kRoundnessControl},
    {"HeadOrientation", &HeadPart::orientation},
    {"HeadOrientationRange", &HeadPart::orientationRange, 180.0, PKMissing::kFails, HeadPart::kOrientationRange},
    {"HeadOrientationStep", &HeadPart::orientationStep, 3.0, PKMissing::kFails, HeadPart::kOrientationRange},
    {"HeadOrientationControlParameters", &HeadPart::orientationControl, 0, PKMissing::kKeeps,
     HeadPart::kOrientationControl},
    {"NotHeadRotate",
     PKParamHook<HeadPart>{&ReadHeadRotation, &WriteHeadRotation,
                           [](HeadPart& head) { head.headDoesNotRotate = 1; }}},
    {"PolyCnt",
     PKParamPoints<HeadPart>{"PolyPt", 3, [](HeadPart& head) { return std::span<POINT>(head.polygon); },
                             &HeadPart::polygonCount, &ResetPolygon},
     0, PKMissing::kFails, HeadPart::kPolygon},
};

}  // namespace

PKBrushShapeParam::PKBrushShapeParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

int PKBrushShapeParam::Read(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kHeadFields, flags) ? 1 : 0;
}

void PKBrushShapeParam::Write(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kHeadFields, flags); }

void PKBrushShapeParam::Reset() { PKResetParamFields(*this, kHeadFields); }

void PKBrushShapeParam::Copy(const PKBrushShapeParam& source) {
  // The source's flags are taken over first and then decide which optional parts follow. A part
  // whose bit is clear keeps its former values here: flags 0x4 copy the polygon but leave
  // roundnessMinimum and both controls alone.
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
  // With several drive bits set, the order of the tests decides, pressure first. An azimuth of 90
  // gives 0.25; without any of these drives the value is 1.0.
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
  // Pen direction is tested before pressure here, unlike in GetRateControlValue. Azimuth 90 gives
  // 270 degrees, about 4.71 radians; azimuth 0 gives a full turn, not 0, because the result is not
  // reduced.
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
