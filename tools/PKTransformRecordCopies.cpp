/*
 * Carries what a committed transform leaves behind into the records that replay it, by plain field
 * copies. The slot copies check their index and leave the mode word alone, so CopyPlacementToScan
 * goes through the slots, sets each mode beside its parameters, and trims the scan's steps last.
 */
#include "PKTransformRecordCopies.h"

#include <algorithm>

#include "PKCommandSettingsData2DRX.h"
#include "PKCommandSettingsDataImport.h"
#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKPixelFilter.h"
#include "PKPlacementRecorder.h"

namespace PKTOOL {

int SetLayerFrameRect(PKLayer* layer, const KxRect& rect) {
  // The cast of a null layer gives null, so a null layer answers 0 just like a layer of another
  // kind.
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
  // These copies take their length from the source array, so the scan slot's arrays must be at
  // least as long. A field added to _ADJUSTPARAM needs its own line here.
  std::copy(std::begin(head), std::end(head), to.ints1);
  std::copy(std::begin(params.levelInput), std::end(params.levelInput), to.doubles1);
  std::copy(std::begin(params.levelOutput), std::end(params.levelOutput), to.ints2);
  to.ints2[3] = params.reserved3;
  to.double2 = params.reserved4;
  std::copy(std::begin(params.reserved5), std::end(params.reserved5), to.ints3);
  to.unstored1 = params.spare;
  to.int4 = params.pointCount;
  // All 32 points go across whatever pointCount says, so no point of an earlier placement stays in
  // the slot.
  for (int i = 0; i < 32; ++i) {
    to.points[i][0] = params.points[i].x;
    to.points[i][1] = params.points[i].y;
  }
  std::copy(std::begin(params.curve), std::end(params.curve), to.table);
  std::copy(std::begin(params.spareTail), std::end(params.spareTail), to.unstored2);
}

void CopyConversionSlot(PKCommandSettingsDataImport& record, int slot, const _ADJUSTPARAM& params) {
  if (slot < 0 || slot >= PKCommandSettingsDataImport::kSlots) return;
  record.slots[slot] = params;
}

void CopyConversionStates(PKCommandSettingsDataImportImageFile& record, const PKImageTransformer& job) {
  _IMPORTSETTINGS words;
  job.GetSlotStates(&words);
  record.SetWords(words);
}

void CopyConversionParams(PKCommandSettingsData2DRX& record, const PKImageTransformer& job) {
  PK2DRXInfo block;
  job.StoreParams(&block);
  // Cleared so that the job's image pointers cannot reach the record through the block.
  block.firstImage = block.sourceImage = nullptr;
  // The record's own images stay; a recorded step holds no layers.
  KxVOffscreen* first = record.info.firstImage;
  KxVOffscreen* source = record.info.sourceImage;
  PK2DRXInfo::SetLineToneInfo(record.info, block);
  record.info.firstImage = first;
  record.info.sourceImage = source;
  record.info.resultLayers.RemoveAll();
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
