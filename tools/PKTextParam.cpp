#include "PKTextParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKTextParam> kTextFields[] = {{"TextFolder", &PKTextParam::textFolder}};

}  // namespace

PKTextParam::PKTextParam() { m_toolKind = kToolKindText; }

void PKTextParam::Copy(const PKTextParam& source) {
  if (&source == this) return;
  textFolder = source.textFolder;
  CopyFrom(source);
}

void PKTextParam::Reset() { PKResetParamFields(*this, kTextFields); }

int PKTextParam::ReadValues(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kTextFields) ? 1 : 0;
}

void PKTextParam::WriteValues(KxPreferenceFile& file) {
  PKWriteParamFields(file, *this, kTextFields);
}

}  // namespace PKTOOL
