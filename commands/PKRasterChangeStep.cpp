#include "PKRasterChangeStep.h"

#include "PKBitmapLayerBackup.h"
#include "PKCommandStrings.h"
#include "PKDoItemBitmapLayer.h"
#include "PKLayer.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKRasterChangeStep::PKRasterChangeStep(PKPageDocument* page, PKLayer* layer, uint32_t nameId, const char* arg)
    : m_page(page), m_layer(layer), m_item(std::make_unique<PKDoItemBitmapLayer>()) {
  page->BeginLayerEdit(m_context);
  // The step keeps the pixels before the change from the page's backup copy,
  // which follows the current layer; a layer changed while another is
  // current is copied first, or the change would keep no undo step.
  if (m_context.backup && m_context.backup->GetLayerId() != layer->GetId() && PKBitmapLayerBackup::Accepts(layer)) {
    page->BackupLayer(layer);
    page->BeginLayerEdit(m_context);
    m_backupMoved = true;
  }
  pkNameUndoItem(m_item.get(), nameId, arg);
  m_item->SetLayerId(layer->GetId());
  m_item->Begin(layer);
}

PKRasterChangeStep::~PKRasterChangeStep() {
  if (!m_backupMoved) return;
  try {
    if (PKLayer* current = m_page->GetCurrentLayer()) m_page->BackupLayer(current);
  } catch (...) {
    // A backup that cannot be made is taken again when the layer is next chosen.
  }
}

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
