/*
 * Switches a grid layer between two recorded sets of spacing and origin. Read copies the values
 * out of a layer and the two setters store them. Undo and Redo both run Apply, which finds the
 * layer again by its id in the open page.
 */
#include "PKDoItemGridLayerSetting.h"

#include "PKEditContext.h"
#include "PKGridLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKDoItemGridLayerSetting::Settings PKDoItemGridLayerSetting::Read(const PKGridLayer& layer) {
  return Settings{layer.GetSpacing(), layer.GetOriginX(), layer.GetOriginY()};
}

void PKDoItemGridLayerSetting::SetBefore(int layerId, const Settings& settings) {
  m_layerId = layerId;
  m_before = settings;
}

void PKDoItemGridLayerSetting::SetAfter(const Settings& settings) { m_after = settings; }

int PKDoItemGridLayerSetting::Apply(PKEditContext* context, const Settings& settings) {
  PKPageDocument* page = context ? context->document : nullptr;
  PKLayer* layer = page ? page->GetLayers().FindById(m_layerId) : nullptr;
  // The type code is tested before the cast, and a missing page, a missing layer or another kind
  // of layer all end as a null grid, so Apply answers 0 with nothing written.
  auto* grid = layer && layer->GetTypeCode() == kLayerGrid ? dynamic_cast<PKGridLayer*>(layer) : nullptr;
  if (!grid) return 0;
  grid->SetSpacing(settings.spacing);
  grid->SetOrigin(settings.originX, settings.originY);
  grid->PushModify();
  context->invalidate = 0;
  context->relayout = 1;
  context->palettes = 0;
  context->panel = 0;
  return 1;
}

int PKDoItemGridLayerSetting::Undo(PKEditContext* context) { return Apply(context, m_before); }

int PKDoItemGridLayerSetting::Redo(PKEditContext* context) { return Apply(context, m_after); }

}  // namespace PKTOOL
