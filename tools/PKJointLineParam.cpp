/*
 * Ties the joint-line record to its tool kind and to the key table from which the macro supplies
 * Reset, ReadValues and WriteValues.
 */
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
  // Copies the base part; a field added to the table needs its own line above.
  CopyFrom(source);
}

PK_PARAM_RECORD_FIELD_LOOPS(PKJointLineParam, kJointLineFields)

}  // namespace PKTOOL
