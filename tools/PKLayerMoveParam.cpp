/*
 * Ties the layer-move record to its tool kind and to the two stored keys that resetting, reading
 * and writing go through.
 */
#include "PKLayerMoveParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKLayerMoveParam> kLayerMoveFields[] = {
    {"ToneMoveMode", &PKLayerMoveParam::toneMoveMode},
    {"ActionAddMode", &PKLayerMoveParam::actionAddMode},
};

}  // namespace

PKLayerMoveParam::PKLayerMoveParam() { m_toolKind = kToolKindLayerMove; }

void PKLayerMoveParam::Copy(const PKLayerMoveParam& source) {
  // Copying a record onto itself changes nothing.
  if (&source == this) return;
  toneMoveMode = source.toneMoveMode;
  actionAddMode = source.actionAddMode;
  CopyFrom(source);
}

PK_PARAM_RECORD_FIELD_LOOPS(PKLayerMoveParam, kLayerMoveFields)

}  // namespace PKTOOL
