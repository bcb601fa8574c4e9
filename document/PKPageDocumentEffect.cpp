// Running a layer's filter plug-in again as an undoable step of the page.
#include "PKBitmapLayer.h"
#include "PKLayerRestoreRecorder.h"
#include "PKPageDocument.h"

namespace PKTOOL {

void PKPageDocument::RerunEffectPlugIn(PKBitmapLayer* layer) {
  constexpr uint32_t kChangeLayerSettingsName = 17054;
  if (!layer) return;
  PKLayerRestoreRecorder recorder(this, kChangeLayerSettingsName);
  layer->RerunEffectPlugIn(&recorder);
}

}  // namespace PKTOOL
