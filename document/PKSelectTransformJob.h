// What a selection keeps while its content is transformed: each raster
// target's content as it was at the start (every redraw starts again from
// it, so dragging never accumulates resampling errors) and the open undo
// record of the selection; each vector target with the undo item its
// pending stroke transform records into.
#pragma once

#include <memory>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKDoItem.h"
#include "PKDoItemSelectArea.h"
#include "PKSelectArea.h"

namespace PKTOOL {

struct PKSelectArea::TransformJob {
  struct Original {
    PKLayer* layer = nullptr;  // not owned
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image{nullptr, &KxVOffscreen::DeleteOffscreen};
  };
  std::vector<Original> originals;
  struct VectorTarget {
    PKLayer* layer = nullptr;  // not owned
    std::unique_ptr<PKDoItem> item;
    KxRect taken;  // the strokes taken, where they were (layer pixels)
    // At preview quality: the picture before the taken content left it, and
    // the area it left (layer pixels).
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> picture{nullptr, &KxVOffscreen::DeleteOffscreen};
    KxRect erased;
  };
  std::vector<VectorTarget> vectors;
  std::unique_ptr<PKDoItemSelectArea> selectionItem;  // open from the start to the commit

  KxVOffscreen* OriginalOf(const PKLayer* layer) const {
    for (const Original& o : originals)
      if (o.layer == layer) return o.image.get();
    return nullptr;
  }
  VectorTarget* VectorOf(const PKLayer* layer) {
    for (VectorTarget& v : vectors)
      if (v.layer == layer) return &v;
    return nullptr;
  }
};

}  // namespace PKTOOL
