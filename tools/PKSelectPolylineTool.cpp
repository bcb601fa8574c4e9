/*
 * Builds a polygon selection from single clicks, with a XOR line following the pointer from the
 * last corner. The first press notes a window point, which becomes the first corner at the next
 * hover, or at the next press if no hover came between. Later presses add page points until one
 * lands near the first corner, or Finish is called; both paths run Commit and then End, since End
 * clears the corners Commit reads. When the first press starts a move of the existing selection
 * instead, the polygon is dropped and the base class handles the release.
 */
#include "PKSelectPolylineTool.h"

#include <cstdlib>

#include "KxGdi.h"
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "win32/gdi_types.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr int kCursorFrame = 287;
constexpr int kXorMix = R2_XORPEN;  // drawn twice, the pixels are as they were

}  // namespace

PKSelectPolylineTool::PKSelectPolylineTool() : PKSelectTool(0) { cursorId = kCursorFrame; }

// Measures in window pixels, so the reach looks the same at every zoom. With the first corner at
// window (100, 100), a point at (108, 92) is near and one at (109, 100) is not.
int PKSelectPolylineTool::IsNearFirstCorner(KxPoint page) {
  PKPageEditView* v = GetView();
  if (!v || corners.empty()) return 0;
  const KxPoint a = v->PageToWindowPoint(corners.front().x, corners.front().y);
  const KxPoint b = v->PageToWindowPoint(page.x, page.y);
  return std::abs(a.x - b.x) <= kCloseReach && std::abs(a.y - b.y) <= kCloseReach ? 1 : 0;
}

void PKSelectPolylineTool::DrawBand(KxPoint from, KxPoint to) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->LockPort();
  dc->PushROP(kXorMix);
  dc->DrawLine(from.x, from.y, to.x, to.y, 1, 0);
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
}

void PKSelectPolylineTool::End() {
  // Drawing the same line again erases it, so this needs the anchor and end of the last drawing
  // unchanged.
  if (bandShown) DrawBand(anchorWindow, bandEnd);
  bandShown = 0;
  corners.clear();
  corners.shrink_to_fit();
  active = firstPending = closable = skipNext = 0;
  if (PKPageEditView* v = GetView()) {
    v->UpdateSelectionTimer();
    v->Update(1, 0);
  }
  RefreshViews();
}

void PKSelectPolylineTool::OnButtonDown(PKToolEvent* event) {
  const KxPoint window(event->windowX, event->windowY);
  if (!active) {
    startWindow = window;
    firstPending = 1;
    active = 1;
    closable = skipNext = 0;
    corners.clear();
    PKSelectTool::OnButtonDown(event);
    // The base class has taken the press as a move of the selection, so no polygon starts.
    if (moving) active = firstPending = 0;
    return;
  }
  if (skipNext) {
    skipNext = 0;
    return;
  }
  PKPageEditView* v = GetView();
  if (!v) return;
  const KxPoint page = v->WindowToPagePoint(window.x, window.y);
  if (firstPending) {
    // A press before any hover: the start is the first corner.
    firstPending = 0;
    corners.push_back(v->WindowToPagePoint(startWindow.x, startWindow.y));
  }
  // With two corners a press near the first one also ends the polygon, but Commit then finds too
  // few corners to select an area.
  if (corners.size() > 1 && IsNearFirstCorner(page)) {
    Commit();
    End();
  } else {
    corners.push_back(page);
    // The band drawn up to here stays visible as an edge, because the next erase starts from this
    // new anchor.
    anchorWindow = window;
  }
  PKTool::OnButtonDown(event);
}

void PKSelectPolylineTool::OnButtonUp(PKToolEvent* event) {
  if (moving) {
    PKSelectTool::OnButtonUp(event);
    return;
  }
  PKTool::OnButtonUp(event);
}

void PKSelectPolylineTool::OnMove(PKToolHoverEvent* event) {
  PKPageEditView* v = GetView();
  if (active && v) {
    const KxPoint window(event->windowX, event->windowY);
    if (firstPending) {
      firstPending = 0;
      corners.clear();
      corners.push_back(v->WindowToPagePoint(startWindow.x, startWindow.y));
      anchorWindow = lastWindow = startWindow;
    }
    if (window != lastWindow) {
      const KxPoint page = v->WindowToPagePoint(window.x, window.y);
      closable = corners.size() > 1 && IsNearFirstCorner(page) ? 1 : 0;
      // Within reach the band snaps to the first corner, showing that a click would close the
      // polygon.
      const KxPoint target =
          closable ? v->PageToWindowPoint(corners.front().x, corners.front().y) : window;
      if (bandShown) DrawBand(anchorWindow, bandEnd);
      DrawBand(anchorWindow, target);
      bandShown = 1;
      bandEnd = target;
      lastWindow = window;
    }
  }
  PKTool::OnMove(event);
}

void PKSelectPolylineTool::RemoveLastCorner() {
  // With one corner or none left to take back, the whole polygon is given up and the next press
  // starts a new one.
  if (corners.size() <= 1) {
    if (bandShown) DrawBand(anchorWindow, bandEnd);
    bandShown = 0;
    corners.clear();
    active = firstPending = closable = 0;
  } else {
    corners.pop_back();
    skipNext = 1;
    if (PKPageEditView* v = GetView()) anchorWindow = v->PageToWindowPoint(corners.back().x, corners.back().y);
  }
  if (PKPageEditView* v = GetView()) v->Update(1, 0);
}

void PKSelectPolylineTool::OnRightButtonDown(PKToolEvent* event) {
  if (active) {
    lastWindow = KxPoint(event->windowX, event->windowY);
    RemoveLastCorner();
    return;
  }
  PKSelectTool::OnRightButtonDown(event);
}

int PKSelectPolylineTool::OnDoubleClick(PKToolEvent* event) {
  if (active) Finish(KxPoint(event->windowX, event->windowY));
  return 1;
}

int PKSelectPolylineTool::OnKeyDown(PKToolKeyEvent* event) {
  if (event->down == 0 && active) {
    if (event->virtualKey == VK_ESCAPE) {
      RemoveLastCorner();
      return 0;
    }
    if (event->virtualKey == VK_RETURN) {
      Finish(KxPoint(event->windowX, event->windowY));
      return 0;
    }
  }
  return PKSelectTool::OnKeyDown(event);
}

// Ends the polygon at the given window point. The first press of a double click has already added
// its corner, so the point is added only if its page position differs from the anchor's; Enter
// with the pointer elsewhere adds one more corner.
void PKSelectPolylineTool::Finish(KxPoint window) {
  if (skipNext) {
    skipNext = 0;
    return;
  }
  if (PKPageEditView* v = GetView()) {
    const KxPoint page = v->WindowToPagePoint(window.x, window.y);
    if (corners.empty() || page != v->WindowToPagePoint(anchorWindow.x, anchorWindow.y)) corners.push_back(page);
  }
  Commit();
  End();
}

// Fewer than three corners, or a polygon that CommitPolygon turns down, count as a plain click: in
// the new-selection mode an existing selection is cleared, in the other modes it stays.
void PKSelectPolylineTool::Commit() {
  if (corners.size() >= 3 && CommitPolygon(corners)) return;
  PKSelectArea* area = GetSelectArea();
  if (area && !area->IsEmpty() && combineMode == kModeNew) DeselectAll();
}

void PKSelectPolylineTool::CancelOperation() {
  if (!active) return;
  if (bandShown) DrawBand(anchorWindow, bandEnd);
  bandShown = 0;
  corners.clear();
  active = firstPending = closable = skipNext = 0;
  if (PKPageDocument* page = GetPage()) {
    pkGetPageServices()->SetSelectionDisplayMode(page, 0, 0);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  }
}

}  // namespace PKTOOL
