#include "PKBrushGeneralParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKPenCurves.h"
#include "PKToolEvent.h"

namespace PKTOOL {

PKBrushGeneralParam::PKBrushGeneralParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

int PKBrushGeneralParam::Read(KxPreferenceFile& file) {
  if (flags & kSize) {
    if (!ReadParamLength(file, "BrushSize", brushSize)) return 0;
    if (flags & kSizeControl) sizeControl.Read(file, "ScaleControlParameters");
  }
  if (flags & kCorrection) {
    if (!ReadParamInt(file, "SamplingOn", correctionOn) || !ReadParamInt(file, "SamplingLevel", correctionLevel))
      return 0;
  }
  if (flags & kTapers) {
    if (!ReadParamInt(file, "InDrawLineOn", taperInOn) || !ReadParamLength(file, "InDrawLine", taperInLength) ||
        !ReadParamInt(file, "OutDrawLineOn", taperOutOn) || !ReadParamLength(file, "OutDrawLine", taperOutLength))
      return 0;
  }
  if (flags & kMagnet) {
    if (!ReadParamInt(file, "MagnetOn", magnetOn)) magnetOn = 0;
    if (!ReadParamInt(file, "MagnetPower", magnetPower)) magnetPower = 2;
  }
  return 1;
}

void PKBrushGeneralParam::Write(KxPreferenceFile& file) {
  try {
    if (flags & kSize) {
      WriteParamLength(file, "BrushSize", brushSize);
      if (flags & kSizeControl) sizeControl.Write(file, "ScaleControlParameters");
    }
    if (flags & kCorrection) {
      WriteParamInt(file, "SamplingOn", correctionOn);
      WriteParamInt(file, "SamplingLevel", correctionLevel);
    }
    if (flags & kTapers) {
      WriteParamInt(file, "InDrawLineOn", taperInOn);
      WriteParamLength(file, "InDrawLine", taperInLength);
      WriteParamInt(file, "OutDrawLineOn", taperOutOn);
      WriteParamLength(file, "OutDrawLine", taperOutLength);
    }
    if (flags & kMagnet) {
      WriteParamInt(file, "MagnetOn", magnetOn);
      WriteParamInt(file, "MagnetPower", magnetPower);
    }
  } catch (const KxException&) {
  }
}

void PKBrushGeneralParam::Reset() {
  // Lengths keep their resolution (KxLength's assignment rule).
  brushSize = KxLength(0.5, KxLength::kUnitMillimeter);
  correctionOn = 0;
  correctionLevel = 4;
  taperInOn = taperOutOn = 0;
  taperInLength = KxLength(5.0, KxLength::kUnitMillimeter);
  taperOutLength = KxLength(5.0, KxLength::kUnitMillimeter);
  magnetOn = 0;
  magnetPower = 2;
  sizeControl.Reset();
}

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
  switch (magnetPower) {
    case 1: return 8;
    case 2: return 12;
    case 3: return 20;
    default: return 0;
  }
}

}  // namespace PKTOOL
