#include "PKPencilTool.h"

#include "PKLayer.h"

namespace PKTOOL {

PKPencilTool::PKPencilTool() { SetCursorId(kCursorId); }

int PKPencilTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective() == 1) return 0;
  const uint32_t type = layer->GetTypeCode();
  const uint32_t code = type == 1 ? type : (type & ~1u);
  return (code & kPencilTypeMask) ? 1 : 0;
}

}  // namespace PKTOOL
