/*
 * Collects a freehand path in page points while the button is held, drawing each new piece
 * straight into the view, and hands it to CommitPolygon on release. The press sets active and
 * firstPending, the first drag step turns the remembered press position into the first point, and
 * release clears the flags and the path. While moving is set, or without a started path, drag and
 * release go to PKSelectTool instead.
 */
#include "PKSelectLassoTool.h"

#include "KxGdi.h"
#include "PKPageEditView.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

constexpr int kCursorLasso = 334;

}  // namespace

PKSelectLassoTool::PKSelectLassoTool() : PKSelectTool(0) { cursorId = kCursorLasso; }

int PKSelectLassoTool::CursorForMode(int mode, int overSelection) const {
  switch (mode) {
    case kModeAdd: return 289;
    case kModeSubtract: return 290;
    case kModeIntersect: return 885;
    default: return overSelection ? 292 : kCursorLasso;
  }
}

void PKSelectLassoTool::DrawSegment(KxPoint from, KxPoint to) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->DrawLine(from.x, from.y, to.x, to.y, 1, 0);
  EndViewDraw(dc);
}

void PKSelectLassoTool::OnButtonDown(PKToolEvent* event) {
  if (!active) {
    startWindow = KxPoint(event->windowX, event->windowY);
    firstPending = 1;
    active = 1;
    points.clear();
  }
  PKSelectTool::OnButtonDown(event);
}

void PKSelectLassoTool::OnDrag(PKToolEvent* event) {
  if (moving || !active) {
    PKSelectTool::OnDrag(event);
    return;
  }
  PKPageEditView* v = GetView();
  if (!v) return;
  if (firstPending) {
    firstPending = 0;
    points.push_back(v->WindowToPagePoint(startWindow.x, startWindow.y));
    lastWindow = startWindow;
  }
  const KxPoint p(event->windowX, event->windowY);
  // A step that stays on the same window pixel is skipped, so the path gains no doubled point.
  if (p != lastWindow) {
    points.push_back(v->WindowToPagePoint(p.x, p.y));
    DrawSegment(lastWindow, p);
    lastWindow = p;
  }
  PKTool::OnDrag(event);
}

void PKSelectLassoTool::OnButtonUp(PKToolEvent* event) {
  if (moving || !active) {
    active = firstPending = 0;
    PKSelectTool::OnButtonUp(event);
    return;
  }
  PKSelectArea* area = GetSelectArea();
  const bool hadSelection = area && !area->IsEmpty();
  int committed = 0;
  // firstPending with no points means that no drag step ran: a plain click, with nothing to
  // commit.
  if (!(firstPending && points.empty())) {
    if (PKPageEditView* v = GetView()) {
      const KxPoint page = v->WindowToPagePoint(event->windowX, event->windowY);
      if (points.empty() || points.back() != page) points.push_back(page);
    }
    if (points.size() > 1) committed = CommitPolygon(points, PKSelectStep::kLasso, PKSelectStep::kShapeLasso);
  }
  if (!committed) {
    // In new mode a click, or a path that was not committed, drops a selection that existed
    // before.
    if (hadSelection && combineMode == kModeNew)
      DeselectAll();
    else
      RefreshViews();
  }
  points.clear();
  points.shrink_to_fit();
  active = firstPending = 0;
  PKTool::OnButtonUp(event);
}

}  // namespace PKTOOL
