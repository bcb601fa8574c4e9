#include "PKImageSmoothParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKImageSmoothParam::PKImageSmoothParam() : PKFilterToolParam(kToolKindImageSmooth) {}

void PKImageSmoothParam::Copy(const PKImageSmoothParam& source) {
  if (&source == this) return;
  PKFilterToolParam::Copy(source);
  smoothLevel = source.smoothLevel;
}

void PKImageSmoothParam::Reset() {
  PKFilterToolParam::Reset();
  smoothLevel = 5;
}

int PKImageSmoothParam::ReadValues(KxPreferenceFile& file) {
  if (!PKFilterToolParam::ReadValues(file)) return 0;
  return ReadParamInt(file, "SmoothLevel", smoothLevel) ? 1 : 0;
}

void PKImageSmoothParam::WriteValues(KxPreferenceFile& file) {
  PKFilterToolParam::WriteValues(file);
  try {
    WriteParamInt(file, "SmoothLevel", smoothLevel);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
