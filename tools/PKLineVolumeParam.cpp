#include "PKLineVolumeParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKLineVolumeParam::PKLineVolumeParam() : PKFilterToolParam(kToolKindLineVolume) {}

void PKLineVolumeParam::Copy(const PKLineVolumeParam& source) {
  if (&source == this) return;
  PKFilterToolParam::Copy(source);
  volumeMode = source.volumeMode;
  addWidth = source.addWidth;
  subtractWidth = source.subtractWidth;
  multiplier = source.multiplier;
  divisor = source.divisor;
  constantWidth = source.constantWidth;
  wholeLine = source.wholeLine;
}

void PKLineVolumeParam::Reset() {
  PKFilterToolParam::Reset();
  volumeMode = 0;
  addWidth = KxLength(0.1, KxLength::kUnitMillimeter);
  subtractWidth = KxLength(0.1, KxLength::kUnitMillimeter);
  multiplier = 1.2;
  divisor = 0.8;
  constantWidth = KxLength(0.5, KxLength::kUnitMillimeter);
  wholeLine = 0;
}

int PKLineVolumeParam::ReadValues(KxPreferenceFile& file) {
  if (!PKFilterToolParam::ReadValues(file)) return 0;
  return ReadParamInt(file, "VectorVolumeMode", volumeMode) &&
         ReadParamLength(file, "VectorAdd", addWidth) &&
         ReadParamLength(file, "VectorSubtract", subtractWidth) &&
         ReadParamDouble(file, "VectorMultiplyParam", multiplier) &&
         ReadParamDouble(file, "VectorDivideParam", divisor) &&
         ReadParamLength(file, "VectorConstant", constantWidth) &&
         ReadParamInt(file, "VectorWholeLine", wholeLine) ? 1 : 0;
}

void PKLineVolumeParam::WriteValues(KxPreferenceFile& file) {
  PKFilterToolParam::WriteValues(file);
  try {
    WriteParamInt(file, "VectorVolumeMode", volumeMode);
    WriteParamLength(file, "VectorAdd", addWidth);
    WriteParamLength(file, "VectorSubtract", subtractWidth);
    WriteParamDouble(file, "VectorMultiplyParam", multiplier);
    WriteParamDouble(file, "VectorDivideParam", divisor);
    WriteParamLength(file, "VectorConstant", constantWidth);
    WriteParamInt(file, "VectorWholeLine", wholeLine);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
