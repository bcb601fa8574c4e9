// Undo item of a change of a tone layer's screen made by the layer move
// tool: the shift of its tone origin (page pixels) and the turn of its
// pattern (whole degrees about a rotation centre, layer pixels).
#pragma once

#include "KxPoint.h"
#include "PKDoItemDraw.h"

namespace PKTOOL {

class PKLayer;

class PKDoItemMoveToneLayer : public PKDoItemDraw {
public:
  PKDoItemMoveToneLayer(int layerId, const KxPoint& move);

  // The turn: centre of rotation and the angle it turned by.
  void SetRotation(int centreX, int centreY, int degrees);
  // Records the layer's visible flag; 1 when the item holds a change.
  int Finish(PKLayer* layer);

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

  const KxPoint& GetMove() const { return m_move; }
  int GetRotation() const { return m_rotation; }
  const KxPoint& GetCentre() const { return m_centre; }

private:
  int Apply(PKEditContext* context, int sign);

  KxPoint m_move;
  KxPoint m_centre;
  int m_visible = 0;
  int m_rotation = 0;
};

}  // namespace PKTOOL
