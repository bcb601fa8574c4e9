// The layer-move tool's options: what a move does on a tone layer (move the
// layer, move or rotate its pattern) and whether a move is recorded into an
// action as the position or as the amount moved.
#pragma once

#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKLayerMoveParam;

class PKWLayerMoveOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 622 };
  enum : int { kToneMoveMode = 1311, kActionAddMode = 1312 };

  PKWLayerMoveOptionView() : PKWToolOptionView(kOptionPanelLayerMove, kTemplate) {}

  int OnInitDialog() override;
  void Refresh() override;

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKLayerMoveParam* Param() const;
};

}  // namespace PKTOOL
