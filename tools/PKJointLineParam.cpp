#include "PKJointLineParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKJointLineParam::PKJointLineParam() { m_toolKind = kToolKindJointLine; }

void PKJointLineParam::Copy(const PKJointLineParam& source) {
  if (&source == this) return;
  jointColor = source.jointColor;
  jointWidth = source.jointWidth;
  CopyFrom(source);
}

void PKJointLineParam::Reset() {
  jointColor = 0;
  jointWidth = KxLength(0.2, KxLength::kUnitMillimeter);
}

int PKJointLineParam::ReadValues(KxPreferenceFile& file) {
  return ReadParamLength(file, "JointWidth", jointWidth) && ReadParamInt(file, "JointColor", jointColor) ? 1 : 0;
}

void PKJointLineParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamLength(file, "JointWidth", jointWidth);
    WriteParamInt(file, "JointColor", jointColor);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
