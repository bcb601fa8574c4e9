// What a selection keeps while its content is transformed: each raster
// target's content as it was at the start (every redraw starts again from
// it, so dragging never accumulates resampling errors) and the open undo
// record of the selection.
#pragma once

#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "PKDoItemSelectArea.h"
#include "PKSelectArea.h"

namespace PKTOOL {

struct PKSelectArea::TransformJob {
  struct Original {
    PKLayer* layer = nullptr;  // not owned
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image{nullptr, &KxVOffscreen::DeleteOffscreen};
  };
  std::vector<Original> originals;
  std::unique_ptr<PKDoItemSelectArea> selectionItem;  // open from the start to the commit

  KxVOffscreen* OriginalOf(const PKLayer* layer) const {
    for (const Original& o : originals)
      if (o.layer == layer) return o.image.get();
    return nullptr;
  }
};

}  // namespace PKTOOL
