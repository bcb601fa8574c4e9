// What an undo item of the layer model asks of the page it changes, without
// knowing the page document: the page's layers, a rectangle of a layer's
// pixels in page pixels, and a word to the page's windows that its layer list
// changed. The page document implements it; PKEditContext carries it beside
// the page document while undo and redo run.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;
class PKLayerArray;

class PKEditPage {
public:
  virtual ~PKEditPage() = default;
  virtual PKLayerArray& EditLayers() = 0;
  virtual KxRect LayerRectToPage(const KxRect& rect, const PKLayer* layer) const = 0;
  virtual void LayerListChanged() = 0;
};

}  // namespace PKTOOL
