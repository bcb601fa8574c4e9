#include "PKToneParam.h"

#include "KxException.h"
#include "PKParamKeys.h"

namespace PKTOOL {

int PKToneParam::Read(KxPreferenceFile& file) {
  return ReadParamDouble(file, "ToneLine", screenRuling) && ReadParamInt(file, "ToneAngle", screenAngle) ? 1 : 0;
}

void PKToneParam::Write(KxPreferenceFile& file) {
  try {
    WriteParamDouble(file, "ToneLine", screenRuling);
    WriteParamInt(file, "ToneAngle", screenAngle);
  } catch (const KxException&) {
  }
}

void PKToneParam::Reset() {
  screenRuling = 60.0;
  screenAngle = 45;
}

void PKToneParam::Copy(const PKToneParam& source) {
  flags = source.flags;
  screenRuling = source.screenRuling;
  screenAngle = source.screenAngle;
}

}  // namespace PKTOOL
