#include "PKSpeedParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKSpeedParam::PKSpeedParam() : PKFilterToolParam(kToolKindSpeed) {}

void PKSpeedParam::Copy(const PKSpeedParam& source) {
  if (&source == this) return;
  PKFilterToolParam::Copy(source);
  useDirection = source.useDirection;
  direction = source.direction;
  useLength = source.useLength;
  length = source.length;
  lengthDisorder = source.lengthDisorder;
  spacing = source.spacing;
  spacingDisorder = source.spacingDisorder;
}

void PKSpeedParam::Reset() {
  PKFilterToolParam::Reset();
  useDirection = 0;
  direction = 0.0;
  useLength = 0;
  length = 10.0;
  lengthDisorder = 80.0;
  spacing = 0.8;
  spacingDisorder = 50.0;
}

int PKSpeedParam::ReadValues(KxPreferenceFile& file) {
  if (!PKFilterToolParam::ReadValues(file)) return 0;
  return ReadParamInt(file, "SpeedUseDirection", useDirection) &&
         ReadParamDouble(file, "SpeedDirection", direction) &&
         ReadParamInt(file, "SpeedUseLength", useLength) &&
         ReadParamDouble(file, "SpeedLength", length) &&
         ReadParamDouble(file, "SpeedLengthDisorder", lengthDisorder) &&
         ReadParamDouble(file, "SpeedSpace", spacing) &&
         ReadParamDouble(file, "SpeedSpaceDisorder", spacingDisorder) ? 1 : 0;
}

void PKSpeedParam::WriteValues(KxPreferenceFile& file) {
  PKFilterToolParam::WriteValues(file);
  try {
    WriteParamInt(file, "SpeedUseDirection", useDirection);
    WriteParamDouble(file, "SpeedDirection", direction);
    WriteParamInt(file, "SpeedUseLength", useLength);
    WriteParamDouble(file, "SpeedLength", length);
    WriteParamDouble(file, "SpeedLengthDisorder", lengthDisorder);
    WriteParamDouble(file, "SpeedSpace", spacing);
    WriteParamDouble(file, "SpeedSpaceDisorder", spacingDisorder);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
