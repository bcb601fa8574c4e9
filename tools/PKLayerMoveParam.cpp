#include "PKLayerMoveParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKLayerMoveParam::PKLayerMoveParam() { m_toolKind = kToolKindLayerMove; }

void PKLayerMoveParam::Copy(const PKLayerMoveParam& source) {
  if (&source == this) return;
  toneMoveMode = source.toneMoveMode;
  actionAddMode = source.actionAddMode;
  CopyFrom(source);
}

void PKLayerMoveParam::Reset() { toneMoveMode = actionAddMode = 0; }

int PKLayerMoveParam::ReadValues(KxPreferenceFile& file) {
  return ReadParamInt(file, "ToneMoveMode", toneMoveMode) && ReadParamInt(file, "ActionAddMode", actionAddMode) ? 1
                                                                                                                  : 0;
}

void PKLayerMoveParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "ToneMoveMode", toneMoveMode);
    WriteParamInt(file, "ActionAddMode", actionAddMode);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
