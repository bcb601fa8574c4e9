#include "PKJointLineParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKJointLineParam> kJointLineFields[] = {
    {"JointWidth", &PKJointLineParam::jointWidth, 0.2},
    {"JointColor", &PKJointLineParam::jointColor},
};

}  // namespace

PKJointLineParam::PKJointLineParam() { m_toolKind = kToolKindJointLine; }

void PKJointLineParam::Copy(const PKJointLineParam& source) {
  if (&source == this) return;
  jointColor = source.jointColor;
  jointWidth = source.jointWidth;
  CopyFrom(source);
}

void PKJointLineParam::Reset() { PKResetParamFields(*this, kJointLineFields); }

int PKJointLineParam::ReadValues(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kJointLineFields) ? 1 : 0;
}

void PKJointLineParam::WriteValues(KxPreferenceFile& file) {
  PKWriteParamFields(file, *this, kJointLineFields);
}

}  // namespace PKTOOL
