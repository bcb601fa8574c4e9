// Undo item of a panel layer's area made larger or smaller: the panel's id,
// its area before and after (the panel image's pixels) and the layer's
// position when the item was made, so that an area restored after the layer
// moved lands where the panel now is.
#pragma once

#include "KxPoint.h"
#include "KxRect.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKDoItemFrameResize : public PKDoItem {
public:
  PKDoItemFrameResize() : PKDoItem(kKindPlain) {}

  // The panel's id and its area before; the layer's position is taken from
  // the page's layer of that id when the item is handed a page.
  int SaveBefore(int layerId, const KxRect& area, const KxPoint& position);
  int SaveAfter(const KxRect& area);

  // 0, changing nothing, when the layer is gone, is no panel or a frame
  // window edits it.
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId != -1 && layerId == m_layerId; }

private:
  int Apply(PKEditContext* context, const KxRect& area);

  int m_layerId = -1;
  KxRect m_before;
  KxRect m_after;
  KxPoint m_position;
};

}  // namespace PKTOOL
