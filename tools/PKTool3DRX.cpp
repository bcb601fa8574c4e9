/*
 * Forwards the page pointer's press, drag and release to the active 3D view and drops them when
 * there is none; the base tool handles the press before the view and the release after it.
 */
#include "PKTool3DRX.h"

#include "PKToolEvent.h"
#include "PKW3DRXView.h"
#include "PKPageWindowHost.h"

namespace PKTOOL {

void PKTool3DRX::OnButtonDown(PKToolEvent* event) {
  PKTool::OnButtonDown(event);
  if (PKW3DRXView* view = PKW3DRXView::GetActive())
    view->OnPagePointerDown(event->pageX, event->pageY, pkGetPageWindowHost()->IsKeyDown(VK_CONTROL) ? 1 : 0);
}

void PKTool3DRX::OnDrag(PKToolEvent* event) {
  if (PKW3DRXView* view = PKW3DRXView::GetActive()) view->OnPagePointerDrag(event->pageX, event->pageY);
}

void PKTool3DRX::OnButtonUp(PKToolEvent* event) {
  if (PKW3DRXView* view = PKW3DRXView::GetActive()) view->OnPagePointerUp(event->pageX, event->pageY);
  PKTool::OnButtonUp(event);
}

}  // namespace PKTOOL
