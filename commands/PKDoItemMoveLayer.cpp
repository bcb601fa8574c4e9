/*
 * Moves a layer back or forward by the total of a drag, or turns a parallel ruler by the total
 * angle. Begin clears the totals, AddMove and AddAngle add to them, and Finish turns them into two
 * opposite states. Undo and Redo hand one of these to Apply, which moves by a distance and does
 * not set a recorded position, so they have to alternate.
 */
#include "PKDoItemMoveLayer.h"

#include "PKBitmapLayerBackup.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKRulerVanishLayer.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {


KxRect PageArea(const PKPageDocument& page, const PKLayer& layer) {
  return page.LayerRectToPage(KxRect(0, 0, layer.GetWidth(), layer.GetHeight()), &layer);
}

// An empty rectangle is replaced, not united, so that it adds nothing of its own to the result.
void AddArea(PKEditContext& context, const KxRect& area) {
  if (context.changedRect.IsRectEmpty())
    context.changedRect = area;
  else
    context.changedRect.UnionRect(context.changedRect, area);
}

// The page backs the moved layer up again, at its new place.
void Rebackup(PKPageDocument& page, PKLayer* layer) {
  // The backup is renewed only if it is of this layer; otherwise the backup of another layer would
  // be replaced.
  PKBitmapLayerBackup* backup = page.GetLayerBackup();
  if (backup && backup->GetLayerId() == layer->GetId()) page.BackupLayer(layer);
}

}  // namespace

void PKDoItemMoveLayer::Begin(PKLayer* layer) {
  if (layer) {
    m_start = layer->GetPosition();
    SetLayerId(layer->GetId());
  }
  m_move = KxPoint(0, 0);
  m_angle = 0;
}

void PKDoItemMoveLayer::AddMove(const KxPoint& move) {
  m_move.x += move.x;
  m_move.y += move.y;
}

int PKDoItemMoveLayer::Finish(PKLayer* layer, PKEditContext* context) {
  if (!layer) return 0;
  const int visible = layer->IsVisible();
  // Steps of (3, 0) and (2, -1) add up to (5, -1), so undo moves by (-5, 1) and redo by (5, -1).
  m_undo = State{KxPoint(-m_move.x, -m_move.y), -m_angle, visible};
  m_redo = State{m_move, m_angle, visible};
  if (context && context->document) Rebackup(*context->document, layer);
  // A parallel ruler is only turned, so its angle alone decides whether anything changed.
  if (layer->GetTypeCode() == kLayerRulerParallel) return m_angle != 0;
  return m_move.x != 0 || m_move.y != 0;
}

int PKDoItemMoveLayer::Apply(PKEditContext* context, const State& state) {
  PKPageDocument* page = context ? context->document : nullptr;
  PKLayer* layer = page ? page->GetLayers().FindById(m_layerId) : nullptr;
  if (!layer) return 0;
  context->changedRect.SetRectEmpty();
  // The layer's area is added here at its old place and again after the move, so both get redrawn.
  // A layer 100 wide that goes from x 0 to 30 gives 0 to 130.
  AddArea(*context, PageArea(*page, *layer));
  if (layer->GetTypeCode() == kLayerFrameLine) {
    layer->MoveBy(state.move);
    // During a history jump the frames are drawn again once, at its end.
    PKUndoManager* manager = page->GetUndoManager();
    if (manager && manager->IsBusy())
      manager->AddLayerToRefresh(layer);
    else
      layer->RebuildImage();
  } else if (layer->GetTypeCode() == kLayerRulerParallel) {
    // Parallel lines were turned, not moved: they turn back (or again).
    if (auto* ruler = dynamic_cast<PKRulerVanishLayer*>(layer); ruler && state.angle != 0)
      ruler->RotateAll(state.angle, KxPointD(0, 0));
  } else {
    // The layer's position and its content are moved by separate calls, and both get the same
    // distance.
    layer->MoveBy(state.move);
    layer->MoveContentBy(state.move.x, state.move.y);
  }
  Rebackup(*page, layer);
  AddArea(*context, PageArea(*page, *layer));
  context->invalidate = 1;
  context->relayout = 1;
  // The flag can only show the layer: one that was visible at the move is shown again, while a
  // recorded 0 leaves the present visibility.
  if (state.visible == 1) layer->SetVisible(1);
  layer->PushModify();
  return 1;
}

int PKDoItemMoveLayer::Undo(PKEditContext* context) { return Apply(context, m_undo); }

int PKDoItemMoveLayer::Redo(PKEditContext* context) { return Apply(context, m_redo); }

// Kind, layer and window all have to agree; the same layer moved in another window counts as a
// different change.
int PKDoItemMoveLayer::IsSameChange(const PKDoItem& other) const {
  return other.GetKindCode() == kKindMoveLayer && other.RefersToLayer(m_layerId) &&
         other.GetWindowLayerId() == GetWindowLayerId();
}

}  // namespace PKTOOL
