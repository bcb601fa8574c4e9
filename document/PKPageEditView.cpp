/*
 * Finds the document and opened frame through the window and picks the layer array to work on; the
 * refresh operations do nothing here.
 */
#include "PKPageEditView.h"

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"

namespace PKTOOL {

PKPageEditView::PKPageEditView() = default;

PKPageEditView::~PKPageEditView() = default;

PKPageDocument* PKPageEditView::GetDocument() const { return window ? window->document : nullptr; }

PKLayer* PKPageEditView::GetOpenedFrame() const { return window ? window->frameLayer : nullptr; }

void PKPageEditView::SyncLayerArray() {
  PKPageDocument* doc = GetDocument();
  PKLayer* frame = GetOpenedFrame();
  if (frame && frame->GetChildArray())
    layerArray = frame->GetChildArray();
  else if (doc)
    layerArray = &doc->layers;
  // With neither a frame's children nor a document, layerArray keeps its previous value, and the
  // current layer is read from that.
  currentLayer = layerArray ? layerArray->GetCurrentLayer() : nullptr;
}

void PKPageEditView::Update(int, int) {}

void PKPageEditView::InvalidatePageRect(const KxRect&) {}

void PKPageEditView::RefreshCursor() {}

void PKPageEditView::UpdateSelectionTimer() {}

}  // namespace PKTOOL
