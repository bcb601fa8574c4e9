/*
 * Turns the page view about its centre while the pointer is dragged. The press stores the view's
 * centre and current angle, and each drag step works out an absolute angle from those two, so
 * rounding doesn't build up from step to step. The release runs one last drag step before the base
 * class ends the gesture.
 */
#include "PKRotateTool.h"

#include <cmath>

#include "PKPageEditView.h"
#include "PKPageWindowHost.h"
#include "qzw/qzNumber.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr double kDegrees = 57.29577951308232;

}  // namespace

PKRotateTool::PKRotateTool() : PKViewTool(0) { cursorId = 152; }

void PKRotateTool::OnButtonDown(PKToolEvent* event) {
  if (PKPageEditView* v = GetView()) {
    centre = v->GetViewCenter(1);
    startAngle = v->GetRotationAngle();
  }
  PKViewTool::OnButtonDown(event);
}

void PKRotateTool::OnDrag(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (v) {
    const int a0 = qzDouble2Int(std::atan2(startPoint.y - centre.y, startPoint.x - centre.x) * kDegrees);
    const int a1 = qzDouble2Int(std::atan2(event->windowY - centre.y, event->windowX - centre.x) * kDegrees);
    // C++ remainders keep their sign, so the second +360 brings a negative one into 0..359. With
    // the view at 350 and a sweep from 10 to 40 degrees, 740 % 360 gives 20.
    int angle = ((a1 + startAngle - a0 + 360) % 360 + 360) % 360;
    PKPageWindowHost* host = pkGetPageWindowHost();
    // SnapAngle needs the non-negative angle made above: 22 goes to 0, 23 to 45 and 338 wraps to
    // 0.
    if (host->IsKeyDown(VK_SHIFT) && !host->IsKeyDown(VK_SPACE)) angle = SnapAngle(angle);
    if (angle != v->GetRotationAngle()) v->SetRotation(1, angle, 0, 0);
    UpdateCursor(event->windowX, event->windowY);
  }
  PKViewTool::OnDrag(event);
}

void PKRotateTool::OnButtonUp(PKToolEvent* event) {
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the pointer's last move may have had
  // no step yet, and the release is where the pointer ended.
  if (event) OnDrag(event);
  PKViewTool::OnButtonUp(event);
}

int PKRotateTool::OnDoubleClick(PKToolEvent*) {
  if (PKPageEditView* v = GetView()) v->SetRotation(1, 0, 0, 0);
  return 1;
}

void PKRotateTool::OnToolButtonDoubleClick() {
  if (PKPageEditView* v = GetView()) v->SetRotation(1, 0, 0, 0);
}

int PKRotateTool::CursorForDirection(int c) {
  if (c < 23 || c > 337) return 152;
  if (c <= 67) return 153;
  if (c < 113) return 154;
  if (c <= 157) return 147;
  if (c <= 202) return 148;
  if (c <= 247) return 149;
  if (c <= 292) return 150;
  return 151;
}

void PKRotateTool::SetCursor(KxCursor& cursor, int x, int y) {
  if (PKPageEditView* v = GetView()) {
    const KxPoint c = v->GetViewCenter(1);
    // Window y grows downwards, so c.y - y makes 90 degrees point up, unlike the angles in OnDrag.
    double d = std::atan2(double(c.y - y), double(x - c.x)) * kDegrees;
    if (d < 0) d += 360;
    SetCursorId(CursorForDirection(qzDouble2Int(d)));
  }
  PKViewTool::SetCursor(cursor, x, y);
}

}  // namespace PKTOOL
