/*
 * Execute fills a Variant with the mask role and form 2, names form 7 as the alternative for that
 * role, and leaves the rest to Run.
 */
#include "PKCommandLayerMaskingTypeLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerMaskingTypeLayerNew::PKCommandLayerMaskingTypeLayerNew() : PKCommandLayerNew(17301, kNumber, 870) {}

int PKCommandLayerMaskingTypeLayerNew::Execute(PKCommandContext* context) {
  Variant v;
  v.form = 2;
  v.altFormRole = kLayerMask;
  v.altForm = 7;
  v.presetReduction = 0;
  v.outputTypes = 0;
  v.role = kLayerMask;
  v.leaveExclusion = 0;
  v.reduction = 0;
  v.recordReduction = 0;
  v.recordForm = 1;
  return Run(context, v);
}

}  // namespace PKTOOL
