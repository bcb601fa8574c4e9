/*
 * Ties the effect brush settings to their stored keys through one field table that the macro-made
 * loops walk, while Copy moves the same four members by hand, so a new setting has to be added in
 * both places.
 */
#include "PKFilterToolParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKFilterToolParam> kEffectBrushFields[] = {
    {"BrushHeadType", &PKFilterToolParam::headType, 1},
    {"SyncViewScale", &PKFilterToolParam::syncViewScale},
    {"EffectSize", &PKFilterToolParam::effectSize, 1.0},
    {"EffectPressure", &PKFilterToolParam::effectPressure, 1},
};

}  // namespace

PKFilterToolParam::PKFilterToolParam(int kind) {
  m_toolKind = kind;
  m_flags = kFlagVariant;
}

void PKFilterToolParam::Copy(const PKFilterToolParam& source) {
  if (&source == this) return;
  // The base record's part goes through CopyFrom; the lines below add this class's own members.
  CopyFrom(source);
  headType = source.headType;
  syncViewScale = source.syncViewScale;
  effectSize = source.effectSize;
  effectPressure = source.effectPressure;
}

PK_PARAM_RECORD_FIELD_LOOPS(PKFilterToolParam, kEffectBrushFields)

}  // namespace PKTOOL
