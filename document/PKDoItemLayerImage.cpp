/*
 * Keeps two full copies of a layer's image and writes one of them back into the layer on undo or
 * redo.
 */
#include "PKDoItemLayerImage.h"

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"

namespace PKTOOL {

// Create the item after the edit is done, as the after image is taken here. The layer must have an
// image.
PKDoItemLayerImage::PKDoItemLayerImage(PKPageDocument* page, PKLayer* layer, Image before)
    : PKDoItem(kKindBitmapLayer),
      m_page(page),
      m_layerId(layer->GetId()),
      m_before(std::move(before)),
      m_after(layer->GetImage()->CreateAndCopyAll(), &KxVOffscreen::DeleteOffscreen) {}

PKDoItemLayerImage::~PKDoItemLayerImage() = default;

int PKDoItemLayerImage::Put(KxVOffscreen* image) {
  if (!m_page || !image) return 0;
  // The layer may sit in the list of an opened panel or in the page's own.
  PKLayer* layer = m_page->GetActiveLayerArray() ? m_page->GetActiveLayerArray()->FindById(m_layerId) : nullptr;
  if (!layer) layer = m_page->GetLayers().FindById(m_layerId);
  if (!layer || !layer->GetImage()) return 0;
  // Copies the pixels into the layer's existing image, so the item keeps its own copy for further
  // undo and redo.
  layer->GetImage()->CopyAll(image);
  layer->MarkModified();
  return 1;
}

int PKDoItemLayerImage::Undo(PKEditContext*) { return Put(m_before.get()); }

int PKDoItemLayerImage::Redo(PKEditContext*) { return Put(m_after.get()); }

// Counts both copies, each by its own answer for residentOnly.
uint64_t PKDoItemLayerImage::GetUsedMemory(int residentOnly) const {
  uint64_t bytes = 0;
  if (m_before) bytes += m_before->GetUsedMemory(residentOnly);
  if (m_after) bytes += m_after->GetUsedMemory(residentOnly);
  return bytes;
}

}  // namespace PKTOOL
