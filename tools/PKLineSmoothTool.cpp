/*
 * Hands the smoothing settings and the marked area to PKVectorSelSmooth, which RunVectorEdit calls
 * with the vector and the undo item. ApplyEffect first turns each switch and its strength into one
 * number, with 0 for a part that is off. CanEditVectorLines, the start test, is shared with the
 * line width tool.
 */
#include "PKLineSmoothTool.h"

#include <cmath>

#include "KxException.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageEditView.h"
#include "PKVector.h"
#include "PKVectorSelSmooth.h"
#include "PKVectorSmoothParam.h"
#include "PKVectorEdit.h"

namespace PKTOOL {

int CanEditVectorLines(PKLayer* layer) {
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective()) return 0;
  return (layer->GetTypeCode() & 0x200u) ? 1 : 0;
}

PKLineSmoothTool::PKLineSmoothTool() {
  cursorId = kCursor;
  SetVectorMode(1);
}

PKLineSmoothTool::~PKLineSmoothTool() = default;

// Null when no record is set or it is of another class, so callers test the result.
PKVectorSmoothParam* PKLineSmoothTool::Params() const { return dynamic_cast<PKVectorSmoothParam*>(param); }

int PKLineSmoothTool::CanStart() { return CanEditVectorLines(GetCurrentLayer()); }

void PKLineSmoothTool::ApplyEffect(PKLayer* workLayer, const KxRect& rect) {
  const PKVectorSmoothParam* p = Params();
  // Only the value 1 counts as on; with all three off, no edit is begun.
  if (!p || (p->useConnect != 1 && p->useSmooth != 1 && p->useDust != 1)) return;
  const int connect = p->useConnect == 1 ? p->connectPower * 10 : 0;
  const int smooth = p->useSmooth == 1 ? p->smoothPower : 0;
  // Adding 0.5 before the floor rounds to the nearest unit: 94.5 becomes 95, 94.4 becomes 94.
  const int dust =
      p->useDust == 1 ? static_cast<int>(std::floor(p->dustSize.GetAs(KxLength::kUnitMillimeter) * kVectorUnitsPerMm + 0.5))
                      : 0;
  RunVectorEdit(*this, [&](PKVector& vector, PKDoItemVectorLayer* item, KxRect& changed) {
    PKVectorSelSmooth op;
    return op.Run(vector, connect, smooth, dust, p->wholeLine != 0, workLayer->GetImage(), workLayer->GetPosition(),
                  rect, changed, item);
  });
}

}  // namespace PKTOOL
