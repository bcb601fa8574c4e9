// The lasso: a free path dragged with the button held, closed on release.
#pragma once

#include <vector>

#include "PKSelectTool.h"

namespace PKTOOL {

class PKSelectLassoTool : public PKSelectTool {
public:
  PKSelectLassoTool();

  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;

  const std::vector<KxPoint>& Points() const { return points; }

protected:
  int CursorForMode(int mode, int overSelection) const override;
  PKSelectStep ClearStep() const override {
    return PKSelectStep{PKSelectStep::kLasso, PKSelectStep::kShapeLasso, {}, {}};
  }

private:
  void DrawSegment(KxPoint from, KxPoint to);

  std::vector<KxPoint> points;  // page points of the path
  int32_t active = 0;
  int32_t firstPending = 0;
  KxPoint startWindow, lastWindow;
};

}  // namespace PKTOOL
