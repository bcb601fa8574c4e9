#include "PKFilterToolParam.h"

#include "KxException.h"
#include "PKParamKeys.h"

namespace PKTOOL {

PKFilterToolParam::PKFilterToolParam(int kind) {
  m_toolKind = kind;
  m_flags = kFlagVariant;
}

void PKFilterToolParam::Copy(const PKFilterToolParam& source) {
  if (&source == this) return;
  CopyFrom(source);
  headType = source.headType;
  syncViewScale = source.syncViewScale;
  effectSize = source.effectSize;
  effectPressure = source.effectPressure;
}

void PKFilterToolParam::Reset() {
  headType = 1;
  syncViewScale = 0;
  effectSize = KxLength(1.0, KxLength::kUnitMillimeter);
  effectPressure = 1;
}

int PKFilterToolParam::ReadValues(KxPreferenceFile& file) {
  return ReadParamUInt(file, "BrushHeadType", headType) && ReadParamInt(file, "SyncViewScale", syncViewScale) &&
                 ReadParamLength(file, "EffectSize", effectSize) &&
                 ReadParamInt(file, "EffectPressure", effectPressure)
             ? 1
             : 0;
}

void PKFilterToolParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamUInt(file, "BrushHeadType", headType);
    WriteParamInt(file, "SyncViewScale", syncViewScale);
    WriteParamLength(file, "EffectSize", effectSize);
    WriteParamInt(file, "EffectPressure", effectPressure);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
