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

PK_PARAM_RECORD_FIELD_LOOPS(PKTextParam, kTextFields)

}  // namespace PKTOOL
