/*
 * Gives the pencil its cursor and start test; a missing layer is refused before its state or type
 * is read.
 */
#include "PKPencilTool.h"

#include "PKLayer.h"
#include "PKLayerKindTable.h"

namespace PKTOOL {

PKPencilTool::PKPencilTool() { SetCursorId(kCursorId); }

int PKPencilTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective() == 1) return 0;
  return LayerTypeHas(layer->GetTypeCode(), kColPencil) ? 1 : 0;
}

}  // namespace PKTOOL
