#include "PKSelectParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

PKSelectParam::PKSelectParam(int kind) {
  m_toolKind = kind;
  m_flags = kFlagSelectionModes;
}

void PKSelectParam::Copy(const PKSelectParam& source) {
  if (&source == this) return;
  PKSelectValues::operator=(source);
  flood.Copy(source.flood);
  CopyFrom(source);
}

void PKSelectParam::Reset() {
  PKSelectValues::operator=(PKSelectValues{});
  flood.Reset();
}

int PKSelectParam::ReadValues(KxPreferenceFile& file) {
  if (!ReadParamInt(file, "SelectLock", selectionLock)) return 0;
  if (!ReadRatioSettings(file, proportionLock, horizontalRate, verticalRate, startAtCentre)) return 0;
  if (!ReadParamInt(file, "SelectEffPowerUse", effectPowerOn) || !ReadParamDouble(file, "SelectEffPower", effectPower))
    return 0;
  if (!ReadParamInt(file, "SelectShrinkType", selectionMode)) selectionMode = 0;
  if (!ReadParamInt(file, "EnableRotate", enableRotate) || !ReadParamInt(file, "AngleLock", angleLock)) return 0;
  flood.Read(file);
  return 1;
}

void PKSelectParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "SelectLock", selectionLock);
  } catch (const KxException&) {
  }
  WriteRatioSettings(file, proportionLock, horizontalRate, verticalRate, startAtCentre);
  try {
    WriteParamInt(file, "SelectEffPowerUse", effectPowerOn);
    WriteParamDouble(file, "SelectEffPower", effectPower);
    WriteParamInt(file, "SelectShrinkType", selectionMode);
    WriteParamInt(file, "EnableRotate", enableRotate);
    WriteParamInt(file, "AngleLock", angleLock);
  } catch (const KxException&) {
  }
  flood.Write(file);
}

}  // namespace PKTOOL
