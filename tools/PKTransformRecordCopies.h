// Field-by-field copies of what a committed transform leaves in other
// records: the area of a panel layer whose frame was edited, and the
// adjustment slots of an image placement into the automatic scan's record,
// which replays them on every further scanned page.
// User-interface thread only.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKImageTransformer;
class PKLayer;
class PKCommandSettingsData2DRX;
class PKCommandSettingsDataImport;
class PKCommandSettingsDataImportImageFile;
class PKPlacementRecorder;
struct _ADJUSTPARAM;

// The panel area of a panel layer (its own pixels); any other layer keeps
// what it has. 1 when the area was set.
int SetLayerFrameRect(PKLayer* layer, const KxRect& rect);

// One adjustment slot (0 to 7) of a placement into the same slot of the
// scan's record, every field, the two the record never stores included; a
// slot outside the range changes nothing. The slot's mode word is the
// caller's to copy.
void CopyConversionSlotToScan(PKPlacementRecorder& scan, int slot, const _ADJUSTPARAM& params);

// One adjustment slot (0 to 7) of a placement into the same slot of a
// recorded import or conversion, every field; a slot outside the range
// changes nothing. The mode word is the caller's to copy.
void CopyConversionSlot(PKCommandSettingsDataImport& record, int slot, const _ADJUSTPARAM& params);
// The seven import words of a placement into a recorded image import.
void CopyConversionStates(PKCommandSettingsDataImportImageFile& record, const PKImageTransformer& job);
// The line-and-tone settings of a placement into a recorded conversion:
// every setting, neither images nor layers.
void CopyConversionParams(PKCommandSettingsData2DRX& record, const PKImageTransformer& job);

// What a placement committed while the scan records leaves for the scan's
// further pages: the job's name, its eight slots with their mode words, and
// only the steps from the last one that set the frame afresh.
void CopyPlacementToScan(const PKImageTransformer& job, PKPlacementRecorder& scan);

}  // namespace PKTOOL
