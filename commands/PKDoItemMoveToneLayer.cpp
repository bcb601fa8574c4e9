/*
 * Shifts and turns the pattern of a tone layer by a recorded amount. The constructor and
 * SetRotation take the amounts, and Finish notes the visibility and tells whether there is
 * anything to undo. Undo and Redo share Apply and differ only in the sign, so each has to follow
 * the other.
 */
#include "PKDoItemMoveToneLayer.h"

#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKToneLayer.h"

namespace PKTOOL {

PKDoItemMoveToneLayer::PKDoItemMoveToneLayer(int layerId, const KxPoint& move) : PKDoItemDraw(kKindDraw) {
  SetLayerId(layerId);
  m_move = move;
}

void PKDoItemMoveToneLayer::SetRotation(int centreX, int centreY, int degrees) {
  m_centre = KxPoint(centreX, centreY);
  m_rotation = degrees;
}

int PKDoItemMoveToneLayer::Finish(PKLayer* layer) {
  if (!layer) return 0;
  m_visible = layer->IsVisible();
  return m_move.x != 0 || m_move.y != 0 || m_rotation != 0;
}

int PKDoItemMoveToneLayer::Apply(PKEditContext* context, int sign) {
  PKPageDocument* page = context ? context->document : nullptr;
  auto* tone = page ? dynamic_cast<PKToneLayer*>(page->GetLayers().FindById(m_layerId)) : nullptr;
  if (!tone) return 0;
  const KxPoint origin = tone->GetToneOrigin();
  // The shift is relative to the present origin. With a move of (4, 0), redo takes x from 10 to 14
  // and undo takes it back to 10.
  tone->SetToneOrigin(origin.x + sign * m_move.x, origin.y + sign * m_move.y);
  if (m_rotation != 0) {
    PKToneValues values = tone->GetToneValues();
    // Keeps the angle within 0 to 359. 350 turned by 20 gives 370 and then 10; undo gives -10,
    // whose remainder in C++ stays negative, so 360 is added to reach 350.
    values.rotation = ((values.rotation + sign * m_rotation) % 360 + 360) % 360;
    tone->SetToneValues(values);
    tone->SetRotationCentre(m_centre.x, m_centre.y);
    tone->InvalidateToneCaches();
  }
  const KxRect area = page->LayerRectToPage(tone->GetExtentRect(), tone);
  // The area joins what the context already holds, and an empty one leaves that as it is.
  if (!area.IsRectEmpty()) {
    if (context->changedRect.IsRectEmpty())
      context->changedRect = area;
    else
      context->changedRect.UnionRect(context->changedRect, area);
  }
  context->invalidate = 1;
  if (m_visible == 1) tone->SetVisible(1);
  tone->MarkModified();
  return 1;
}

int PKDoItemMoveToneLayer::Undo(PKEditContext* context) { return Apply(context, -1); }

int PKDoItemMoveToneLayer::Redo(PKEditContext* context) { return Apply(context, 1); }

}  // namespace PKTOOL
