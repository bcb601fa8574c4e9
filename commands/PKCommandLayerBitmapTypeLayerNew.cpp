#include "PKCommandLayerBitmapTypeLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerBitmapTypeLayerNew::PKCommandLayerBitmapTypeLayerNew() : PKCommandLayerNew(kNumber) {}

int PKCommandLayerBitmapTypeLayerNew::Execute(PKCommandContext* context) {
  Variant v;
  v.form = 1;
  v.altFormRole = 1;
  v.altForm = 6;
  v.checkMask = 0;
  v.outputTypes = 2;
  v.role = 1;
  v.leaveExclusion = 0;
  v.recordForm = 1;
  return Run(context, v);
}

}  // namespace PKTOOL
