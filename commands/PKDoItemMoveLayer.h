// Undo item of moving one layer: the move accumulated while the user dragged
// (and the angle, for turned ruler layers), kept as the two moves that take
// the layer back and forward, with the layer's visible flag.
#pragma once

#include "KxPoint.h"
#include "PKDoItemDraw.h"

namespace PKTOOL {

class PKLayer;

class PKDoItemMoveLayer : public PKDoItemDraw {
public:
  PKDoItemMoveLayer() : PKDoItemDraw(kKindMoveLayer) {}

  // Records where the layer starts and clears the accumulated move.
  void Begin(PKLayer* layer);
  void AddMove(const KxPoint& move);
  void AddAngle(double degrees) { m_angle += degrees; }
  // Fills both states and takes a new backup of the layer when the page
  // backs it up; answers whether anything moved.
  int Finish(PKLayer* layer, PKEditContext* context);

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  // The same layer moved in the same window.
  int IsSameChange(const PKDoItem& other) const override;

private:
  struct State {
    KxPoint move;
    double angle = 0;
    int visible = 0;
  };
  int Apply(PKEditContext* context, const State& state);

  KxPoint m_start;
  KxPoint m_move;
  double m_angle = 0;
  State m_undo;
  State m_redo;
};

}  // namespace PKTOOL
