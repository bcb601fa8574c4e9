/*
 * Execute fills a Variant with the guide role and form 5, sets its resolution and mask checks to
 * 0, and leaves the rest to Run.
 */
#include "PKCommandLayerGuideTypeLayerNew.h"

#include "PKLayerTypes.h"

namespace PKTOOL {

PKCommandLayerGuideTypeLayerNew::PKCommandLayerGuideTypeLayerNew() : PKCommandLayerNew(17304, kNumber, 873) {}

int PKCommandLayerGuideTypeLayerNew::Execute(PKCommandContext* context) {
  Variant v;
  v.form = 5;
  v.checkResolution = 0;
  v.checkMask = 0;
  v.presetReduction = 0;
  v.outputTypes = 0;
  v.role = kLayerGuide;
  v.leaveExclusion = 0;
  v.reduction = 0;
  v.recordReduction = 0;
  v.recordForm = 1;
  return Run(context, v);
}

}  // namespace PKTOOL
