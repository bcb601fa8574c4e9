#include "PKBrushStrokeParam.h"

#include "KxException.h"
#include "KxString.h"
#include "PKParamKeys.h"
#include "PKToolResources.h"

namespace PKTOOL {

PKBrushStrokeParam::PKBrushStrokeParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

int PKBrushStrokeParam::Read(KxPreferenceFile& file) {
  if (!ReadParamLength(file, "StrokeInterval", interval) ||
      !ReadParamInt(file, "StrokeIntervalMinimum", intervalMinimum))
    return 0;
  if (flags & kIntervalControl) intervalControl.Read(file, "IntervalControlParameters");
  return 1;
}

void PKBrushStrokeParam::Write(KxPreferenceFile& file) {
  try {
    WriteParamLength(file, "StrokeInterval", interval);
    WriteParamInt(file, "StrokeIntervalMinimum", intervalMinimum);
    if (flags & kIntervalControl) intervalControl.Write(file, "IntervalControlParameters");
  } catch (const KxException&) {
  }
}

void PKBrushStrokeParam::Reset() {
  interval = KxLength(5.0, KxLength::kUnitMillimeter);
  intervalMinimum = 100;
  intervalControl.Reset();
}

void PKBrushStrokeParam::Copy(const PKBrushStrokeParam& source) {
  flags = source.flags;
  interval = source.interval;
  intervalMinimum = source.intervalMinimum;
  if (flags & kIntervalControl) intervalControl.Copy(source.intervalControl);
}

void LoadBrushStyleName(KxString& out, int style) {
  static const uint32_t kNames[] = {5221, 5220, 5222};  // pen, stamp, airbrush
  if (style >= 1 && style <= 3) LoadToolString(out, kNames[style - 1]);
}

}  // namespace PKTOOL
