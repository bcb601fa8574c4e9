#include "PKDustParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKDustParam::PKDustParam() : PKFilterToolParam(kToolKindDust) {}

void PKDustParam::Copy(const PKDustParam& source) {
  if (&source == this) return;
  PKFilterToolParam::Copy(source);
  dustSize = source.dustSize;
  dustMode = source.dustMode;
}

void PKDustParam::Reset() {
  PKFilterToolParam::Reset();
  dustSize = KxLength(0.2, KxLength::kUnitMillimeter);
  dustMode = 1;
}

int PKDustParam::ReadValues(KxPreferenceFile& file) {
  if (!PKFilterToolParam::ReadValues(file)) return 0;
  return ReadParamLength(file, "DustSize", dustSize) &&
         ReadParamInt(file, "DustMode", dustMode) ? 1 : 0;
}

void PKDustParam::WriteValues(KxPreferenceFile& file) {
  PKFilterToolParam::WriteValues(file);
  try {
    WriteParamLength(file, "DustSize", dustSize);
    WriteParamInt(file, "DustMode", dustMode);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
