// What the layer model reads of a page selection: the selection layer (its
// 1-bit image marks the selected pixels, 1 = selected), the bounding
// rectangle of the selected pixels in that image's grid, whether every pixel
// of that rectangle is selected, and whether the whole page is selected. The
// page document's selection derives from this class.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;

class PKSelectAreaBase {
public:
  virtual ~PKSelectAreaBase();
  virtual PKLayer* GetLayer() const = 0;
  // The position of the selection's current layer (base-resolution pixels); (0, 0) without one.
  KxPoint GetHeldLayerOrigin() const;
  // index 0 the current bounds; true when non-empty.
  virtual bool GetAreaRect(int index, KxRect* out) const = 0;
  // 1 when every pixel of the current bounds is selected.
  virtual int IsRectFullySelected() const = 0;
  // 1 after the whole page was selected.
  virtual int IsAllSelected() const = 0;
};

}  // namespace PKTOOL
