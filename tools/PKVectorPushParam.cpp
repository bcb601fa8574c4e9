/*
 * Describes the line-push settings in one field table, which gives each preference key its member
 * and, for some, a default.
 */
#include "PKVectorPushParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKVectorPushParam> kVectorPushFields[] = {
    {"VectorPushMode", &PKVectorPushParam::pushMode},
    {"VectorPushSize", &PKVectorPushParam::pushSize, 1.0},
    {"VectorPushPower", &PKVectorPushParam::pushPower, 4},
    {"MagnetOn", &PKVectorPushParam::magnetOn},
    {"MagnetPower", &PKVectorPushParam::magnetPower, 2, PKMissing::kDefault},
};

}  // namespace

PKVectorPushParam::PKVectorPushParam() {
  m_toolKind = kToolKindLinePush;
  m_flags = kFlagVariant;
}

// Copy names each member itself and does not use the table, so a new field must be added in both
// places. CopyFrom brings over the base record's part.
void PKVectorPushParam::Copy(const PKVectorPushParam& source) {
  if (&source == this) return;
  pushMode = source.pushMode;
  pushSize = source.pushSize;
  pushPower = source.pushPower;
  magnetOn = source.magnetOn;
  magnetPower = source.magnetPower;
  CopyFrom(source);
}

PK_PARAM_RECORD_FIELD_LOOPS(PKVectorPushParam, kVectorPushFields)

int PKVectorPushParam::GetMagnetRadius() const {
  if (!magnetOn) return 0;
  // A power outside 1 to 3 gives 0, the same as a magnet switched off.
  switch (magnetPower) {
    case 1: return 8;
    case 2: return 12;
    case 3: return 20;
    default: return 0;
  }
}

}  // namespace PKTOOL
