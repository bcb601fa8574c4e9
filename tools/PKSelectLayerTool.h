// The layer selection tool: a click makes the topmost layer with drawn
// pixels under the pointer (of the current layer's kind) the current layer;
// a dragged rectangle also adds the layers below; with Shift every hit is
// added to the selected layers instead. A double click opens a panel layer.
#pragma once

#include "PKTool.h"

namespace PKTOOL {

class PKLayerArray;

class PKSelectLayerTool : public PKTool {
public:
  PKSelectLayerTool();

  int CanStart() override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;

  // The role kind layers must have to be picked while layer is current.
  static uint32_t KindToMatch(const PKLayer* layer);

private:
  // Opens every closed folder enclosing the layer.
  void OpenEnclosingFolders(PKLayerArray* layers, PKLayer* layer);
};

}  // namespace PKTOOL
