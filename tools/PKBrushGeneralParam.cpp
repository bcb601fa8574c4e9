/*
 * Keeps the size, correction, taper and magnet values of a brush and turns a pen sample into the
 * factor for its size. The field table serves reading, writing and resetting, with a flag group on
 * each row, while Copy and the two getters work on the members directly.
 */
#include "PKBrushGeneralParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKPenCurves.h"
#include "PKToolEvent.h"

namespace PKTOOL {

namespace {

using GeneralPart = PKBrushGeneralParam;
constexpr PKParamField<GeneralPart> kGeneralFields[] = {
    {"BrushSize", &GeneralPart::brushSize, 0.5, PKMissing::kFails, GeneralPart::kSize},
    {"ScaleControlParameters", &GeneralPart::sizeControl, 0, PKMissing::kKeeps,
     GeneralPart::kSize | GeneralPart::kSizeControl},
    {"SamplingOn", &GeneralPart::correctionOn, 0, PKMissing::kFails, GeneralPart::kCorrection},
    {"SamplingLevel", &GeneralPart::correctionLevel, 4, PKMissing::kFails, GeneralPart::kCorrection},
    {"InDrawLineOn", &GeneralPart::taperInOn, 0, PKMissing::kFails, GeneralPart::kTapers},
    {"InDrawLine", &GeneralPart::taperInLength, 5.0, PKMissing::kFails, GeneralPart::kTapers},
    {"OutDrawLineOn", &GeneralPart::taperOutOn, 0, PKMissing::kFails, GeneralPart::kTapers},
    {"OutDrawLine", &GeneralPart::taperOutLength, 5.0, PKMissing::kFails, GeneralPart::kTapers},
    {"MagnetOn", &GeneralPart::magnetOn, 0, PKMissing::kDefault, GeneralPart::kMagnet},
    {"MagnetPower", &GeneralPart::magnetPower, 2, PKMissing::kDefault, GeneralPart::kMagnet},
};

}  // namespace

PKBrushGeneralParam::PKBrushGeneralParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

PK_PARAM_PART_FIELD_LOOPS(PKBrushGeneralParam, kGeneralFields)

void PKBrushGeneralParam::Reset() {
  // Lengths keep their resolution (KxLength's assignment rule).
  PKResetParamFields(*this, kGeneralFields);
}

// Plain values are copied even when their group's flag is clear. Only the size control depends on
// a flag, and on the source's, since flags is assigned first; without that bit this object keeps
// its own drive.
void PKBrushGeneralParam::Copy(const PKBrushGeneralParam& source) {
  flags = source.flags;
  brushSize = source.brushSize;
  correctionOn = source.correctionOn;
  correctionLevel = source.correctionLevel;
  taperInOn = source.taperInOn;
  taperOutOn = source.taperOutOn;
  taperInLength = source.taperInLength;
  taperOutLength = source.taperOutLength;
  magnetOn = source.magnetOn;
  magnetPower = source.magnetPower;
  if (flags & kSizeControl) sizeControl.Copy(source.sizeControl);
}

// The tests run in order of precedence, so a word with both random and tilt gives a random value.
// An azimuth of 90 gives 0.25. Stroke speed, stroke direction and barrel rotation are not
// evaluated here and leave the factor at 1.
double PKBrushGeneralParam::GetControlValue(const PKToolEvent& event) const {
  const uint32_t drive = sizeControl.drive;
  if (drive & kDrivePressure) return MapPressure(event.packet.pressure);
  if (drive & kDriveRandom) return RandomControlValue();
  if (drive & kDriveTilt) return MapTilt(event);
  if (drive & kDrivePenDirection) return event.packet.azimuth / 360.0;
  return 1.0;
}

int PKBrushGeneralParam::GetMagnetRadius() const {
  if (!magnetOn) return 0;
  // A power outside 1 to 3 gives 0, the same answer as a magnet that is off.
  switch (magnetPower) {
    case 1: return 8;
    case 2: return 12;
    case 3: return 20;
    default: return 0;
  }
}

}  // namespace PKTOOL
