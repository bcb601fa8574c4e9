/*
 * Turns one layer edit into a single undo step by saving the layer on both sides of it.
 * BeginChange builds a pending item with the earlier state, and FinishChange adds the later state
 * and hands the item to the page. The view and array found at the start are used again at the end,
 * so the calls must enclose the edit in that order.
 */
#include "PKLayerRestoreRecorder.h"

#include "PKDocumentStrings.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

PKLayerRestoreRecorder::PKLayerRestoreRecorder(PKPageDocument* page, uint32_t nameId)
    : m_page(page), m_nameId(nameId) {}

PKLayerRestoreRecorder::~PKLayerRestoreRecorder() = default;

void PKLayerRestoreRecorder::BeginChange(PKLayer* layer) {
  m_item.reset();
  if (!m_page || !layer) return;
  m_view = PKPageDocument::FindPageEditView(m_page);
  // The array that holds the layer, also inside a group; undo puts the layer
  // back there.
  int32_t groupId = -1;
  m_array = PKLayerArray::FindArrayHoldingId(&m_page->GetLayers(), layer->GetId(), groupId);
  // A layer held by no array gets the view's array, else the page's, with the opened frame as
  // parent or -1.
  if (!m_array) {
    m_array = m_view && m_view->GetLayerArray() ? m_view->GetLayerArray() : &m_page->GetLayers();
    groupId = m_view && m_view->GetOpenedFrame() ? m_view->GetOpenedFrame()->GetId() : -1;
  }
  auto item = std::make_unique<PKDoItemRestoreLayer>();
  item->SetParentId(groupId);
  NameDoItem(*item, m_nameId);
  if (m_view && m_view->GetCurrentLayer()) item->SetWindowLayerId(m_view->GetCurrentLayer()->GetId());
  item->SaveBefore(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), m_array, m_page);
  // Stored only after SaveBefore returns: if that throws, m_item stays empty and FinishChange
  // records nothing.
  m_item = std::move(item);
}

void PKLayerRestoreRecorder::FinishChange(PKLayer* layer, int changed) {
  // Moving the item out ends the step on every path: an unchanged layer discards it, and a second
  // call finds none.
  std::unique_ptr<PKDoItemRestoreLayer> item = std::move(m_item);
  if (!item || !changed || !layer) return;
  item->SaveAfter(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), m_array, m_page);
  m_page->AddUndoItem(item.release(), m_view);
}

}  // namespace PKTOOL
