#include "PKRasterChangeStep.h"

#include "PKDoItemBitmapLayer.h"
#include "PKLayer.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKRasterChangeStep::PKRasterChangeStep(PKPageDocument* page, PKLayer* layer, uint32_t nameId)
    : m_page(page), m_layer(layer), m_item(std::make_unique<PKDoItemBitmapLayer>()) {
  page->BeginLayerEdit(m_context);
  m_item->SetNameById(nameId);
  m_item->SetLayerId(layer->GetId());
  m_item->Begin(layer);
}

PKRasterChangeStep::~PKRasterChangeStep() = default;

int PKRasterChangeStep::Commit(const KxRect& changed, PKPageViewBase* view) {
  std::unique_ptr<PKDoItemBitmapLayer> item = std::move(m_item);
  if (!item || changed.IsRectEmpty()) return 0;
  item->AddChangedRect(changed);
  // A change that altered no pixel keeps no piece and leaves no step.
  if (!item->Finish(m_layer, &m_context) || item->GetSavedPieces().empty()) return 0;
  m_page->AddUndoItem(item.release(), view);
  return 1;
}

}  // namespace PKTOOL
