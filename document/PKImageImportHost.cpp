/*
 * Answers an image import's questions from the application's state and from fixed defaults. The
 * run states and the 2D settings come from the application host, while both transform step queries
 * give the same neutral step.
 */
#include "PKImageImportHost.h"

#include "PK2DRXInfo.h"
#include "PKAppHost.h"
#include "PKImageTransformer.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

PKImageImportHost::~PKImageImportHost() = default;

int PKImageImportHost::IsAutoScanRunning() { return pkGetAppHost()->IsAutoScanRunning(); }

int PKImageImportHost::IsPlayingActions() { return pkGetAppHost()->IsPlayingActions(); }

// The braces fill the settings by position, so the order of the values matters.
void PKImageImportHost::GetImportDefaults(_IMPORTSETTINGS& out) {
  // A raster V3 layer at 600 dpi, 2 bits by threshold 127, white transparent.
  out = _IMPORTSETTINGS{kUiKindRasterV3, 600, 2, 0, PKImageTransformer::kThresholdTable, 127, 1};
}

void PKImageImportHost::Get2DRXDefaults(PK2DRXInfo& out) { pkGetAppHost()->CopyDefault2DSettings(out); }

void PKImageImportHost::GetRecordedTransformStep(int, int& mode, _ADJUSTPARAM& record) {
  mode = 0;
  record = _ADJUSTPARAM();
  // Must follow the reset above, which would otherwise overwrite the curve.
  PKPixelFilter::MakeIdentityTable(record.curve);
}

void PKImageImportHost::GetAutoScanTransformStep(int index, int& mode, _ADJUSTPARAM& record) {
  GetRecordedTransformStep(index, mode, record);
}

}  // namespace PKTOOL
