/*
 * Runs an edit callback between two ruler copies; an answer of 0 without keepUnchanged returns
 * early, freeing the unfinished item and leaving the layer unmarked.
 */
#include "PKRulerEditStep.h"

#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKRulerEditStep EditRulerLayer(PKPageDocument& page, PKLayer& layer, int keepUnchanged,
                               const std::function<int()>& edit) {
  PKRulerEditStep step;
  PKEditContext context;
  page.BeginLayerEdit(context);
  auto item = std::make_unique<PKDoItemRuler>();
  item->SaveBefore(&layer, &context);
  if (!edit() && !keepUnchanged) return step;
  step.kept = 1;
  layer.PushModify();
  // A frame-line layer draws its frames from its rulers.
  if (layer.GetTypeCode() == kLayerFrameLine && layer.RebuildImage()) step.redrawn = 1;
  // The item is handed over only after a successful second copy; kept is already 1, so callers
  // must test both.
  if (item->SaveAfter(&layer, &context)) step.item = std::move(item);
  return step;
}

}  // namespace PKTOOL
