/*
 * Holds the layers of one copy as owned pointers, together with the geometry of the page they came
 * from. A copy starts with Reset and continues with Add, which hands each layer the address of the
 * clipboard's single page information. The queries walk the list without changing it, and Clear
 * deletes what it holds.
 */
#include "PKClipboard.h"

#include <stdexcept>

#include "PKLayer.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

PKClipboard& PKClipboard::Instance() {
  static PKClipboard clipboard;
  return clipboard;
}

PKClipboard::PKClipboard() = default;

PKClipboard::~PKClipboard() { Clear(); }

void PKClipboard::Reset(const PKPageInfo& pageInfo) {
  m_area = KxRect();
  m_resolution = 0.0;
  m_pageInfo = pageInfo;
  Clear();
}

void PKClipboard::Add(PKLayer* layer) {
  if (!layer) return;
  layer->SetPageInfo(&m_pageInfo);
  m_items.push_back(layer);
}

PKLayer* PKClipboard::GetItem(int index) const {
  if (index < 0 || index >= (int)m_items.size()) throw std::out_of_range("PKClipboard::GetItem");
  return m_items[(size_t)index];
}

int PKClipboard::GetLayerCount() const {
  int count = 0;
  for (const PKLayer* layer : m_items) count += layer->CountLayers();
  return count;
}

double PKClipboard::GetMaxResolution(int forOutput) const {
  double best = 0.0;
  for (const PKLayer* layer : m_items) {
    double resolution = layer->GetOutputResolution(forOutput);
    if (resolution > best) best = resolution;
  }
  return best;
}

bool PKClipboard::HasPanelLayer() const {
  for (const PKLayer* layer : m_items)
    if (layer->GetTypeCode() == kLayerPanel) return true;
  return false;
}

bool PKClipboard::HasMaskLayer() const {
  for (const PKLayer* layer : m_items)
    if (layer->GetTypeCode() == kLayerMask) return true;
  return false;
}

void PKClipboard::Clear() {
  std::vector<PKLayer*> items;
  // The list is emptied before the deletions, so code run by a layer's destructor finds no items
  // rather than pointers to deleted layers.
  items.swap(m_items);
  for (PKLayer* layer : items) delete layer;
}

}  // namespace PKTOOL
