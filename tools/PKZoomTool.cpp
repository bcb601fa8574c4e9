#include "PKZoomTool.h"

#include <algorithm>
#include <cstdlib>

#include "PKPageEditView.h"
#include "PKPageWindowHost.h"
#include "PKViewParam.h"
#include "win32/user_msg.h"

namespace PKTOOL {

PKZoomTool::PKZoomTool() : PKViewTool(kOptAutoScroll | kOptRubberBand) { cursorId = 144; }

int PKZoomTool::IsZoomIn() {
  const auto* p = dynamic_cast<PKViewParam*>(GetParam());
  const int zoomOut = p && p->value ? 1 : 0;
  const int alt = pkGetPageWindowHost()->IsKeyDown(VK_MENU) ? 1 : 0;
  return zoomOut ? alt : !alt;
}

void PKZoomTool::OnButtonDown(PKToolEvent* event) {
  if (!IsZoomIn())
    if (PKPageEditView* v = GetView()) {
      const KxPoint p(event->windowX, event->windowY);
      v->ZoomByStep(0, &p);
    }
  PKViewTool::OnButtonDown(event);
}

void PKZoomTool::OnButtonUp(PKToolEvent* event) {
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the pointer's last move may have had
  // no step yet, and the release is where the pointer ended: a drag whose
  // steps stayed near the press is a frame all the same when let go far off.
  if (event) OnDrag(event);
  const KxPoint start = startPoint;
  const int dragged = dragging;
  const int zoomIn = IsZoomIn();
  PKViewTool::OnButtonUp(event);
  PKPageEditView* v = GetView();
  if (!v || !zoomIn) return;
  const KxPoint p(event->windowX, event->windowY);
  const KxRect r(std::min(start.x, p.x), std::min(start.y, p.y), std::max(start.x, p.x), std::max(start.y, p.y));
  if (dragged && r.Width() > kMinRectSide && r.Height() > kMinRectSide)
    v->ZoomToRect(r);
  else
    v->ZoomByStep(1, &p);
}

void PKZoomTool::DrawDragFeedback(int x, int y, int eraseOnly) {
  if (IsZoomIn() || rubberBandDrawn) PKViewTool::DrawDragFeedback(x, y, eraseOnly || !IsZoomIn());
}

void PKZoomTool::SetCursor(KxCursor& cursor, int x, int y) {
  if (PKPageEditView* v = GetView()) {
    const double z = v->GetZoomScale();
    if (IsZoomIn())
      SetCursorId(z < v->maxZoom ? 142 : 144);
    else
      SetCursorId(z > v->minZoom ? 145 : 144);
  }
  PKViewTool::SetCursor(cursor, x, y);
}

void PKZoomTool::OnToolButtonDoubleClick() {
  if (PKPageEditView* v = GetView()) v->ZoomToFit(0);
}

}  // namespace PKTOOL
