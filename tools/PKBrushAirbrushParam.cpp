#include "PKBrushAirbrushParam.h"

#include "KxException.h"
#include "PKParamKeys.h"

namespace PKTOOL {

PKBrushAirbrushParam::PKBrushAirbrushParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

int PKBrushAirbrushParam::Read(KxPreferenceFile& file) {
  if (!ReadParamLength(file, "SpraySize", spraySize)) return 0;
  if ((flags & kSprayMinimum) && !ReadParamInt(file, "SpraySizeMinimum", spraySizeMinimum)) return 0;
  if (flags & kSprayControl) sprayControl.Read(file, "SprayControlParameters");
  if (!ReadParamInt(file, "Density", density)) return 0;
  if ((flags & kDensityMinimum) && !ReadParamInt(file, "DensityMinimum", densityMinimum)) return 0;
  if (flags & kDensityControl) densityControl.Read(file, "DensityControlParameters");
  if (!ReadParamInt(file, "DotRandom", dotRandom)) return 0;
  return 1;
}

void PKBrushAirbrushParam::Write(KxPreferenceFile& file) {
  try {
    WriteParamLength(file, "SpraySize", spraySize);
    if (flags & kSprayMinimum) WriteParamInt(file, "SpraySizeMinimum", spraySizeMinimum);
    if (flags & kSprayControl) sprayControl.Write(file, "SprayControlParameters");
    WriteParamInt(file, "Density", density);
    if (flags & kDensityMinimum) WriteParamInt(file, "DensityMinimum", densityMinimum);
    if (flags & kDensityControl) densityControl.Write(file, "DensityControlParameters");
    WriteParamInt(file, "DotRandom", dotRandom);
  } catch (const KxException&) {
  }
}

void PKBrushAirbrushParam::Reset() {
  spraySize = KxLength(10.0, KxLength::kUnitMillimeter);
  density = 4;
  dotRandom = 1;
  sprayControl.Reset();
  densityControl.Reset();
  spraySizeMinimum = 100;
  densityMinimum = 100;
}

void PKBrushAirbrushParam::Copy(const PKBrushAirbrushParam& source) {
  flags = source.flags;
  spraySize = source.spraySize;
  density = source.density;
  dotRandom = source.dotRandom;
  if (flags & kSprayMinimum) spraySizeMinimum = source.spraySizeMinimum;
  if (flags & kDensityMinimum) densityMinimum = source.densityMinimum;
  if (flags & kSprayControl) sprayControl.Copy(source.sprayControl);
  if (flags & kDensityControl) densityControl.Copy(source.densityControl);
}

}  // namespace PKTOOL
