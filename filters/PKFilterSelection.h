// The page selection as the pixel filters honour it. It is in force when its
// bounds are non-empty and no transform of the selected content is under way;
// it then narrows a rectangle of a layer's pixels to the selection's bounds and
// answers, pixel by pixel, whether a layer pixel is selected (through page
// coordinates into the selection's own grid).
#pragma once

#include <vector>

#include "KxRect.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKFilterSelection {
public:
  // page null (or a page without a selection): not in force.
  PKFilterSelection(PKPageDocument* page, const PKLayer* layer);

  bool InForce() const { return m_mask != nullptr; }
  // rect cut to the selection's bounds in the layer's pixels (unchanged when not in force).
  KxRect Narrow(const KxRect& rect) const;
  // Locks the selection image and maps the columns and rows of area; then Selected
  // answers for pixels inside area.
  void Prepare(const KxRect& area);
  bool Selected(int x, int y);

private:
  PKPageDocument* m_page = nullptr;
  const PKLayer* m_layer = nullptr;
  const PKLayer* m_maskLayer = nullptr;
  KxVOffscreen* m_mask = nullptr;
  KxRect m_bounds;  // the selection's bounds in its own grid
  KxRect m_area;
  std::vector<int> m_columns, m_rows;
  KxVOffscreenAutoLock m_lock;
};

}  // namespace PKTOOL
