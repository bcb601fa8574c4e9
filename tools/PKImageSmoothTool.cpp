/*
 * Smooths the part of the current layer that the work layer marks, at the level held in the
 * parameter record. CanStart tests the current layer beforehand; ApplyEffect does its work inside
 * RunRasterStep and hands back the page rectangle that changed, empty when nothing did.
 */
#include "PKImageSmoothTool.h"

#include <algorithm>

#include "KxVOffscreen.h"
#include "PKDustTool.h"
#include "PKImageSmooth.h"
#include "PKImageSmoothParam.h"
#include "PKLayer.h"
#include "PKPageEditView.h"

namespace PKTOOL {

PKImageSmoothTool::PKImageSmoothTool() { cursorId = kCursor; }

PKImageSmoothTool::~PKImageSmoothTool() = default;

PKImageSmoothParam* PKImageSmoothTool::Params() const { return dynamic_cast<PKImageSmoothParam*>(param); }

int PKImageSmoothTool::CanStart() { return CanFilterRasterLayer(GetCurrentLayer(), 1); }

void PKImageSmoothTool::ApplyEffect(PKLayer* workLayer, const KxRect& rect) {
  const PKImageSmoothParam* p = Params();
  if (!p || !workLayer) return;
  const int level = std::max(1, p->smoothLevel);
  RunRasterStep([&](PKLayer& layer, PKPageDocument& page, PKPageEditView& v) {
    // Left and top lie beyond right and bottom, so this rectangle is empty and reports no change.
    KxRect pageRect(1, 1, 0, 0);
    if (layer.GetImage()->GetBitCount() == 8) {
      KxRect grown = rect;
      // Level 5 grows the area by 10 pixels on each side for the block pass; the rectangle pass
      // keeps the marked area.
      grown.InflateRect(2 * level, 2 * level);
      KxRect area = rect;
      int changed = 0;
      if (level != 1 && ApplyImageSmoothRects(page, layer, *workLayer, area, level)) {
        changed = 1;
        pageRect = v.LayerToPageRect(area, &layer);
      }
      if (ApplyImageSmoothBlocks(page, layer, *workLayer, grown, level)) {
        changed = 1;
        pageRect = v.LayerToPageRect(v.PageToLayerRect(v.LayerToPageRect(grown, workLayer), &layer), &layer);
      }
      if (!changed) pageRect = KxRect(1, 1, 0, 0);
    } else {
      KxRect area = rect;
      const int changed = level == 1 ? ApplyImageSmoothLayer(page, layer, *workLayer, area)
                                     : ApplyImageSmoothRects(page, layer, *workLayer, area, level);
      if (changed && !area.IsRectEmpty()) pageRect = v.LayerToPageRect(area, &layer);
    }
    return pageRect;
  });
}

}  // namespace PKTOOL
