/*
 * Carries a grid layer's settings across undo and redo. Undo and Redo share one routine and differ
 * only in the snapshot they hand it, and the layer is looked up by id on each run, so no pointer
 * is held between runs.
 */
#include "PKDoItemGridLayerSetting.h"

#include "PKEditContext.h"
#include "PKEditPage.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

void PKDoItemGridLayerSetting::SetNameById(uint32_t stringId) {
  KxString name;
  LoadLayerString(name, stringId);
  SetName(name);
}

void PKDoItemGridLayerSetting::SetBefore(int layerId, const PKGridSettings& settings) {
  m_layerId = layerId;
  m_before = settings;
}

void PKDoItemGridLayerSetting::SetAfter(const PKGridSettings& settings) { m_after = settings; }

int PKDoItemGridLayerSetting::Apply(PKEditContext* context, const PKGridSettings& settings) {
  PKEditPage* page = context ? context->page : nullptr;
  PKLayer* layer = page ? page->EditLayers().FindById(m_layerId) : nullptr;
  auto* grid = layer && layer->GetTypeCode() == kLayerGrid ? dynamic_cast<PKGridLayer*>(layer) : nullptr;
  if (!grid) return 0;
  grid->SetSettings(settings);
  grid->PushModify();
  // These requests are written only after the settings went in; a failed lookup leaves the context
  // as it was.
  context->invalidate = 0;
  context->relayout = 1;
  context->palettes = 0;
  context->panel = 0;
  return 1;
}

int PKDoItemGridLayerSetting::Undo(PKEditContext* context) { return Apply(context, m_before); }

int PKDoItemGridLayerSetting::Redo(PKEditContext* context) { return Apply(context, m_after); }

}  // namespace PKTOOL
