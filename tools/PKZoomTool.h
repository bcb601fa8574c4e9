// The zoom: a click zooms in one step at the pointer, a dragged rectangle
// fills the view; in zoom-out mode (the option, reversed while Alt is held)
// the press zooms out one step.
#pragma once

#include "PKViewTool.h"

namespace PKTOOL {

class PKZoomTool : public PKViewTool {
public:
  // A dragged rectangle this narrow or low is a click.
  static constexpr int kMinRectSide = 16;

  PKZoomTool();
  int IsZoomIn();
  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void DrawDragFeedback(int x, int y, int eraseOnly) override;
  // The magnifier shows whether another step is possible: plus (142) or
  // minus (145) by the mode, empty (144) at the view's zoom limit.
  void SetCursor(KxCursor& cursor, int x, int y) override;
  // Fits the page into the top page window's view.
  void OnToolButtonDoubleClick() override;
};

}  // namespace PKTOOL
