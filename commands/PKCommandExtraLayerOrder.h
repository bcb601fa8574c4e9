// Action-only steps that move the current layer among the layers of its kind:
// swap it with the one above or below (a folder and its members count as one
// place), or move it to the top or the bottom. Crop-mark, grid and template
// layers stay where they are. One layer-order undo step when it moves.
#pragma once

#include <vector>

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayer;

class PKCommandExtraLayerOrder : public PKCommandBase {
public:
  enum Move : int { kSwapUp, kSwapDown, kToTop, kToBottom };

  int IsEnabled() override;
  int Execute(PKCommandContext* context) override;
  // The position the layer at position j of layers (one kind, bottom first)
  // moves to; -1 when it does not move.
  static int FindTarget(const std::vector<PKLayer*>& layers, int j, Move move);

protected:
  PKCommandExtraLayerOrder(int32_t number, Move move);

private:
  Move m_move;
};

}  // namespace PKTOOL
