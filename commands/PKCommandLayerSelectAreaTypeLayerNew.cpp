#include "PKCommandLayerSelectAreaTypeLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerSelectAreaTypeLayerNew::PKCommandLayerSelectAreaTypeLayerNew() : PKCommandLayerNew(17302, kNumber, 871) {}

int PKCommandLayerSelectAreaTypeLayerNew::Execute(PKCommandContext* context) {
  Variant v;
  v.form = 3;
  v.altFormRole = kLayerSelectArea;
  v.altForm = 8;
  v.checkResolution = 0;
  v.checkMask = 0;
  v.presetReduction = 0;
  v.outputTypes = 0;
  v.role = kLayerSelectArea;
  v.reduction = 0;
  v.recordReduction = 0;
  v.recordForm = 1;
  return Run(context, v);
}

}  // namespace PKTOOL
