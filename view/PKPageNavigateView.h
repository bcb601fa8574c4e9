// The page view inside the navigator palette: the whole page of the top page
// window, small, with the area that window's view shows outlined in red (its
// top edge thicker) and the scrollable canvas in blue. Clicking or dragging
// moves that area. The palette is its parent and passes its pointer input on.
#pragma once

#include "KxPoint.h"
#include "PKPageView.h"

namespace PKTOOL {

class PKPageNavigateView : public PKPageView {
public:
  PKPageNavigateView();
  ~PKPageNavigateView() override;

  void OnSize() override;
  int Paint(KxGdi* dc, const KxRect* rect) override;

  // Pointer input in navigator window coordinates.
  void OnButtonDown(int x, int y);
  int OnPointerMove(int x, int y);
  void OnButtonUp();
  void PaintDirty(KxGdi* dc);

  // The top page window view's rectangle (top-left, top-right, bottom-right,
  // bottom-left) and its scrollable canvas, in this view's window points; 0
  // when there is no top page window or it is minimised.
  int GetVisibleQuad(KxPoint out[4]) const;
  int GetCanvasQuad(KxPoint out[4]) const;
  int HitVisibleQuad(int x, int y) const;
  void UpdateCursor(int x, int y);
  void DrawQuads(KxGdi* dc);

  int32_t dragging = 0;
  KxPoint dragStart;
  KxPoint dragLast;
};

}  // namespace PKTOOL
