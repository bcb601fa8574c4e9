#include "PKTransformRecordCopies.h"

#include <algorithm>

#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKPixelFilter.h"
#include "PKPlacementRecorder.h"

namespace PKTOOL {

int SetLayerFrameRect(PKLayer* layer, const KxRect& rect) {
  auto* panel = dynamic_cast<PKGroupLayer*>(layer);
  if (!panel || !panel->IsPanelLayer()) return 0;
  panel->SetPanelRect(rect);
  return 1;
}

void CopyConversionSlotToScan(PKPlacementRecorder& scan, int slot, const _ADJUSTPARAM& params) {
  if (slot < 0 || slot >= PKPlacementRecorder::kSlotCount) return;
  PKAutoScanSlot& to = scan.GetSlot(slot);
  const int32_t head[6] = {params.brightness, params.contrast,     params.reserved1,
                           params.threshold,  params.levelsCount, params.reserved2};
  std::copy(std::begin(head), std::end(head), to.ints1);
  std::copy(std::begin(params.levelInput), std::end(params.levelInput), to.doubles1);
  std::copy(std::begin(params.levelOutput), std::end(params.levelOutput), to.ints2);
  to.ints2[3] = params.reserved3;
  to.double2 = params.reserved4;
  std::copy(std::begin(params.reserved5), std::end(params.reserved5), to.ints3);
  to.unstored1 = params.spare;
  to.int4 = params.pointCount;
  for (int i = 0; i < 32; ++i) {
    to.points[i][0] = params.points[i].x;
    to.points[i][1] = params.points[i].y;
  }
  std::copy(std::begin(params.curve), std::end(params.curve), to.table);
  std::copy(std::begin(params.spareTail), std::end(params.spareTail), to.unstored2);
}

void CopyPlacementToScan(const PKImageTransformer& job, PKPlacementRecorder& scan) {
  scan.SetLayerName(job.name.GetStr());
  for (int slot = 0; slot < PKPlacementRecorder::kSlotCount; ++slot) {
    int mode = 0;
    _ADJUSTPARAM params;
    job.GetStepParams(slot, &mode, &params);
    scan.SetSlotMode(slot, mode);
    CopyConversionSlotToScan(scan, slot, params);
  }
  scan.KeepFromLastStart();
}

}  // namespace PKTOOL
