/*
 * Carries one raster edit at a time: BeginEdit fills the shared context and opens an item, and
 * FinishEdit completes that item with the same context and hands it to the group.
 */
#include "PKRasterUndoRecorder.h"

#include "PKDoItemBitmapLayer.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKRasterUndoRecorder::PKRasterUndoRecorder(PKPageDocument* page, PKDoItemMulti* group)
    : m_page(page), m_group(group) {}

PKRasterUndoRecorder::~PKRasterUndoRecorder() = default;

void PKRasterUndoRecorder::BackupLayer(PKLayer* layer) {
  if (m_page) m_page->BackupLayer(layer);
}

void PKRasterUndoRecorder::BeginEdit(PKLayer* layer) {
  if (!m_page || !layer) return;
  m_page->BeginLayerEdit(m_context);
  // An item still open from an unfinished edit is destroyed here, unrecorded.
  m_item = std::make_unique<PKDoItemBitmapLayer>();
  m_item->SetLayerId(layer->GetId());
  m_item->Begin(layer);
}

void PKRasterUndoRecorder::FinishEdit(PKLayer* layer, const KxRect& changed) {
  // Moving the item out closes the edit on every path below, so a repeated call does nothing.
  std::unique_ptr<PKDoItemBitmapLayer> item = std::move(m_item);
  if (!item || !layer) return;
  if (!changed.IsRectEmpty()) item->AddChangedRect(changed);
  // An edit that altered no pixel keeps no piece and leaves no undo step.
  if (!item->Finish(layer, &m_context) || item->GetSavedPieces().empty()) return;
  if (m_group) m_group->AddChild(item.release());
}

// On false the group has not taken the item and it stays with the caller.
bool PKRasterUndoRecorder::AddUndoItem(PKDoItem* item) {
  if (!m_group || !item) return false;
  m_group->AddChild(item);
  return true;
}

}  // namespace PKTOOL
