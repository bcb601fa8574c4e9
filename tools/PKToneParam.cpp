#include "PKToneParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKToneParam> kToneFields[] = {
    {"ToneLine", &PKToneParam::screenRuling, 60.0},
    {"ToneAngle", &PKToneParam::screenAngle, 45},
};

}  // namespace

int PKToneParam::Read(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kToneFields) ? 1 : 0;
}

void PKToneParam::Write(KxPreferenceFile& file) {
  PKWriteParamFields(file, *this, kToneFields);
}

void PKToneParam::Reset() { PKResetParamFields(*this, kToneFields); }

void PKToneParam::Copy(const PKToneParam& source) {
  flags = source.flags;
  screenRuling = source.screenRuling;
  screenAngle = source.screenAngle;
}

}  // namespace PKTOOL
