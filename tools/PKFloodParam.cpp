/*
 * Describes the area-detection settings in one field table that Reset and the macro-made loops
 * share, while Copy lists the members by hand and needs its own line for each new setting.
 */
#include "PKFloodParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKFloodParam> kFloodFields[] = {
    {"FloodAllLayer", &PKFloodParam::allLayers},
    {"FloodCloseGapUse", &PKFloodParam::closeGapOn, 0, PKMissing::kDefault, PKFloodParam::kCloseGap},
    {"FloodCloseGap", &PKFloodParam::closeGap, 0.2, PKMissing::kDefault, PKFloodParam::kCloseGap},
    {"FloodColorMargin", &PKFloodParam::colorMargin, 20, PKMissing::kDefault},
};

}  // namespace

PK_PARAM_PART_FIELD_LOOPS(PKFloodParam, kFloodFields)

void PKFloodParam::Reset() { PKResetParamFields(*this, kFloodFields); }

void PKFloodParam::Copy(const PKFloodParam& source) {
  // The flags travel too, so the target also takes over the source's kCloseGap choice.
  flags = source.flags;
  allLayers = source.allLayers;
  closeGapOn = source.closeGapOn;
  closeGap = source.closeGap;
  colorMargin = source.colorMargin;
}

}  // namespace PKTOOL
