#include "PKVectorPushParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKVectorPushParam::PKVectorPushParam() {
  m_toolKind = kToolKindLinePush;
  m_flags = kFlagVariant;
}

void PKVectorPushParam::Copy(const PKVectorPushParam& source) {
  if (&source == this) return;
  pushMode = source.pushMode;
  pushSize = source.pushSize;
  pushPower = source.pushPower;
  magnetOn = source.magnetOn;
  magnetPower = source.magnetPower;
  CopyFrom(source);
}

void PKVectorPushParam::Reset() {
  pushMode = 0;
  pushSize = KxLength(1.0, KxLength::kUnitMillimeter);
  pushPower = 4;
  magnetOn = 0;
  magnetPower = 2;
}

int PKVectorPushParam::ReadValues(KxPreferenceFile& file) {
  if (!ReadParamInt(file, "VectorPushMode", pushMode) || !ReadParamLength(file, "VectorPushSize", pushSize) ||
      !ReadParamInt(file, "VectorPushPower", pushPower) || !ReadParamInt(file, "MagnetOn", magnetOn))
    return 0;
  if (!ReadParamInt(file, "MagnetPower", magnetPower)) magnetPower = 2;
  return 1;
}

void PKVectorPushParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "VectorPushMode", pushMode);
    WriteParamLength(file, "VectorPushSize", pushSize);
    WriteParamInt(file, "VectorPushPower", pushPower);
    WriteParamInt(file, "MagnetOn", magnetOn);
    WriteParamInt(file, "MagnetPower", magnetPower);
  } catch (const KxException&) {
  }
}

int PKVectorPushParam::GetMagnetRadius() const {
  if (!magnetOn) return 0;
  switch (magnetPower) {
    case 1: return 8;
    case 2: return 12;
    case 3: return 20;
    default: return 0;
  }
}

}  // namespace PKTOOL
