#include "PKBitmapLayerBackup.h"

#include "KxVOffscreen.h"
#include "PKLayer.h"

namespace PKTOOL {

PKBitmapLayerBackup::PKBitmapLayerBackup() = default;

PKBitmapLayerBackup::~PKBitmapLayerBackup() { Clear(); }

bool PKBitmapLayerBackup::Accepts(const PKLayer* layer) { return layer && layer->TestTypeBits(1) != 0; }

void PKBitmapLayerBackup::Store(PKLayer* layer) {
  Clear();
  if (!Accepts(layer)) return;
  // Copy first so that a failed copy leaves the backup cleared, not half set.
  KxVOffscreen* copy = layer->GetImage() ? layer->GetImage()->CreateAndCopyAll() : nullptr;
  m_image = copy;
  m_layer = layer;
  m_layerId = layer->GetId();
}

void PKBitmapLayerBackup::UpdateRect(const KxRect& rect) {
  KxVOffscreen* source = m_layer ? m_layer->GetImage() : nullptr;
  if (!m_image || !source || rect.IsRectEmpty()) return;
  m_image->Copy(rect.left, rect.top, rect.Width(), rect.Height(), source, rect.left, rect.top, 1);
}

void PKBitmapLayerBackup::Clear() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  m_layer = nullptr;
  m_layerId = -1;
}

}  // namespace PKTOOL
