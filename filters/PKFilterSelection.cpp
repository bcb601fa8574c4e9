/*
 * Maps a layer's pixels through page coordinates into the selection mask's own grid, so that a
 * filter can ask about one pixel at a time. The constructor decides once whether the selection is
 * in force, and the other methods follow that decision. Prepare has to run before Selected, which
 * relies on the area, the lookup tables and the image lock it leaves behind.
 */
#include "PKFilterSelection.h"

#include <algorithm>

#include "KxVOffscreen.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"

namespace PKTOOL {

PKFilterSelection::PKFilterSelection(PKPageDocument* page, const PKLayer* layer) : m_page(page), m_layer(layer) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!area || !layer || area->transformState) return;
  if (!area->GetAreaRect(0, &m_bounds) || !area->GetLayer() || !area->GetImage()) return;
  // The mask is set only after all the checks, because InForce tests nothing else.
  m_maskLayer = area->GetLayer();
  m_mask = area->GetImage();
}

KxRect PKFilterSelection::Narrow(const KxRect& rect) const {
  if (!InForce()) return rect;
  const KxRect selected = m_page->PageRectToLayer(m_page->LayerRectToPage(m_bounds, m_maskLayer), m_layer);
  KxRect out;
  if (!out.IntersectRect(rect, selected)) return KxRect();
  return out;
}

void PKFilterSelection::Prepare(const KxRect& area) {
  if (!InForce()) return;
  m_area = area;
  m_columns.resize(size_t(std::max(area.Width(), 0)));
  m_rows.resize(size_t(std::max(area.Height(), 0)));
  // Columns and rows are mapped separately, so an area of 1000 by 800 pixels takes 1800 mappings
  // instead of 800000.
  for (int x = area.left; x < area.right; ++x) {
    const KxRect page = m_page->LayerRectToPage(KxRect(x, area.top, x + 1, area.top + 1), m_layer);
    m_columns[size_t(x - area.left)] = m_page->PageRectToLayer(page, m_maskLayer).left;
  }
  for (int y = area.top; y < area.bottom; ++y) {
    const KxRect page = m_page->LayerRectToPage(KxRect(area.left, y, area.left + 1, y + 1), m_layer);
    m_rows[size_t(y - area.top)] = m_page->PageRectToLayer(page, m_maskLayer).top;
  }
  if (!m_lock.GetImage()) m_lock.Lock(m_mask, 0);
}

bool PKFilterSelection::Selected(int x, int y) {
  if (!InForce()) return true;
  if (x < m_area.left || y < m_area.top || x >= m_area.right || y >= m_area.bottom) return false;
  const int mx = m_columns[size_t(x - m_area.left)], my = m_rows[size_t(y - m_area.top)];
  if (mx < 0 || my < 0 || mx >= m_mask->GetWidth() || my >= m_mask->GetHeight()) return false;
  m_mask->MoveCursor(mx, my);
  return m_mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
}

}  // namespace PKTOOL
