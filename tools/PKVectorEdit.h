// The vector undo step of the area tools that edit vector lines: opens the
// tool's vector item, runs the edit on the current layer's strokes, draws the
// layer again where they changed and closes the item (dropped without a
// change). A user abort keeps what was changed before it. A store near its
// limits shows the capacity alert afterwards.
#pragma once

#include <algorithm>
#include <cmath>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "PKFilterTool.h"
#include "PKLayer.h"
#include "PKPageEditView.h"
#include "PKVector.h"
#include "PKVectorDataBase.h"
#include "PKVectorPacket.h"
#include "PKVectorSelScaleChg.h"
#include "kxErrorCodes.h"

namespace PKTOOL {

inline constexpr double kVectorUnitsPerMm = 4800.0 / 25.4;
// Blocks a stroke store may still take before the capacity alert.
inline constexpr int kVectorAlertBlocks = 2;

// The widest drawn line of the store, in vector units.
inline int WidestLine(const PKVectorPacket& store) {
  int widest = 0;
  for (int s = store.GetFirstStroke(); s; s = store.NextStroke(s))
    widest = std::max(widest, pkStrokeDrawnWidth(store.StrokeAt(s)));
  return widest;
}

// edit(vector, item, changed) answers whether it changed a line; changed gets
// the changed layer pixels.
template <class Edit>
int RunVectorEdit(PKFilterTool& tool, Edit edit) {
  PKLayer* layer = tool.GetCurrentLayer();
  auto* vector = layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr;
  if (!vector) return 0;
  const int widestBefore = WidestLine(vector->DataBase().Store());
  tool.BeginVectorDraw();
  PKDoItemVectorLayer* item = tool.GetVectorItem();
  KxRect changed(1, 1, 0, 0);
  bool did = false;
  try {
    did = edit(*vector, item, changed);
  } catch (const KxException& e) {
    if (e.GetErrorCode() != KXERR_USER_ABORT) {
      tool.DropVectorItem();
      tool.CommitVectorDraw();
      throw;
    }
    did = !changed.IsRectEmpty();
  } catch (...) {
    tool.DropVectorItem();
    tool.CommitVectorDraw();
    throw;
  }
  if (did && !changed.IsRectEmpty()) {
    KxVOffscreen* image = layer->GetImage();
    // The picture is drawn again where the lines changed, as far as the
    // wider of the old and new lines reaches.
    const double res = image && image->GetResolution() > 0 ? image->GetResolution() : layer->GetResolution();
    const int widest = std::max(widestBefore, WidestLine(vector->DataBase().Store()));
    const int reach = static_cast<int>(std::ceil(widest * res / kVectorUnitsPerInch)) + 1;
    changed.InflateRect(reach, reach);
    KxRect clip;
    if (image && clip.IntersectRect(changed, image->GetRect()))
      vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), clip, nullptr, 1, true));
    layer->MarkModified();
    if (PKPageEditView* v = tool.GetView()) tool.UniteAccumulated(v->LayerToPageRect(changed, layer));
  } else {
    did = false;
    tool.DropVectorItem();
  }
  tool.CommitVectorDraw();
  vector->DataBase().Store().CheckCapacity(true, kVectorAlertBlocks);
  return did ? 1 : 0;
}

}  // namespace PKTOOL
