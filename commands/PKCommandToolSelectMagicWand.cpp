/*
 * Replays a wand search by converting the recorded seed, gap and growth from millimetres to page
 * pixels and handing them to the tool host, which searches and combines the region. SearchesKind
 * goes along as a callback that tells the host which layer kinds to search.
 */
#include "PKCommandToolSelectMagicWand.h"

#include "KxWaitCursor.h"
#include "PKCommandSettingsDataToolSelectMagicWand.h"
#include "PKLayer.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"
#include "PKToolHost.h"

namespace PKTOOL {

void PKCommandToolSelectMagicWand::CreateSettingsRecord() {
  auto* record = new PKCommandSettingsDataToolSelectMagicWand();
  record->shape = PKCommandSettingsDataToolSelect::kShapeMagicWand;
  SetSettings(record);
}

int PKCommandToolSelectMagicWand::SearchesKind(uint32_t typeCode) {
  return LayerTypeHas(typeCode, kColWandStep) ? 1 : 0;
}

int PKCommandToolSelectMagicWand::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  auto* record = dynamic_cast<PKCommandSettingsDataToolSelectMagicWand*>(GetSettings());
  if (!page || !record) return 0;
  KxWaitCursor wait;
  // Clearing needs no current layer, so it comes before the layer test.
  if (record->mode == PKCommandSettingsDataToolSelect::kModeClear) return ClearSelection(page);
  PKLayerCommandScope scope(*this, context, page);
  PKLayer* current = scope.Current();
  // A current layer is required even when all layers are searched; whether it keeps an image
  // matters only when they are not.
  if (!current || (!record->allLayers && !current->KeepsImage())) return 0;

  PKSelectionUndoStep step(page, 5024);
  const int gap = record->closeGapOn ? ToPagePixels(*page, record->closeGap) : 0;
  const int expand = record->expandOn && record->expandWidth != 0 ? ToPagePixels(*page, record->expandWidth) : 0;
  // The tolerance is rescaled from 0 to 100 onto 0 to 255: 20 becomes 51.
  pkGetToolHost()->SearchWithMagicWand(page, ToPagePixels(*page, record->seedX), ToPagePixels(*page, record->seedY),
                                      record->allLayers, record->mode, gap, expand, record->tolerance * 255 / 100,
                                      &SearchesKind);
  step.Commit();
  Refresh(page);
  return 1;
}

}  // namespace PKTOOL
