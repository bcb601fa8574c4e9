#include "PKHandTool.h"

#include "PKPageEditView.h"
#include "PKToolHost.h"

namespace PKTOOL {

PKHandTool::PKHandTool() : PKViewTool(0) { cursorId = 143; }

void PKHandTool::OnDrag(PKToolEvent* event) {
  const KxPoint p(event->windowX, event->windowY);
  if (p != lastPoint)
    if (PKPageEditView* v = GetView()) v->ScrollBy(lastPoint.x - p.x, lastPoint.y - p.y, 0, 0);
  PKViewTool::OnDrag(event);
}

void PKHandTool::OnButtonUp(PKToolEvent* event) {
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the pointer's last move may have had
  // no step yet, and the release is where the pointer ended.
  if (event) OnDrag(event);
  if (PKPageEditView* v = GetView()) v->ScrollBy(0, 0, 0, 0);
  PKViewTool::OnButtonUp(event);
}

int PKHandTool::OnDoubleClick(PKToolEvent*) {
  if (pkGetToolHost()->IsHandToolWholeSizeView() == 1)
    if (PKPageEditView* v = GetView()) v->UpdateScrollRanges(1);
  return 1;
}

void PKHandTool::OnToolButtonDoubleClick() {
  if (PKPageEditView* v = GetView()) v->UpdateScrollRanges(1);
}

}  // namespace PKTOOL
