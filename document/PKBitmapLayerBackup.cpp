/*
 * Holds one copy of a layer's pixels with its id and position: Store and Capture replace it whole,
 * UpdateRect patches it in place.
 */
#include "PKBitmapLayerBackup.h"

#include "KxVOffscreen.h"
#include "PKLayer.h"

namespace PKTOOL {

PKBitmapLayerBackup::PKBitmapLayerBackup() = default;

PKBitmapLayerBackup::~PKBitmapLayerBackup() { Clear(); }

bool PKBitmapLayerBackup::Accepts(const PKLayer* layer) { return layer && layer->KeepsImage(); }

void PKBitmapLayerBackup::Store(PKLayer* layer) {
  Clear();
  if (!Accepts(layer)) return;
  Capture(layer);
}

void PKBitmapLayerBackup::Capture(PKLayer* layer) {
  if (!layer) return;
  try {
    if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
    // Nulled before the copy is made, so that if the copy throws, Clear does not delete the old
    // image a second time.
    m_image = nullptr;
    m_image = layer->GetImage() ? layer->GetImage()->CreateAndCopyAll() : nullptr;
    m_position = layer->GetPositionInLayerPixels();
    m_layer = layer;
    m_layerId = layer->GetId();
  } catch (...) {
    Clear();
    throw;
  }
}

int PKBitmapLayerBackup::UpdateRect(PKLayer* layer, int left, int top, int right, int bottom) {
  if (left >= right || top >= bottom) return 0;
  KxVOffscreen* source = layer ? layer->GetImage() : nullptr;
  if (!m_image || !source) return 1;
  try {
    // Copy takes a size, not a corner: left 10 and right 30 give width 20. Source and target use
    // the same coordinates.
    m_image->Copy(left, top, right - left, bottom - top, source, left, top, 1);
  } catch (...) {
    return 0;
  }
  return 1;
}

void PKBitmapLayerBackup::Clear() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  m_layer = nullptr;
  m_layerId = -1;
  m_position = KxPoint();
}

}  // namespace PKTOOL
