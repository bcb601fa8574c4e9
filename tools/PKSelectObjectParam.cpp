/*
 * Ties the object-selection tool's ruler, guide and layer settings to their stored key names
 * through one field table, and copies them between records.
 */
#include "PKSelectObjectParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

// A default given as the third value equals the member's initialiser in the class, so both have to
// be changed together.
constexpr PKParamField<PKSelectObjectParam> kSelectObjectFields[] = {
    {"RulerContinuous", &PKSelectObjectParam::rulerContinuous},
    {"GuideSnapRuler", &PKSelectObjectParam::guideSnapRuler, 1},
    {"SelectObjectAllLayer", &PKSelectObjectParam::allLayers, 1},
    {"GuideSnapRulerInterval", &PKSelectObjectParam::snapInterval, 1.0},
};

}  // namespace

PKSelectObjectParam::PKSelectObjectParam() { m_toolKind = kToolKindSelectObject; }

void PKSelectObjectParam::Copy(const PKSelectObjectParam& source) {
  if (&source == this) return;
  rulerContinuous = source.rulerContinuous;
  guideSnapRuler = source.guideSnapRuler;
  allLayers = source.allLayers;
  snapInterval = source.snapInterval;
  CopyFrom(source);
}

PK_PARAM_RECORD_FIELD_LOOPS(PKSelectObjectParam, kSelectObjectFields)

}  // namespace PKTOOL
