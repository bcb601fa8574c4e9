#include "PKFloodParam.h"

#include "KxException.h"
#include "PKParamKeys.h"

namespace PKTOOL {

int PKFloodParam::Read(KxPreferenceFile& file) {
  if (!ReadParamInt(file, "FloodAllLayer", allLayers)) return 0;
  if (flags & kCloseGap) {
    if (!ReadParamInt(file, "FloodCloseGapUse", closeGapOn)) closeGapOn = 0;
    if (!ReadParamDouble(file, "FloodCloseGap", closeGap)) closeGap = 0.2;
  }
  if (!ReadParamInt(file, "FloodColorMargin", colorMargin)) colorMargin = 20;
  return 1;
}

void PKFloodParam::Write(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "FloodAllLayer", allLayers);
    if (flags & kCloseGap) {
      WriteParamInt(file, "FloodCloseGapUse", closeGapOn);
      WriteParamDouble(file, "FloodCloseGap", closeGap);
    }
    WriteParamInt(file, "FloodColorMargin", colorMargin);
  } catch (const KxException&) {
  }
}

void PKFloodParam::Reset() {
  allLayers = 0;
  closeGapOn = 0;
  closeGap = 0.2;
  colorMargin = 20;
}

void PKFloodParam::Copy(const PKFloodParam& source) {
  flags = source.flags;
  allLayers = source.allLayers;
  closeGapOn = source.closeGapOn;
  closeGap = source.closeGap;
  colorMargin = source.colorMargin;
}

}  // namespace PKTOOL
