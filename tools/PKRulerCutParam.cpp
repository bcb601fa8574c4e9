#include "PKRulerCutParam.h"

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKParamKeys.h"
#include "PKToolAppHost.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

bool ReadLength(KxPreferenceFile& file, const char* dataKey, const char* resKey, const char* unitKey,
                KxLength& length) {
  double data = 0.0, resolution = 0.0;
  int32_t unit = 0;
  if (!ReadParamDouble(file, dataKey, data) || !ReadParamDouble(file, resKey, resolution) ||
      !ReadParamInt(file, unitKey, unit))
    return false;
  length = KxLength(data, unit, resolution);
  return true;
}

void WriteLength(KxPreferenceFile& file, const char* dataKey, const char* resKey, const char* unitKey,
                 const KxLength& length) {
  WriteParamDouble(file, dataKey, length.GetData());
  WriteParamDouble(file, resKey, length.GetResolution());
  WriteParamInt(file, unitKey, length.GetUnit());
}

}  // namespace

PKRulerCutParam::PKRulerCutParam() { m_toolKind = kToolKindRulerCut; }

void PKRulerCutParam::Copy(const PKRulerCutParam& source) {
  if (&source == this) return;
  horizontalInterval = source.horizontalInterval;
  verticalInterval = source.verticalInterval;
  angleLock = source.angleLock;
  CopyFrom(source);
}

void PKRulerCutParam::Reset() {
  horizontalInterval = KxLength(3.0, KxLength::kUnitMillimeter);
  verticalInterval = KxLength(5.0, KxLength::kUnitMillimeter);
  angleLock = 0;
}

int PKRulerCutParam::ReadValues(KxPreferenceFile& file) {
  if (!ReadLength(file, "CutIntervalHorzData", "CutIntervalHorzRes", "CutIntervalHorzUnit", horizontalInterval) ||
      !ReadLength(file, "CutIntervalVertData", "CutIntervalVertRes", "CutIntervaltVertUnit", verticalInterval) ||
      !ReadParamInt(file, "AngleLock", angleLock))
    return 0;
  // The panel gaps are the preferences' to keep; a program without its
  // application object takes the preferences' factory values.
  const PKToolAppHost* host = pkGetToolAppHost();
  horizontalInterval.Set(host->GetRulerCutGap(0), KxLength::kUnitMillimeter, 0.0);
  verticalInterval.Set(host->GetRulerCutGap(1), KxLength::kUnitMillimeter, 0.0);
  return 1;
}

void PKRulerCutParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteLength(file, "CutIntervalHorzData", "CutIntervalHorzRes", "CutIntervalHorzUnit", horizontalInterval);
    WriteLength(file, "CutIntervalVertData", "CutIntervalVertRes", "CutIntervaltVertUnit", verticalInterval);
    WriteParamInt(file, "AngleLock", angleLock);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
