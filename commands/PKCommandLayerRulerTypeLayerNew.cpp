#include "PKCommandLayerRulerTypeLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerRulerTypeLayerNew::PKCommandLayerRulerTypeLayerNew() : PKCommandLayerNew(17303, kNumber, 872) {}

int PKCommandLayerRulerTypeLayerNew::Execute(PKCommandContext* context) {
  Variant v;
  v.form = 4;
  v.checkResolution = 0;
  v.checkMask = 0;
  v.presetReduction = 0;
  v.outputTypes = 0;
  v.role = kLayerRuler;
  v.leaveExclusion = 0;
  v.reduction = 0;
  v.recordReduction = 0;
  v.recordForm = 1;
  return Run(context, v);
}

}  // namespace PKTOOL
